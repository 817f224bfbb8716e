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
