// The plug-in's command factory: a command name to a new command object.

#include "catalogue/CommandCatalogue.h"
#include "frame/StageBaseCommand1.h"

#include <string>

extern "C" __attribute__((visibility("default"))) Actionhub* createCommandObject(const char* name)
{
    const std::string requested = name != nullptr ? name : "";
    const meshbench::CatalogueRow* row = meshbench::findCommand(requested);
    if (row == nullptr || row->create == nullptr)
        return nullptr;
    StageBaseCommand1* command = row->create();
    command->setName(requested);
    return command;
}

// 1 when the plug-in can create a command object of the name, else 0: the
// window asks before it loads a command's page, so that a command whose class
// is not part of the plug-in yet is announced instead of started.
extern "C" __attribute__((visibility("default"))) int hasCommandClass(const char* name, bool)
{
    const meshbench::CatalogueRow* row = meshbench::findCommand(name != nullptr ? name : "");
    return row != nullptr && row->create != nullptr ? 1 : 0;
}
