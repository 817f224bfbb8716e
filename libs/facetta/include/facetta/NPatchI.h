#pragma once

#include <facetta/FacettaExport.h>

class ResultPointI;

namespace Facetta {

// A curved triangle through three corners that respects the corner normals.
// Answers go into a result holder owned by the caller. The order of the
// virtual operations is part of the binary contract.
class FACETTA_EXPORT NPatchI {
public:
    // Point at the barycentric parameter (u, v, w).
    virtual bool evaluate(ResultPointI* result, const double* uvw) const = 0;
    // (u, v, w) of the point on the flat triangle as the holder's point, with
    // its location (kind 0 corner, 1 edge, 2 interior, -1 outside).
    virtual bool getParameter(ResultPointI* result, const double* point) const = 0;
    // The curved point at the point's parameter, with its location.
    virtual bool project(ResultPointI* result, const double* point) const = 0;
    // Corner points and normals, 3 x 3 each; normals divided by their length
    // unless flagged unit. True when the control points could be built.
    virtual bool setPatch(const double* corners, const double* normals, bool normalsAreUnit) = 0;
    virtual ~NPatchI() = default;
};

// A new, invalid patch owned by the caller; null on failure.
FACETTA_EXPORT NPatchI* createNPatch();

} // namespace Facetta
