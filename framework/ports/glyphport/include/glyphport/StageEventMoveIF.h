#pragma once

#include <glyphport/StageEventPickIF.h>

namespace stagefw::display {

// A command's drag listener, registered with registerMoveEvent. Points are
// three floats.
class GLYPHPORT_EXPORT StageEventMoveIF : public StageEventPickIF {
public:
    virtual bool hasHits() = 0;
    // Depth of the first grabbed hit; the largest float when none is grabbed.
    virtual float getGrabDepth() = 0;
    // Stores the grab point and takes the current hits over as the grabbed ones.
    virtual void grab(const float* point) = 0;
    // The point under the cursor at the drag depth and the point under the
    // viewport centre.
    virtual void setMotionPoints(const float* point, const float* viewCenter) = 0;
    virtual void setEndPoint(const float* point) = 0;

protected:
    ~StageEventMoveIF() = default;
};

} // namespace stagefw::display
