#pragma once

// The plug-in core's exports, looked up by name by the launcher and by the
// interface libraries (plug-ins never link the core).

#include <modhost/ModhostExport.h>

#include <basekit/DispatchQueue.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class EventHandler;
class PluginInterface;

extern "C" {

MODHOST_EXPORT EventHandler* createEventHandler();
// Runs the loop until "quit", then destroys the handler; returns 0.
MODHOST_EXPORT int eventMainLoop(EventHandler* handler);
// Narrow texts are UTF-8; the sender becomes "oldtype".
MODHOST_EXPORT int postAndSignalEvent1(EventHandler* handler, const char* target, const char* command,
                                       const char* argument);
MODHOST_EXPORT int postAndSignalEvent2(EventHandler* handler, const wchar_t* sender, const wchar_t* target,
                                       const wchar_t* command, const wchar_t* argument);
MODHOST_EXPORT bool checkNextEvent(EventHandler* handler, const char* target, const char* command);

// Creates the plug-in manager, registers the core under its own file name,
// posts the start event and loads and starts every plug-in.
MODHOST_EXPORT PluginInterface* createAndInitialize(EventHandler* handler, const char* fileName, void* module);
// Cached lookup of a plug-in's export by (plug-in name, function name).
MODHOST_EXPORT void* getAndRegistFunction(const char* plugin, const char* function);

MODHOST_EXPORT DispatchQueue DispatchQueueCreate(const std::string& label);
MODHOST_EXPORT DispatchQueue DispatchQueueGetDefault();
MODHOST_EXPORT void DispatchQueueRelease(DispatchQueue queue);
MODHOST_EXPORT void DispatchQueueAsync(DispatchQueue queue, const std::function<void()>& function);
MODHOST_EXPORT void DispatchQueueGroupAsync(DispatchGroup group, DispatchQueue queue,
                                            const std::function<void()>& function);
MODHOST_EXPORT void DispatchApply(std::uint64_t count, DispatchQueue queue,
                                  const std::function<void(std::uint64_t)>& function);
MODHOST_EXPORT DispatchGroup DispatchGroupCreate();
MODHOST_EXPORT void DispatchGroupRelease(DispatchGroup group);
MODHOST_EXPORT long DispatchGroupGroupWait(DispatchGroup group, DispatchTime timeout);

// One record line with its fields escaped; 0, or -1 on a write error.
MODHOST_EXPORT int writeRecordLine(std::FILE* stream, const wchar_t* tag, const wchar_t* sender,
                                   const wchar_t* target, const wchar_t* command, const wchar_t* field4);

// Main-thread runner of the window plug-in (types in modport/PluginContract.h,
// passed here as plain function pointers). 0.
MODHOST_EXPORT int setMainThreadRunner(int (*run)(void*), void (*stop)(void*), void* context);
// 0 and the registered runner, or -1 when none is registered.
MODHOST_EXPORT int getMainThreadRunner(int (**run)(void*), void (**stop)(void*), void** context);

} // extern "C"
