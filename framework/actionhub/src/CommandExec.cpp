#include <actionhub/CommandExec.h>
#include <actionhub/fwInnerBaseCommand.h>

#include <basekit/FaultHooks.h>
#include <platform/StackTrace.h>

#include <new>

namespace {

// The signal handlers are process-wide, the alternate stack is per thread:
// set both up once for every thread that runs commands.
void installFaultHooks()
{
    static thread_local bool crashHandlersInstalled = false;
    if (!crashHandlersInstalled)
        crashHandlersInstalled = Platform::installCrashHandlers();
    std::set_new_handler(ThrowBadAlloc);
}

} // namespace

int CommandExec(EventFunction function, const char* argument, bool pending)
{
    if (function == nullptr)
        return 0;
    installFaultHooks();
    return function(argument != nullptr ? argument : "", pending);
}

Actionhub* createCommandObject(const char*)
{
    return new fwInnerBaseCommand();
}
