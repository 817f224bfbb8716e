#include <modhost/EventHandler.h>
#include <modhost/ModhostApi.h>

#include "TextForms.h"

#include <actionhub/Actionhub.h>
#include <actionhub/CommandExec.h>
#include <basekit/FaultHooks.h>
#include <platform/StackTrace.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace {

bool isWindowOrDisplay(const std::string& target)
{
    return target == "Glyphview" || target == "Panelhost";
}

} // namespace

int EventHandler::startProcLoop()
{
    // Debugging mode: without the guard a failure stops the process where it
    // happened.
    const bool guarded = std::getenv("VisualStudioVersion") == nullptr;
    if (guarded) {
        Platform::installCrashHandlers();
        std::set_new_handler(ThrowBadAlloc);
    }
    bindConsumerThread();
    for (;;) {
        const Event event = popEvent();
        const std::string target = narrowText(event.target);
        std::string command = narrowText(event.command);
        const std::string argument = narrowText(event.argument);

        if (event.target == L"EventHandler") {
            if (!handleBuiltIn(event, command, argument))
                break;
            continue;
        }
        if (event.target == L"Debug") {
            if (command == "Console.1")
                std::printf("CON: %s\n", argument.c_str());
            std::fflush(stdout);
            continue;
        }
        if (recordFile_ != nullptr)
            recordEvent(event);
        if (guarded)
            dispatchGuarded(event, target, argument);
        else
            dispatchToPlugin(event, target, command, argument);
        std::fflush(stdout);
    }
    unbindConsumerThread();
    endCurrentCommand();
    std::fflush(stdout);
    return 0;
}

bool EventHandler::handleBuiltIn(const Event& event, const std::string& command, const std::string& argument)
{
    if (command == "EventHandler") {
        if (argument == "quit") {
            if (recordFile_ != nullptr)
                recordEvent(event);
            return false;
        }
        if (argument == "play_sleep")
            replayPaused_ = true;
        else if (argument == "play_getup")
            replayPaused_ = false;
    } else if (command == "Recorder") {
        if (event.argument.empty())
            stopRecording();
        else
            startRecording(event.argument);
    } else if (command == "Player") {
        if (event.argument.empty())
            stopReplay();
        else
            startReplay(event.argument);
    }
    return true;
}

void EventHandler::dispatchToPlugin(const Event& event, const std::string& target, std::string& command,
                                    const std::string& argument)
{
    if (CallObjectCommand(event.target, event.command, event.argument) >= 0)
        return;
    bool suspending = false;
    if (!command.empty() && command.front() == '%') {
        command.erase(0, 1);
        suspending = true;
    }
    void* address = getAndRegistFunction(target.c_str(), command.c_str());
    if (address == nullptr) {
        std::printf("EventHandler::startProcLoop() function not found.%s:%s:%s\n", target.c_str(), command.c_str(),
                    argument.c_str());
        return;
    }
    const bool bracket = suspending && !isWindowOrDisplay(target);
    if (bracket && current_ != nullptr)
        current_->interrupt();
    const bool pending = hasPendingEvent(event.target, event.command);
    CommandExec(reinterpret_cast<EventFunction>(address), argument.c_str(), pending);
    // The call may have ended the current command.
    if (bracket && current_ != nullptr)
        current_->resume();
}

void EventHandler::dispatchGuarded(const Event& event, const std::string& target, const std::string& argument)
{
    static const std::wstring kException = L"Message.Execution.Exception";
    static const std::wstring kBadAlloc = L"Message.Execution.BadAlloc";
    // Both spellings of the caption key are in use by the message files.
    static const std::wstring kCaption = L"Message.Excecution.ErrorCaption";
    static const std::wstring kCaptionLast = L"Message.Execution.ErrorCaption";
    static const char* const kStandard = "*****  %s occured.*****\n";

    std::string command = narrowText(event.command);
    try {
        dispatchToPlugin(event, target, command, argument);
    } catch (const std::runtime_error& e) {
        reportFailure(kStandard, e.what(), kException, kCaption, target, command, argument);
    } catch (const std::logic_error& e) {
        reportFailure(kStandard, e.what(), kException, kCaption, target, command, argument);
    } catch (const std::bad_exception& e) {
        reportFailure(kStandard, e.what(), kException, kCaption, target, command, argument);
    } catch (const std::bad_cast& e) {
        reportFailure(kStandard, e.what(), kException, kCaption, target, command, argument);
    } catch (const std::bad_alloc& e) {
        reportFailure(kStandard, e.what(), kBadAlloc, kCaption, target, command, argument);
    } catch (const std::exception& e) {
        reportFailure(kStandard, e.what(), kException, kCaption, target, command, argument);
    } catch (const char* text) {
        reportFailure("***** %s *****\n", text != nullptr ? text : "", kException, kCaption, target, command,
                      argument);
    } catch (...) {
        reportFailure("***** Unknown Error occured.*****\n%s", "", kException, kCaptionLast, target, command,
                      argument);
    }
}

void EventHandler::reportFailure(const char* firstLine, const char* text, const std::wstring& key,
                                 const std::wstring& captionKey, const std::string& target,
                                 const std::string& command, const std::string& argument)
{
    std::printf(firstLine, text);
    std::printf("address:%s target:%s content:%s\n", target.c_str(), command.c_str(), argument.c_str());
    const std::wstring message = messageText(key) + L":" + messageText(captionKey);
    postAndSignal(L"EventHandler", L"Panelhost", L"showMessage", message);
    // A command that fails again while ending is dropped all the same.
    try {
        endCurrentCommand();
    } catch (...) {
        current_ = nullptr;
    }
}

void EventHandler::postStatus(const wchar_t* sender, const wchar_t* text)
{
    postAndSignal(sender, L"Panelhost", L"OutputMessageCmd", text);
}
