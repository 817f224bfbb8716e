#pragma once

// What the plug-in core and the plug-ins agree on. Header only: the plug-in
// core, the launcher and every plug-in include it; nothing here is linked.
//
// A plug-in is a shared library <Name>.so in the folder
// plugin/<Package>.kpl/bin of the installation; its name is its file name
// without ".so". Its exports are extern "C" and undecorated:
//   createAndInitialize  PluginCreateFunction        required
//   createCommandObject  CommandFactoryFunction      for command objects
//   recordLog            RecordLogFunction           for the recording plug-in
//                        (lines written with writeRecordLine, modport/Modport.h)
//   playLog              PlayLogFunction             for the replaying plug-in
//   any event function   EventFunction (actionhub/CommandExec.h)
// Narrow strings are UTF-8, wide strings hold one code point per wchar_t;
// pointers to text are never null.

#include <cstdio>

class Actionhub;
class EventHandler;

// What a plug-in's createAndInitialize returns; the core keeps it and never
// calls through it. It is deleted when the core is unloaded at the end of the
// run, after the loop has ended, the last plug-in started first; the plug-in
// libraries stay loaded.
class PluginInterface {
public:
    virtual ~PluginInterface() = default;
};

// The by-name lookup of the plug-in core: (plug-in name, function name) to
// the function's address, or null.
using LookupFunction = void* (*)(const char* module, const char* function);

using PluginCreateFunction = PluginInterface* (*)(EventHandler* handler);
using CommandFactoryFunction = Actionhub* (*)(const char* objectName);

// Writes zero or more record lines for one event (through writeRecordLine)
// and returns true when it wrote the event's "#L#" line.
using RecordLogFunction = bool (*)(std::FILE* stream, const wchar_t* sender, const wchar_t* target,
                                   const wchar_t* command, const wchar_t* argument);
// Turns one replay line (tag, sender, target, command, argument) back into
// events or command inputs.
using PlayLogFunction = bool (*)(EventHandler* handler, const wchar_t* tag, const wchar_t* sender,
                                 const wchar_t* target, const wchar_t* command, const wchar_t* argument);

// The window toolkit needs the process's main thread, while the event loop
// runs on a second one. A window plug-in registers a runner during its
// createAndInitialize; the launcher then calls run(context) on the main
// thread, and calls stop(context) from the loop thread once the loop has
// ended (stop must therefore be safe to call from another thread, may come
// before run has got going, and run must return soon after it). Without a
// runner the main thread just waits for the loop.
using MainThreadRunFunction = int (*)(void* context);
using MainThreadStopFunction = void (*)(void* context);
