#include <modhost/EventHandler.h>
#include <modhost/ModhostApi.h>

#include "TextForms.h"

#include <actionhub/Actionhub.h>
#include <basekit/CommonUtility.h>
#include <modport/PluginContract.h>

#include <algorithm>
#include <memory>

namespace {

Actionhub* createObject(const std::string& target, const std::string& name)
{
    const auto factory =
        reinterpret_cast<CommandFactoryFunction>(getAndRegistFunction(target.c_str(), "createCommandObject"));
    return factory != nullptr ? factory(name.c_str()) : nullptr;
}

} // namespace

int EventHandler::endCurrentCommand()
{
    Actionhub* command = current_;
    if (command == nullptr)
        return 0;
    // Cleared first: a command that throws while ending is not ended twice.
    current_ = nullptr;
    command->term();
    command->release();
    return 0;
}

int EventHandler::CallObjectCommand(const std::wstring& target, const std::wstring& command,
                                    const std::wstring& argument)
{
    const std::string narrowCommand = narrowText(command);
    if (narrowCommand.find('.') == std::string::npos)
        return -1;
    const std::vector<std::string> pieces = split(narrowCommand, '.');
    // "name." has no method piece: not an object-method event.
    if (pieces.size() < 2)
        return -1;
    const std::string& objectName = pieces[0];
    const std::string& method = pieces[1];
    const std::string narrowTarget = narrowText(target);
    const std::string narrowArgument = narrowText(argument);

    if (objectName.empty() || objectName.front() != '!') {
        // "#current" with no current command has nobody to reach: the window
        // suspends before every command page, also the first.
        if (current_ == nullptr && narrowTarget == "#current" && objectName == "#current")
            return 0;
        const bool pending = hasPendingEvent(target, command);
        if (current_ != nullptr) {
            if (current_->getName() == objectName) {
                if (method == "init")
                    current_->term();
                current_->Action(method, narrowArgument, pending);
                return 0;
            }
            if (narrowTarget == "#current" && objectName == "#current") {
                current_->Action(method, narrowArgument, pending);
                return 0;
            }
            endCurrentCommand();
        }
        current_ = createObject(narrowTarget, objectName);
        if (current_ == nullptr)
            return -1;
        current_->Action(method, narrowArgument, pending);
        return 0;
    }

    const std::string name = objectName.substr(1);
    const bool pending = hasPendingEvent(target, wideText(name + "." + method));
    const auto found = std::find_if(namedCommands_.begin(), namedCommands_.end(), [&](const NamedCommand* named) {
        return named->target == narrowTarget && named->name == name;
    });
    if (found != namedCommands_.end()) {
        NamedCommand* named = *found;
        if (named->object == nullptr) {
            named->object = createObject(narrowTarget, name);
            if (named->object == nullptr)
                return -1;
        }
        // The object releases itself while handling "delete": drop the record
        // before the call so that a failing "delete" cannot leave it behind.
        if (method == "delete") {
            namedCommands_.erase(found);
            const std::unique_ptr<NamedCommand> record(named);
            record->object->Action(method, narrowArgument, pending);
            return 0;
        }
        named->object->Action(method, narrowArgument, pending);
        return 0;
    }

    auto record = std::make_unique<NamedCommand>();
    record->target = narrowTarget;
    record->name = name;
    record->object = createObject(narrowTarget, name);
    if (record->object == nullptr)
        return -1;
    // An object whose first event is "delete" releases itself: keeping its
    // record would leave a pointer to a deleted object.
    if (method == "delete") {
        record->object->Action(method, narrowArgument, pending);
        return 0;
    }
    NamedCommand* named = record.release();
    namedCommands_.push_back(named);
    named->object->Action(method, narrowArgument, pending);
    return 0;
}
