#include "Launcher.h"

#include <basekit/CommonUtility.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <thread>

namespace {

using CreateHandlerFunction = EventHandler* (*)();
using MainLoopFunction = int (*)(EventHandler*);
using InitializeFunction = PluginInterface* (*)(EventHandler*, const char*, void*);
using GetRunnerFunction = int (*)(MainThreadRunFunction*, MainThreadStopFunction*, void**);

template <typename Function>
Function exportOf(void* module, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(module, name));
}

} // namespace

void Launcher::prepareConsole()
{
    // "TV.LOG" and "VisualStudioVersion" ask for a console of the program's
    // own; here standard output and input already are the terminal (or what
    // the caller redirected them to), so nothing is reopened. Diagnostics go
    // out line by line, also into a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

int Launcher::run()
{
    prepareConsole();
    std::setlocale(LC_CTYPE, "");

    const std::string fileName = std::string("Modhost") + ".so";
    void* modhost = dlopen(fileName.c_str());
    if (modhost == nullptr) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "%s\n", why != nullptr ? why : fileName.c_str());
        return kLoadFailed;
    }
    const auto createEventHandler = exportOf<CreateHandlerFunction>(modhost, "createEventHandler");
    const auto eventMainLoop = exportOf<MainLoopFunction>(modhost, "eventMainLoop");
    const auto lookup = exportOf<LookupFunction>(modhost, "getAndRegistFunction");
    // From here on every interface library can resolve plug-in functions.
    setRegistFunction(lookup);
    if (createEventHandler == nullptr || eventMainLoop == nullptr) {
        ::dlclose(modhost);
        return kLoopMissing;
    }
    EventHandler* handler = createEventHandler();
    const auto createAndInitialize = exportOf<InitializeFunction>(modhost, "createAndInitialize");
    if (createAndInitialize == nullptr) {
        ::dlclose(modhost);
        return kInitializeMissing;
    }
    createAndInitialize(handler, fileName.c_str(), modhost);

    // The window toolkit owns the main thread, so the loop gets a thread of
    // its own; a window plug-in has registered its runner by now.
    MainThreadRunFunction runOnMain = nullptr;
    MainThreadStopFunction stopMain = nullptr;
    void* runnerContext = nullptr;
    const auto getRunner = exportOf<GetRunnerFunction>(modhost, "getMainThreadRunner");
    if (getRunner == nullptr || getRunner(&runOnMain, &stopMain, &runnerContext) != 0)
        runOnMain = nullptr;

    std::thread loop([&] {
        eventMainLoop(handler);
        if (runOnMain != nullptr && stopMain != nullptr)
            stopMain(runnerContext);
    });
    if (runOnMain != nullptr)
        runOnMain(runnerContext);
    loop.join();
    std::fflush(stdout);
    ::dlclose(modhost);
    return 0;
}
