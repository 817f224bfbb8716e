#pragma once

// A manipulator for a direction with an origin: an arrow along the handle's
// Z axis moves the origin along Z, rings about X and Y turn the handle, a
// disk moves the origin in the handle's XY plane. Driven by the owner, which
// forwards its drag events and reads the transform.

#include "handles/StageAffineHandle.h"

#include <glyphport/Color.h>
#include <glyphport/ColorTriangle.h>
#include <glyphport/StageEventMove.h>
#include <numerix/Matrix4.h>

#include <array>
#include <optional>
#include <vector>

class StageBaseCommand1;

// 0 arrow, 1 U ring (about X), 2 V ring (about Y), 3 disk, 4 none.
constexpr int kAxisPartNone = 4;

class StageAxisHandle {
public:
    explicit StageAxisHandle(StageBaseCommand1* owner);
    StageAxisHandle(const StageAxisHandle&) = delete;
    StageAxisHandle& operator=(const StageAxisHandle&) = delete;
    virtual ~StageAxisHandle();

    // The rotation takes (0, 0, 1) to the direction; false (nothing changed)
    // for a direction too short to normalise.
    bool setAxis(const double origin[3], const double direction[3]);
    void setOrigin(double x, double y, double z);
    void setShown(bool value);
    bool activate();
    void draw();
    void moveStart();
    // Applies the drag from the grab point to p onto target and moves the glyphs.
    void moveMotion(const float p[3], Numerix::Matrix4& target);
    void moveEnd();

    static const char* const listNames[4];

    StageBaseCommand1* owner;
    bool shown = true;
    Numerix::Matrix4 transform;
    Numerix::Matrix4 previewTarget;
    std::array<std::optional<stagefw::display::StageEventMove>, 4> events;
    bool drawArrow = true;
    bool drawRings = true;
    bool drawDisk = true;
    bool pickArrow = true;
    bool pickRings = true;
    bool pickDisk = true;
    stagefw::display::Color arrowColor{255, 255, 0, 255};
    stagefw::display::Color uRingColor{255, 0, 0, 255};
    stagefw::display::Color vRingColor{0, 0, 255, 255};
    stagefw::display::Color diskColor{255, 255, 0, 255};
    double size = 0.4;
    double arrowStart = 0.0;
    ArrowShape arrowShape{0.08, 0.05, 0.025, 10};
    RingShape ringShape{0.2, 0.025, 20, 10};
    double diskRadius = 0.025;
    int diskSegments = 10;
    int activePart = kAxisPartNone;
    stagefw::display::StageEventMove* activeEvent = nullptr;
    double dragFactor = 1.0;

private:
    double dragAngle(const double origin[3], const double axis[3], const float q[3]) const;
    void setAnchors(const std::vector<int>& lists, const Numerix::Matrix4& frame);
    void rotateShapes(const std::vector<int>& lists, const Numerix::Matrix4& rotation);
    void clearLists();

    // Triangle records of each list's shapes as the last draw built them.
    std::array<std::vector<std::vector<stagefw::display::ColorTriangle>>, 4> saved;
};
