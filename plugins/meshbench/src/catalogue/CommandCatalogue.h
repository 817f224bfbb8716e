#pragma once

#include <cstdint>
#include <string>

class StageBaseCommand1;

namespace meshbench {

using CommandCreator = StageBaseCommand1* (*)();

// One command of the plug-in: its name, class, page and region arguments.
// A command whose class is not part of the plug-in yet has no creator.
struct CatalogueRow {
    const char* name;
    const char* className;
    const char* page;
    std::uint32_t regionTypes;
    int displayRegionType;
    CommandCreator create;
};

// The row whose name equals the text exactly (case and blanks count), or null.
const CatalogueRow* findCommand(const std::string& name);
// All 108 rows in catalogue order.
const CatalogueRow* catalogueBegin();
const CatalogueRow* catalogueEnd();

} // namespace meshbench
