#pragma once

// The constant tables of the ribbon: what each command id starts, and the
// message-key names of the elements that start nothing by table.

#include <cstdint>

struct RibbonCommandRow {
    std::int32_t id;
    const char* name;
    const char* argument;
    const char* page; // relative to the target plug-in's resources; "" for none
};

struct RibbonKeyRow {
    std::int32_t id;
    const char* name;
};

class RibbonTables {
public:
    static constexpr const char* kTarget = "Meshbench";
    // Each table ends with a row of id 0.
    static const RibbonCommandRow* commands();
    static const RibbonCommandRow* directCommands();
    static const RibbonKeyRow* testCommands();
    static const RibbonKeyRow* keys();
    // First row of commands() with the id, or null.
    static const RibbonCommandRow* findCommand(std::int32_t id);
};
