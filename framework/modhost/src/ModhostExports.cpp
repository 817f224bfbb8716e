#include <modhost/EventHandler.h>
#include <modhost/ModhostApi.h>

#include "PIPluginManager.h"
#include "RecordLine.h"
#include "TextForms.h"

#include <mutex>

namespace {

struct MainThreadRunner {
    int (*run)(void*) = nullptr;
    void (*stop)(void*) = nullptr;
    void* context = nullptr;
};

std::mutex runnerMutex;
MainThreadRunner runner;

const wchar_t* orEmpty(const wchar_t* text)
{
    return text != nullptr ? text : L"";
}

std::string orEmpty(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

EventHandler* createEventHandler()
{
    return new EventHandler();
}

int eventMainLoop(EventHandler* handler)
{
    if (handler == nullptr)
        return 0;
    handler->startProcLoop();
    // The command objects go while the window still answers their calls;
    // then the window is told to stop, which also stops its posting, before
    // the handler it posts to is freed.
    handler->releaseCommandObjects();
    MainThreadRunner stopping;
    {
        std::lock_guard<std::mutex> lock(runnerMutex);
        stopping = runner;
    }
    if (stopping.stop != nullptr)
        stopping.stop(stopping.context);
    delete handler;
    return 0;
}

int postAndSignalEvent2(EventHandler* handler, const wchar_t* sender, const wchar_t* target, const wchar_t* command,
                        const wchar_t* argument)
{
    if (handler == nullptr)
        return -1;
    // -1 when the event had to be dropped (see EventHandler::postEvent).
    return handler->postAndSignal(orEmpty(sender), orEmpty(target), orEmpty(command), orEmpty(argument));
}

int postAndSignalEvent1(EventHandler* handler, const char* target, const char* command, const char* argument)
{
    const std::wstring wideTarget = wideText(orEmpty(target));
    const std::wstring wideCommand = wideText(orEmpty(command));
    const std::wstring wideArgument = wideText(orEmpty(argument));
    return postAndSignalEvent2(handler, L"oldtype", wideTarget.c_str(), wideCommand.c_str(), wideArgument.c_str());
}

bool checkNextEvent(EventHandler* handler, const char* target, const char* command)
{
    if (handler == nullptr)
        return false;
    return handler->hasPendingEvent(wideText(orEmpty(target)), wideText(orEmpty(command)));
}

PluginInterface* createAndInitialize(EventHandler* handler, const char* fileName, void* module)
{
    return PIPluginManager::createAndInitialize(handler, orEmpty(fileName), module);
}

void* getAndRegistFunction(const char* plugin, const char* function)
{
    PIPluginManager* manager = PIPluginManager::instance();
    if (manager == nullptr || plugin == nullptr || function == nullptr)
        return nullptr;
    return manager->lookup(plugin, function);
}

DispatchQueue DispatchQueueCreate(const std::string& label)
{
    return DispatchQueueCreateImpl(label);
}

DispatchQueue DispatchQueueGetDefault()
{
    return DispatchQueueGetDefaultImpl();
}

void DispatchQueueRelease(DispatchQueue queue)
{
    DispatchQueueReleaseImpl(queue);
}

void DispatchQueueAsync(DispatchQueue queue, const std::function<void()>& function)
{
    DispatchQueueAsyncImpl(queue, function);
}

void DispatchQueueGroupAsync(DispatchGroup group, DispatchQueue queue, const std::function<void()>& function)
{
    DispatchQueueGroupAsyncImpl(group, queue, function);
}

void DispatchApply(std::uint64_t count, DispatchQueue queue, const std::function<void(std::uint64_t)>& function)
{
    DispatchApplyImpl(count, queue, function);
}

DispatchGroup DispatchGroupCreate()
{
    return DispatchGroupCreateImpl();
}

void DispatchGroupRelease(DispatchGroup group)
{
    DispatchGroupReleaseImpl(group);
}

long DispatchGroupGroupWait(DispatchGroup group, DispatchTime timeout)
{
    return DispatchGroupGroupWaitImpl(group, timeout);
}

int writeRecordLine(std::FILE* stream, const wchar_t* tag, const wchar_t* sender, const wchar_t* target,
                    const wchar_t* command, const wchar_t* field4)
{
    if (stream == nullptr)
        return -1;
    const std::string line =
        RecordLine::format(orEmpty(tag), orEmpty(sender), orEmpty(target), orEmpty(command), orEmpty(field4));
    if (line.empty())
        return -1;
    return std::fputs(line.c_str(), stream) < 0 ? -1 : 0;
}

int setMainThreadRunner(int (*run)(void*), void (*stop)(void*), void* context)
{
    std::lock_guard<std::mutex> lock(runnerMutex);
    runner = MainThreadRunner{run, stop, context};
    return 0;
}

int getMainThreadRunner(int (**run)(void*), void (**stop)(void*), void** context)
{
    std::lock_guard<std::mutex> lock(runnerMutex);
    if (runner.run == nullptr)
        return -1;
    if (run != nullptr)
        *run = runner.run;
    if (stop != nullptr)
        *stop = runner.stop;
    if (context != nullptr)
        *context = runner.context;
    return 0;
}
