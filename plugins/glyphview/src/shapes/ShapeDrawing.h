#pragma once

#include <glyphport/Shape.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseDraw;

// One drawable entry of a shape group: a whole shape (count and first 0) or
// a chunk of a colour-point shape's records. The shape is addressed by its
// list and its position there, checked against the list each time it is
// drawn, so a list changed by a worker is never read past its end.
struct ShapeDrawRecord {
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::vector<stagefw::display::Shape>* list = nullptr;
    std::uint32_t index = 0;

    // The shape, or null when the list no longer holds it.
    stagefw::display::Shape* shape() const;
};

// The shapes of one pane sorted for drawing: 0 handles, 1 colour-point
// chunks, 2 everything else.
struct ShapeGroups {
    std::vector<ShapeDrawRecord> groups[3];
    // What the groups were built from, to rebuild them when lists changed.
    bool showAll = false;
    int historyType = 0;
    std::uint64_t generation = 0;
};

constexpr std::uint32_t kColorPointChunk = 100000;
constexpr int kInterleavedChunk = 250000;

// Entries 0 and 1: the two panes.
ShapeGroups& shapeGroupTable(int pane);

// Fills the groups from the scene lists of part (null empties them); no GL,
// no lock.
void buildShapeGroups(ShapeGroups& entry, BaseDraw* part, bool showAll);

// Point size of a marker type in pixels (0 for none); stipple pattern of a
// line type (factor 2); the pattern of hidden parts.
float markerPointSize(int markerType);
unsigned short lineStipplePattern(int lineType);
constexpr unsigned short kHiddenLinePattern = 0x5555;
// The 16 x 16 alpha mask of a marker sprite (row by row); empty for types
// drawn as plain points.
std::vector<unsigned char> markerSpriteMask(int markerType);

// Colour-bar boxes in pane pixels: the box height and the first box's top.
struct ContourBarLayout {
    int boxHeight = 0;
    int firstY = 0;
    int left = 0;
    int right = 0;
};
ContourBarLayout contourBarLayout(const stagefw::display::Shape& bar, int width, int height);

// Whether more than 10 ms went by since start (a drawTick value).
bool timeBudgetExceeded(long start);

// The scene renderer's steps (event-loop thread, view context current). Each
// holds the display mutex while it reads the lists.
void buildViewShapeGroups(int pane, BaseDraw* part, bool showAll);
// Draws pending groups 1 and 2 of the pane: true while more remains.
bool drawViewShapeGroups(int pane, long start, int historyType);
bool drawViewShapeGroupsKeep(int pane, long start, int historyType);
// The handle group at constant screen size.
void drawShapeListGroup(int pane, float scale);
std::size_t viewPendingGroupSize(int pane);
std::size_t viewHandleGroupSize(int pane);
void clearViewHandleGroup(int pane);
void drawFrontTexts(int historyType);
void drawOverlay2D(int historyType, int width, int height);
void drawAllShapesOfPart(int historyType);
void drawTemporaryShapes(int pane, float scale);
void drawMarkerSprite(int markerType, const stagefw::display::Color& color, const float* point,
                      float pointSize = -1.0f);
// Forgets the sprites of a previous GL context.
void releaseMarkerSprites();
