#pragma once

#include <platform/PlatformExport.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Platform {

struct StackFrame {
    const void* address = nullptr;
    std::string module;  // file of the program or library, empty when unknown
    std::string symbol;  // demangled when possible, empty for hidden symbols
    std::uintptr_t offset = 0; // from the symbol, else from the module's base
};

// The calling thread's stack, innermost frame first, without the frames of
// this function and skipFrames more. Symbol names come from the dynamic
// symbol tables, so only exported functions (and all of a program linked
// with -rdynamic) are named.
PLATFORM_EXPORT std::vector<StackFrame> captureStackTrace(int skipFrames = 0);

// One line per frame: "#<n> <module>(<symbol>+0x<offset>) [<address>]".
PLATFORM_EXPORT void printStackTrace(std::FILE* out, int skipFrames = 0);

// Safe inside a signal handler: no allocation, raw (mangled) names.
PLATFORM_EXPORT void printStackTraceRaw(int fd) noexcept;

// Installs handlers for SIGSEGV, SIGFPE, SIGBUS and SIGILL that print the
// signal and the stack to standard error and abort. They run on an alternate
// stack of the calling thread, so a stack overflow there is reported too.
// False when a handler could not be installed.
PLATFORM_EXPORT bool installCrashHandlers();

} // namespace Platform
