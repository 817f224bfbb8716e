#pragma once

#include <glyphport/GlyphportExport.h>
#include <glyphport/Shape.h>

#include <string>
#include <vector>

namespace stagefw::display {

// A command's pick listener, registered with registerPickEvent. The display
// calls it on the event-loop thread: for a click it empties the hits, tests
// the shapes of getShapeList, adds one hit per hit shape and orders them.
// Objects are deleted through their own class, never through this interface.
class GLYPHPORT_EXPORT StageEventPickIF {
public:
    // The temporary shape list whose shapes the listener watches.
    virtual std::vector<Shape>& getShapeList() = 0;
    // point: three floats.
    virtual void addHit(int shapeIndex, int elementIndex, float depth, const float* point) = 0;
    virtual void clearHits() = 0;
    // Nearest (smallest depth) first.
    virtual void sortHits() = 0;
    virtual bool hasNoHits() = 0;
    // The target object name begins with "!".
    virtual bool isNamedTarget() = 0;
    virtual const std::wstring& getTargetPlugin() = 0;
    virtual const std::wstring& getTargetObject() = 0;
    // Prepares a new press: empties every hit list the listener holds.
    virtual void reset() = 0;

protected:
    ~StageEventPickIF() = default;
};

} // namespace stagefw::display
