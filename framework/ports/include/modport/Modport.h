#pragma once

// Plug-ins call the plug-in core through these exports. Each one resolves the
// core's function of the same name once, by name, through the lookup function
// the launcher registered, and forwards to it. When the core's function
// cannot be found it returns a neutral value instead: -99 for the posting
// functions, false, null, or nothing.

#include <modport/ModportExport.h>
#include <modport/PluginContract.h>

#include <basekit/DispatchQueue.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

extern "C" {

// Stores the lookup function for the process; returns it.
MODPORT_EXPORT LookupFunction setRegistFunction(LookupFunction lookup);
// The stored lookup function, null before setRegistFunction.
MODPORT_EXPORT LookupFunction getRegistFunction();

// Posts (sender "oldtype", target, command, argument); 0, or -99.
MODPORT_EXPORT int postAndSignalEvent1(EventHandler* handler, const char* target, const char* command,
                                       const char* argument);
MODPORT_EXPORT int postAndSignalEvent2(EventHandler* handler, const wchar_t* sender, const wchar_t* target,
                                       const wchar_t* command, const wchar_t* argument);
// Whether an event with this target and command is still waiting; false
// when the core is not reached.
MODPORT_EXPORT bool checkNextEvent(EventHandler* handler, const char* target, const char* command);

MODPORT_EXPORT DispatchQueue DispatchQueueCreate(const std::string& label);
MODPORT_EXPORT DispatchQueue DispatchQueueGetDefault();
MODPORT_EXPORT void DispatchQueueRelease(DispatchQueue queue);
MODPORT_EXPORT void DispatchQueueAsync(DispatchQueue queue, const std::function<void()>& function);
MODPORT_EXPORT void DispatchQueueGroupAsync(DispatchGroup group, DispatchQueue queue,
                                            const std::function<void()>& function);
MODPORT_EXPORT void DispatchApply(std::uint64_t count, DispatchQueue queue,
                                  const std::function<void(std::uint64_t)>& function);
MODPORT_EXPORT DispatchGroup DispatchGroupCreate();
MODPORT_EXPORT void DispatchGroupRelease(DispatchGroup group);
MODPORT_EXPORT long DispatchGroupGroupWait(DispatchGroup group, DispatchTime timeout);

// Writes one record line (tag "#L#" or "#P#", then the four fields) in the
// record file format, with TAB, line breaks and backslash in the fields
// escaped so that a line always splits back into the same fields. 0 when
// written, -1 on a write error, -99 when the core is not reached.
MODPORT_EXPORT int writeRecordLine(std::FILE* stream, const wchar_t* tag, const wchar_t* sender,
                                   const wchar_t* target, const wchar_t* command, const wchar_t* field4);

// Registers the main-thread runner (see PluginContract.h); 0, or -99.
MODPORT_EXPORT int setMainThreadRunner(MainThreadRunFunction run, MainThreadStopFunction stop, void* context);

} // extern "C"
