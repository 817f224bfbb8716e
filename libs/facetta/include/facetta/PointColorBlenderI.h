#pragma once

#include <facetta/FacettaExport.h>

#include <cstdint>

namespace Facetta {

class PointCloudI;

// The colour of a new or moved point from the colours of the points it was
// made from: the two ends of a segment or the three corners of a triangle.
// Points are arrays of dim doubles (2 or 3), colours arrays of count floats.
// Modes: 0 nearest (a source colour copied unchanged), 1 average, 2
// interpolate (the initial mode); modes 1 and 2 clamp each channel to [0, 1].
// A blend reads only the mode, so one blender may serve several threads while
// nobody changes it. The order of the virtual operations is part of the
// binary contract.
class FACETTA_EXPORT PointColorBlenderI {
public:
    // A new blender in mode 2, or null when it cannot be allocated.
    static PointColorBlenderI* createPointColorBlender();

    virtual ~PointColorBlenderI() = default;
    // Any value is stored; a mode other than 0, 1 or 2 makes every blend fail.
    virtual void setMode(int mode) = 0;
    // In a triangle. False, with nothing written, for a bad mode, a dim other
    // than 2 or 3, a count below 1 or a null array.
    virtual bool blend(const double* p0, const double* p1, const double* p2, const float* c0, const float* c1,
                       const float* c2, const double* query, float* colour, int dim, int count) const = 0;
    // On a segment; false as for the triangle.
    virtual bool blend(const double* p0, const double* p1, const float* c0, const float* c1, const double* query,
                       float* colour, int dim, int count) const = 0;
    // At parameter t from c0 (t = 0) to c1 (t = 1); false for a bad mode, a
    // count below 1 or a null array.
    virtual bool blend(const float* c0, const float* c1, float t, float* colour, int count) const = 0;
    // The same blends over the colours (four floats) that the attribute holds
    // for points of a cloud. -1 when the attribute is not enabled, a failing
    // read's status unchanged, -9 when the blend fails; otherwise the status
    // of the last read. colour is written only by a successful blend.
    virtual int blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a, std::int32_t b,
                               const double* query, float* colour, bool check) const = 0;
    virtual int blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a, std::int32_t b,
                               std::int32_t c, const double* query, float* colour, bool check) const = 0;
    virtual int blendAttribute(const PointCloudI* cloud, std::int32_t attributeId, std::int32_t a, std::int32_t b,
                               double t, float* colour, bool check) const = 0;
};

} // namespace Facetta
