#pragma once

#include <facetta/BVHFaceTracerI.h>
#include <facetta/FacettaExport.h>
#include <facetta/IntersectResultS.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// Finds every face of a face tree that a line, or a segment of it, passes
// through. Hits are appended unsorted; the caller clears the container.
class FACETTA_EXPORT BVHIntersectTracerI : public virtual BVHFaceTracerI {
public:
    // false (origin unchanged) when the direction is to be normalised and is
    // shorter than 2^-52.
    virtual bool setLine(const double* origin, const double* direction, bool directionNormalized) = 0;
    virtual bool setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                         bool directionNormalized) = 0;
    // true: only the segment between the range parameters; false: the whole line.
    virtual void setRangeEnabled(bool enabled) = 0;
    virtual void setNormalRequired(bool required) = 0;
    // false (range kept) for equal parameters or a non-number.
    virtual bool setRange(double a, double b) = 0;
    // -1: none.
    virtual void setIgnoredFace(std::int32_t faceId) = 0;
    virtual void setResultContainer(std::vector<IntersectResultS>* results) = 0;
};

} // namespace Facetta
