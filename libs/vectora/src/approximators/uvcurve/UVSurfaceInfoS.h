#pragma once

#include <vector>

#include <numerix/AABBT.h>

#include "DegenerateElementS.h"

namespace Vectora {

class GeoSurfaceFunctionI;

// The surface context of one uv-curve run: seams (periodic or closed
// directions), degenerate places and parameter tolerances.
struct UVSurfaceInfoS {
    const GeoSurfaceFunctionI* surface = nullptr;
    const Numerix::AABBT<double, 2>* uvBox = nullptr;
    // 1 periodic or closed, 2 neither.
    int uKind = 2;
    double uStart = 0.0;
    double uEnd = 0.0;
    double uPeriod = 0.0;
    int vKind = 2;
    double vStart = 0.0;
    double vEnd = 0.0;
    double vPeriod = 0.0;
    std::vector<DegenerateElementS> degenerateElements;
    // Parameter boxes around the elements, same order.
    std::vector<Numerix::AABBT<double, 2>> degenerateBoxes;
    double uTolerance = 0.0;
    double vTolerance = 0.0;
};

} // namespace Vectora
