#pragma once

namespace Vectora {

// A parameter range where a curve degenerates. Kind 1: a single parameter
// (start, with end equal to start); kind 2: the interval from start to end.
struct DegenerateRangeS {
    int kind = 1;
    double start = 0.0;
    double end = 0.0;
};

} // namespace Vectora
