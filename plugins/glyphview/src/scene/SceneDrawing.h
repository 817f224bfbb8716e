#pragma once

#include <functional>
#include <list>
#include <memory>

class BaseDraw;
class FrameCopy;
struct DisplayState;

// A slice of progressive drawing: takes the slice's start tick (ms) and
// returns true while it has more work.
using DrawTask = std::function<bool(long)>;
using DrawQueue = std::list<DrawTask>;

DrawQueue& mainDrawQueue();
DrawQueue& finishDrawQueue();
// The copy of the last finished frame; null before the display initialisation.
FrameCopy* frameCopy();
// Milliseconds of the monotonic clock.
long drawTick();

// Prepares OpenGL once the view's context is current: entry points, camera
// reset, matrices, background colours, the frame copy. 0; -1 when the
// buffer-object entry points are missing (the display then stays blank).
int initDisplay();
// Whether initDisplay succeeded since the last "initgl".
bool displayInitialised();
// Forgets the GL objects of the previous context (a new "initgl").
void releaseDisplayGl();
void resizeView(int w, int h);
void reapplyViewport();
// Draws the first pass of a frame; true while progressive work remains.
bool drawScene();
bool runMainQueue(int ignored, BaseDraw* part, int width);
bool drawProgressiveStep(int ignored);
bool runIdleStep();
bool finishPaneFrame(BaseDraw* part, DisplayState& state, int viewMode, int width);
bool drawOverlayPass(DisplayState& state, int viewMode);
void drawPaneCaptions(const int listTypes[2]);

// Panes: 2 when the current part shows a split view and a second part exists.
int paneCount();
int paneWidth();
// The part and list type (history type) of pane i.
BaseDraw* panePart(int pane, int* listType = nullptr);
// setupProjection and applyView for pane i of the current layout.
void setupPane(int pane, int viewMode);
// Installs the scene's drivers and hooks into the display parts.
void connectSceneHooks();
