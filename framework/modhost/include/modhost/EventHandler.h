#pragma once

#include <modhost/Event.h>
#include <modhost/ModhostExport.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

class Actionhub;
class SingleEvent;
class commonConfigurator;

// A command object addressed with "!": kept beside the current command until
// it receives "delete".
struct NamedCommand {
    std::string target;
    std::string name;
    Actionhub* object = nullptr;
};

// The one event queue and dispatcher of the process. Any thread posts into a
// fixed ring; one thread (the loop thread) takes the events out and
// dispatches them to built-in targets, command objects or plug-in functions
// called by name, records them and feeds replay lines.
class MODHOST_EXPORT EventHandler {
public:
    static constexpr std::int32_t kCapacity = 1024;

    EventHandler();
    ~EventHandler();
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // Copies the event into the ring. When the ring is full the poster waits
    // for the loop to make room; a post the loop itself would have to drain
    // (made on the loop thread, or while no loop runs) is dropped with a
    // diagnostic instead. 0 when queued, -1 when dropped.
    int postEvent(Event event);
    // postEvent, then wakes the loop.
    int postAndSignal(const std::wstring& sender, const std::wstring& target, const std::wstring& command,
                      const std::wstring& argument);
    // The next waiting event; while the ring is empty it reads replay lines
    // or sleeps on the signal in slices of 200 ms. Loop thread only.
    Event popEvent();
    // Whether a waiting event has exactly this target and command.
    bool hasPendingEvent(const std::wstring& target, const std::wstring& command) const;
    // The configurator's text for a message key; empty when missing.
    std::wstring messageText(const std::wstring& key);

    // Runs the loop on the calling thread until the "quit" event; returns 0.
    int startProcLoop();
    // Makes the calling thread the one that drains the ring (startProcLoop
    // does this itself); posters on other threads then wait on a full ring.
    void bindConsumerThread();
    void unbindConsumerThread();

    // 0 when a command object took the event, -1 otherwise.
    int CallObjectCommand(const std::wstring& target, const std::wstring& command, const std::wstring& argument);
    // term and release of the current command; returns 0.
    int endCurrentCommand();
    // Releases the current command and the named command objects (the
    // destructor does it too); their destructors may still post and call
    // the window.
    void releaseCommandObjects();

    bool isRecording() const { return recordFile_ != nullptr; }
    bool isReplaying() const { return replayFile_ != nullptr; }
    bool isReplayPaused() const { return replayPaused_; }

private:
    bool ringEmpty() const;
    bool posterMayWait() const;
    void wakePosters();

    // false when the loop is to end.
    bool handleBuiltIn(const Event& event, const std::string& command, const std::string& argument);
    void dispatchToPlugin(const Event& event, const std::string& target, std::string& command,
                          const std::string& argument);
    void dispatchGuarded(const Event& event, const std::string& target, const std::string& argument);
    void reportFailure(const char* firstLine, const char* text, const std::wstring& key,
                       const std::wstring& captionKey, const std::string& target, const std::string& command,
                       const std::string& argument);
    void postStatus(const wchar_t* sender, const wchar_t* text);
    void postStatus(const wchar_t* sender, const std::wstring& text) { postStatus(sender, text.c_str()); }
    // The recorder's and player's message "Message.EventHandler." + key of
    // the language, the fallback when the installation lacks it.
    std::wstring statusText(const wchar_t* key, const wchar_t* fallback);

    void startRecording(const std::wstring& path);
    void stopRecording();
    void startReplay(const std::wstring& path);
    void stopReplay();
    void recordEvent(const Event& event);
    // One replay line while the ring is empty; false at the end of the file.
    bool replayNextLine();
    void replayLine(const std::vector<std::wstring>& fields);

    SingleEvent* signal_ = nullptr;
    std::vector<Event> ring_;
    std::atomic<std::int32_t> readIndex_{0};
    std::atomic<std::int32_t> writeIndex_{0};
    std::uint64_t capacity_ = kCapacity;
    Actionhub* current_ = nullptr;
    std::vector<NamedCommand*> namedCommands_;
    std::FILE* recordFile_ = nullptr;
    std::FILE* replayFile_ = nullptr;
    bool replayPaused_ = false;
    commonConfigurator* configurator_ = nullptr;

    // Posters waiting for room in a full ring (they wait under the post mutex).
    std::condition_variable spaceFreed_;
    std::atomic<int> waitingPosters_{0};
    // Posters between taking their slot and posting the signal.
    std::atomic<int> postersInside_{0};
    std::atomic<bool> consumerBound_{false};
    std::thread::id consumerThread_;
};
