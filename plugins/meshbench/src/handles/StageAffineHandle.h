#pragma once

// A 3D manipulator over a model or part: arrows move, rings rotate and
// scale glyphs scale along the three axes of its transform. The owning
// command forwards its drag events to moveStart, moveMotion and moveEnd and
// reads the transform (and the drag values) back.

#include <glyphport/StageEventMove.h>
#include <numerix/Matrix4.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

class StageBaseCommand1;

namespace TrivanApi {
class TvDisplayShellI;
}

// 0..2 move along X, Y, Z; 3..5 rotate about X, Y, Z; 6..8 scale along X,
// Y, Z; 9 none.
using AffinePart = int;
constexpr AffinePart kAffineNone = 9;

struct ArrowShape {
    double headLength = 2.0;
    double headRadius = 1.0;
    double shaftRadius = 0.5;
    int segments = 10;
};

struct RingShape {
    double ringRadius = 5.0;
    double tubeRadius = 0.5;
    int ringSegments = 20;
    int tubeSegments = 10;
};

class StageAffineHandle {
public:
    // Throws std::bad_alloc when the shell or an event cannot be made.
    explicit StageAffineHandle(StageBaseCommand1* owner);
    StageAffineHandle(const StageAffineHandle&) = delete;
    StageAffineHandle& operator=(const StageAffineHandle&) = delete;
    virtual ~StageAffineHandle();

    void setOrigin(double x, double y, double z);
    // Creates the events of pickable parts, removes the others; false when
    // an event cannot be made.
    bool activate();
    void draw();
    void moveStart();
    // Nothing happens (and nothing is written) while a later motion is queued.
    void moveMotion(bool pending, AffinePart& part, double& value);
    void moveEnd(bool unused, AffinePart& part, double& value);

    static const char* const partListNames[9];
    static const char* const supportListName;
    static const char* const ghostListName;

    StageBaseCommand1* owner;
    bool shown = false;
    Numerix::Matrix4 transform;
    Numerix::Matrix4 ownerTransform;
    Numerix::Matrix4 previewTransform;
    AffinePart activePart = kAffineNone;
    // One drag listener per part, held in place (a part without one is not
    // pickable).
    std::array<std::optional<stagefw::display::StageEventMove>, 9> events;
    int mode = 0;
    std::array<bool, 9> drawn{true, true, true, true, true, true, true, true, true};
    std::array<bool, 9> pickable{true, true, true, true, true, true, true, true, true};
    std::array<bool, 3> labels{true, true, true};
    float moveColors[3][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}};
    float rotateColors[3][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}};
    float labelColor[3] = {0, 0, 0};
    ArrowShape arrowShape;
    RingShape ringShape;
    double arrowLength = 10.0;
    double moveFactor = 1.0;
    double rotateFactor = 1.0;
    double scaleFactor = 1.0;

protected:
    // The signed drag angle about the axis through the origin, times the
    // rotate factor; 0 when the drag degenerates.
    double dragAngle(const stagefw::display::StageEventMove& event, const double origin[3], const double axis[3],
                     bool useEndPoint) const;
    void previewDrag(AffinePart part, double value);
    void buildPart(AffinePart part, const Numerix::Matrix4& frame);
    void drawLabels(const std::string& listName);
    void clearLists();
    void axisOf(const Numerix::Matrix4& frame, int k, double axis[3]) const;

    std::unique_ptr<TrivanApi::TvDisplayShellI> shell;
};
