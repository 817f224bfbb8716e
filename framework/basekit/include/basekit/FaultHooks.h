#pragma once

#include <basekit/BasekitExport.h>

// Hooks that turn faults into exceptions, and a call-stack printer.

// Prints the calling thread's call stack to standard output between
// "******** start stack trace. ********" and "******** end stack trace. ********".
// With print false nothing is printed. Returns 0.
BASEKIT_EXPORT int printCallStack(bool print);

// Translator of a fault record into an exception: prints the code, the
// faulting address and the call stack, then throws the text
// "Structure Exception Occured." (a const char*). faultInfo is a siginfo_t*
// or null. Hardware faults themselves (SIGSEGV, SIGFPE) are not translated on
// this system: the crash handlers print the stack and abort.
[[noreturn]] BASEKIT_EXPORT void shefunc(unsigned int code, void* faultInfo);

// Allocation-failure handler for std::set_new_handler: prints the call stack
// and throws std::bad_alloc.
[[noreturn]] BASEKIT_EXPORT void ThrowBadAlloc();

// Fault injection for the hooks: kind 0 asks for an array of 2147483646 bytes
// and frees it at once; kind 2 raises SIGSEGV; other kinds do nothing.
// Returns 0.
BASEKIT_EXPORT int exceptionTest(int kind);
