#pragma once

#include "camera/ViewCamera.h"

#include <string>
#include <unordered_map>
#include <vector>

class EventHandler;

namespace stagefw::display {
class StageEventRegionIF;
}

// Window size in pixels (-1 until the first resize) and the view-mode word.
struct ViewSize {
    int width = -1;
    int height = -1;
    int viewMode = 0x4321;
};

using ExtraViewVolumes = std::unordered_map<std::wstring, std::vector<float>>;

// The display's state record, made on first use and kept for the life of
// the plug-in. Everything in it belongs to the event-loop thread.
struct DisplayState {
    ViewCamera camera;
    // Named boxes (six floats) the view fit keeps in view; other lengths are
    // stored and skipped by the fit.
    ExtraViewVolumes extraViewVolumes;
    bool progressiveActive = false;
    std::wstring ownerTarget = L"#current";
    std::wstring ownerCommand = L"#current";
    stagefw::display::StageEventRegionIF* regionListener = nullptr;
    // A command run is in progress (between "%choreman" "B" and "F").
    bool commandRunning = false;
};

DisplayState& displayState();
ViewSize& viewSize();
// Depth bits of the view's pixel format; 16 selects the 16-bit offsets.
int& depthBits();
// A capture sequence runs: progressive slices have no time limit.
bool& captureSequenceActive();
// Line strips are copied before drawing ("TV.DRAW" absent).
bool& lineVertexCopy();

// The region listener is registered and has a region type.
bool regionListenerActive();

// The plug-in core's event handler, given to createAndInitialize.
EventHandler*& eventHandler();
// Posts (target, command, argument) through the plug-in core.
int postEvent(const char* target, const char* command, const char* argument);
// Whether an event with this target and command waits in the queue.
bool isEventQueued(const char* target, const char* command);

// "!Unexpected error in Update Display:" with the calling handler's source
// file and name, to the main window's message line.
void reportUnexpectedError(const char* handlerName, const char* file = __builtin_FILE());

// A message text of the display's configuration for the user language; empty
// when missing.
std::wstring displayMessageText(const std::wstring& key);
// Narrow (UTF-8) form of a wide text.
std::string toNarrowString(const std::wstring& text);
