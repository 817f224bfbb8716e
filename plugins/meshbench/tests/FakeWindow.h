#pragma once

// Stand-ins for the plug-in core, the window and the display, reached by the
// plug-in's by-name calls exactly as the real ones are: the lookup function
// registered with Modport hands out the functions below.

#include <glyphport/Shape.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class Actionhub;

namespace fake {

struct Event {
    std::string sender;
    std::string target;
    std::string command;
    std::string argument;
};

struct World {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Event> queue;
    std::vector<Event> posted;
    std::vector<std::string> messages;
    std::vector<std::string> boxes;
    std::vector<int> progress;
    std::vector<std::string> threadStatus;
    std::vector<std::pair<std::wstring, std::wstring>> commandParams;
    // Page controls by id; "fn:" + a page function name holds its answer.
    std::map<std::string, std::string> controls;
    std::vector<std::string> scriptCalls;
    std::string undoLetter;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> modified{false};
    std::wstring dialogAnswer;
    std::wstring lastDialogName;
    int messageBoxAnswer = 1;
    int viewMode = 0;
    int displayDataCount = 0;
    int cursorDepth = 0;
    // The display's measured history capacity; 0: the display does not answer.
    int displayCapacity = 0;
    std::map<std::string, std::vector<stagefw::display::Shape>> shapeLists;
    // Listener registrations in order: "pick+", "pick-", "move+", "move-",
    // "region+", "region-", each with the object.
    std::vector<std::pair<std::string, const void*>> listenerCalls;
    // The display's single region listener.
    const void* regionListener = nullptr;
    // Masks handed to the window's region tool buttons.
    std::vector<int> editButtonMasks;
    // Refreshes asked of the display: list name and history type.
    std::vector<std::pair<std::string, int>> listRefreshes;
    // The view's model transformation (16 numbers, column order) when set.
    std::vector<double> viewMatrix;
    // Called (outside the lock) with every progress value the window gets,
    // on the reporting thread: lets a test hold or break a worker run.
    std::function<void(int)> onProgress;
};

World& world();
// Registers the fake lookup and empties the world (and the plug-in's
// histories), so that each test starts afresh.
void reset();

// Takes the queued events one by one and hands those for the command object
// (its name, or "#current") to it, until until() holds and the queue is empty.
// Events for other targets are only recorded.
void pump(Actionhub& command, const std::function<bool()>& until);
// Queued events whose command is exactly this.
int countPosted(const std::string& command, const std::string& argument = "*");
std::string lastMessage();

} // namespace fake
