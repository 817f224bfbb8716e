#pragma once

#include <glyphport/GlyphportExport.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stagefw::display {

// A command's region listener: the one object that receives the region the
// user draws in the view, registered with registerRegionEvent or initReagion.
// The display writes the region into it on the event-loop thread.
class GLYPHPORT_EXPORT StageEventRegionIF {
public:
    // x, y, z per outline point: on the near plane, on the model surface,
    // on the far plane.
    virtual std::vector<float>& getNearPoints() = 0;
    virtual std::vector<float>& getSurfacePoints() = 0;
    virtual std::vector<float>& getFarPoints() = 0;
    // Polylines of the region, x, y, z per vertex.
    virtual std::vector<std::vector<float>>& getIdLists() = 0;
    // Faces picked by the finished region.
    virtual std::vector<std::uint32_t>& getResultList() = 0;
    // Reference points of the finished region, three floats each.
    virtual float* getFixedPointA() = 0;
    virtual float* getFixedPointB() = 0;
    virtual float* getFixedPointC() = 0;
    virtual const std::string& getTargetPlugin() = 0;
    virtual const std::string& getTargetObject() = 0;
    // 0 orthographic, 1 perspective.
    virtual void setProjectionKind(int kind) = 0;
    virtual int getProjectionKind() = 0;
    // Empties the region before a new one.
    virtual void clear() = 0;
    // The selected region type bit, 0 for none.
    virtual int getCurrentType() = 0;
    // Returns the previous type.
    virtual int setCurrentType(int type) = 0;
    // x and y per outline point, y counted from the top.
    virtual std::vector<float>& getWindowPoints() = 0;
    // Faces of the sphere brush.
    virtual std::vector<std::uint32_t>& getAuxList() = 0;
    virtual void selectType(int types) = 0;
    // The listener is active while this is not 0.
    virtual int getActiveType() = 0;
    virtual int& getInputState() = 0;
    virtual unsigned char getKeepOpen() = 0;
    virtual void setKeepOpen(unsigned char keep) = 0;
    virtual void setOption(unsigned char option) = 0;
    virtual unsigned char getOption() = 0;
    // 1 for a region that adds to a selection; cleared for a removing one.
    virtual unsigned char& getAddFlag() = 0;
    // The region types the command allows.
    virtual int getAllowedTypes() = 0;
    virtual ~StageEventRegionIF() = default;
};

} // namespace stagefw::display
