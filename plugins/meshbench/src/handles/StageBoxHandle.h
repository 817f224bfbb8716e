#pragma once

// Resizes an axis-aligned box by dragging its six faces: each face has an
// arrow on its corner of the box pointing inwards along the face's axis. A
// dragged face stays within the limits and never passes the opposite face.
// The owner forwards its drag events (startDrag, moveMotion, endDrag).

#include "handles/StageAffineHandle.h"

#include <glyphport/Color.h>
#include <glyphport/StageEventMove.h>

#include <array>
#include <memory>
#include <optional>

class StageBaseCommand1;

namespace TrivanApi {
class TvDisplayShellI;
}

// The box faces may not leave.
struct BoxLimits {
    double minimum[3] = {0.0, 0.0, 0.0};
    double maximum[3] = {0.0, 0.0, 0.0};
};

// Faces: 0..2 minimum X, Y, Z; 3..5 maximum X, Y, Z; -1 none.
class StageBoxHandle {
public:
    // Throws std::bad_alloc when the shell cannot be made.
    explicit StageBoxHandle(StageBaseCommand1* owner);
    StageBoxHandle(const StageBoxHandle&) = delete;
    StageBoxHandle& operator=(const StageBoxHandle&) = delete;
    virtual ~StageBoxHandle();

    bool activate();
    void draw();
    // Moves the active face to follow p.
    void moveMotion(const float p[3]);
    // The owner's drag steps: the face with grabbed hits (the last in face
    // order) becomes active; at the end the working box becomes the box.
    void startDrag();
    void endDrag();

    static const char* const listNames[6];

    StageBaseCommand1* owner;
    bool shown = true;
    std::array<std::optional<stagefw::display::StageEventMove>, 6> events;
    std::array<bool, 6> drawn{true, true, true, true, true, true};
    std::array<bool, 6> pickable{true, true, true, true, true, true};
    std::array<stagefw::display::Color, 6> colors{
        stagefw::display::Color{255, 0, 0, 255},   stagefw::display::Color{0, 0, 255, 255},
        stagefw::display::Color{255, 255, 0, 255}, stagefw::display::Color{255, 0, 0, 255},
        stagefw::display::Color{0, 0, 255, 255},   stagefw::display::Color{255, 255, 0, 255}};
    double glyphSize = 0.4;
    ArrowShape arrowShape{0.08, 0.05, 0.025, 10};
    double boxMinimum[3] = {0.0, 0.0, 0.0};
    double boxMaximum[3] = {0.0, 0.0, 0.0};
    // No limits while empty.
    std::unique_ptr<BoxLimits> limits;
    int activeFace = -1;
    stagefw::display::StageEventMove* activeEvent = nullptr;
    double dragFactor = 1.0;
    double workingMinimum[3] = {0.0, 0.0, 0.0};
    double workingMaximum[3] = {0.0, 0.0, 0.0};

private:
    void clearLists();
    std::unique_ptr<TrivanApi::TvDisplayShellI> shell;
};
