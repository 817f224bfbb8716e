#pragma once

#include <actionhub/ActionhubExport.h>

class Actionhub;

// Signature of every plug-in export that events name directly: the event's
// argument as UTF-8 text (never null) and whether an event with the same
// target and command is still waiting. The result is not used by the loop.
using EventFunction = int (*)(const char* argument, bool pending);

extern "C" {

// Runs function(argument, pending) with this thread's fault hooks installed
// (allocation failure becomes std::bad_alloc; hardware faults print the stack
// and end the process). 0 and nothing else when function is null.
ACTIONHUB_EXPORT int CommandExec(EventFunction function, const char* argument, bool pending);

// A new do-nothing command with an empty name, whatever name is asked for.
ACTIONHUB_EXPORT Actionhub* createCommandObject(const char* name);

} // extern "C"
