#pragma once

#include <facetta/FacettaExport.h>

class ResultPointI;

namespace Facetta {

// A cubic curve between two end points that respects their normals. The
// order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT NSegmentI {
public:
    // Point at t (0 first end, 1 second end).
    virtual bool evaluate(ResultPointI* result, double t) const = 0;
    // Parameter along the chord and distance from it; false beyond either end.
    virtual bool getParameter(ResultPointI* result, const double* point) const = 0;
    // The curve point at the point's parameter.
    virtual bool project(ResultPointI* result, const double* point) const = 0;
    // End points and normals, 2 x 3 each.
    virtual bool setSegment(const double* points, const double* normals, bool normalsAreUnit) = 0;
    virtual ~NSegmentI() = default;
};

// A new, invalid segment owned by the caller; null on failure.
FACETTA_EXPORT NSegmentI* createNSegment();

} // namespace Facetta
