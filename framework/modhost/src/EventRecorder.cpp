#include <modhost/EventHandler.h>
#include <modhost/ModhostApi.h>

#include "RecordLine.h"
#include "TextForms.h"

#include <basekit/CommonUtility.h>
#include <modport/PluginContract.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const wchar_t* const kLoopSender = L"EventHandler::startProcLoop";
const wchar_t* const kPopSender = L"EventHandler::popEvent";

// Opens a regular file only: never a directory, device, FIFO or socket, and
// never blocks on one. Null on failure.
std::FILE* openRegularFile(const std::wstring& path, bool forWriting)
{
    if (path.empty() || path.find(L'\0') != std::wstring::npos)
        return nullptr;
    const std::string narrowPath = narrowText(path);
    if (narrowPath.empty())
        return nullptr;
    const int flags = (forWriting ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(narrowPath.c_str(), flags, 0644);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (forWriting && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, forWriting ? "w" : "r");
    if (stream == nullptr)
        ::close(fd);
    return stream;
}

// The plug-in named by a sender: the text before its first ".".
std::string senderPlugin(const std::wstring& sender)
{
    const std::vector<std::wstring> pieces = split(sender, L'.');
    return pieces.empty() ? std::string() : narrowText(pieces.front());
}

void reportHandOffFailure(const char* what, const char* text)
{
    std::printf("***** %s: %s *****\n", what, text);
}

const std::wstring kStatusKeys = L"Message.EventHandler.";

} // namespace

std::wstring EventHandler::statusText(const wchar_t* key, const wchar_t* fallback)
{
    // The language's own text; the built-in one only when the installation
    // lacks the key.
    const std::wstring text = messageText(kStatusKeys + key);
    return text.empty() ? std::wstring(fallback) : text;
}

void EventHandler::startRecording(const std::wstring& path)
{
    // A replay line may name any path: only a developer session may record.
    std::FILE* stream = nullptr;
    if (std::getenv("STAGE.KELDANE") == nullptr)
        std::printf("EventHandler: recording is available only when STAGE.KELDANE is set.\n");
    else
        stream = openRegularFile(path, true);
    if (stream == nullptr) {
        postStatus(kLoopSender, statusText(L"RecordOpenFailed", L"記録ファイルのオープンに失敗しました。"));
        return;
    }
    if (recordFile_ != nullptr)
        std::fclose(recordFile_);
    recordFile_ = stream;
    postStatus(kLoopSender, L"@" + statusText(L"Recording", L"記録中"));
}

void EventHandler::stopRecording()
{
    if (recordFile_ != nullptr)
        std::fclose(recordFile_);
    recordFile_ = nullptr;
    postStatus(kLoopSender, statusText(L"RecordEnded", L"記録終了。"));
    postStatus(kLoopSender, L"@");
}

void EventHandler::startReplay(const std::wstring& path)
{
    std::FILE* stream = openRegularFile(path, false);
    if (stream == nullptr) {
        postStatus(kLoopSender, statusText(L"ReplayOpenFailed", L"再生ファイルのオープンに失敗しました。"));
        return;
    }
    if (replayFile_ != nullptr)
        std::fclose(replayFile_);
    replayFile_ = stream;
    postStatus(kLoopSender, L"@" + statusText(L"Replaying", L"再生中"));
}

void EventHandler::stopReplay()
{
    if (replayFile_ != nullptr)
        std::fclose(replayFile_);
    replayFile_ = nullptr;
    postStatus(kLoopSender, statusText(L"ReplayEnded", L"再生終了。"));
}

void EventHandler::recordEvent(const Event& event)
{
    const std::string plugin = senderPlugin(event.sender);
    if (plugin.empty())
        return;
    const auto record = reinterpret_cast<RecordLogFunction>(getAndRegistFunction(plugin.c_str(), "recordLog"));
    if (record == nullptr)
        return;
    try {
        record(recordFile_, event.sender.c_str(), event.target.c_str(), event.command.c_str(),
               event.argument.c_str());
        std::fflush(recordFile_);
    } catch (const std::exception& e) {
        reportHandOffFailure("recordLog", e.what());
    } catch (...) {
        reportHandOffFailure("recordLog", "Unknown Error");
    }
}

bool EventHandler::replayNextLine()
{
    std::string line;
    switch (RecordLine::readLine(replayFile_, line)) {
    case RecordLine::ReadResult::EndOfFile:
        std::fclose(replayFile_);
        replayFile_ = nullptr;
        postStatus(kPopSender, statusText(L"ReplayEnded", L"再生終了。"));
        postStatus(kPopSender, L"@");
        return false;
    case RecordLine::ReadResult::TooLong:
        std::printf("EventHandler::popEvent() replay line longer than %zu bytes passed over.\n",
                    RecordLine::kMaxLineBytes);
        return true;
    case RecordLine::ReadResult::Line:
        break;
    }
    const std::vector<std::wstring> fields = RecordLine::splitFields(line);
    if (!fields.empty())
        replayLine(fields);
    return true;
}

void EventHandler::replayLine(const std::vector<std::wstring>& fields)
{
    const std::string plugin = senderPlugin(fields[1]);
    if (plugin.empty())
        return;
    const auto play = reinterpret_cast<PlayLogFunction>(getAndRegistFunction(plugin.c_str(), "playLog"));
    if (play == nullptr)
        return;
    try {
        play(this, fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), fields[3].c_str(), fields[4].c_str());
    } catch (const std::exception& e) {
        reportHandOffFailure("playLog", e.what());
    } catch (...) {
        reportHandOffFailure("playLog", "Unknown Error");
    }
}
