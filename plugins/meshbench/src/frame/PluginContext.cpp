#include "frame/PluginContext.h"

#include <modport/Modport.h>

std::wstring currentModelPath;
bool binaryOutputFlag = false;
std::uint64_t nextShapeId = meshbench::kFirstShapeId;

namespace meshbench {

namespace {
EventHandler* theHandler = nullptr;
}

EventHandler* eventHandler()
{
    return theHandler;
}

void setEventHandler(EventHandler* handler)
{
    theHandler = handler;
}

int postEvent(const std::string& target, const std::string& command, const std::string& argument)
{
    return postAndSignalEvent1(theHandler, target.c_str(), command.c_str(), argument.c_str());
}

int postEventFrom(const std::wstring& sender, const std::wstring& target, const std::wstring& command,
                  const std::wstring& argument)
{
    return postAndSignalEvent2(theHandler, sender.c_str(), target.c_str(), command.c_str(), argument.c_str());
}

} // namespace meshbench
