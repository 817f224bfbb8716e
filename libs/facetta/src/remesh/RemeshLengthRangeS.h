#pragma once

#include <facetta/FacettaExport.h>

#include <limits>

namespace Facetta {

// Target edge lengths of the remesher and the thresholds derived from them.
// The shortest length starts unset (not a number), which execute refuses.
struct FACETTA_EXPORT RemeshLengthRangeS {
    bool adaptive = false;
    double fraction = 1.0;
    double shortest = std::numeric_limits<double>::quiet_NaN();
    double collapseSquared = 0.0;
    double longest = 0.4;
    double splitSquared = 0.0;
    double bound = 0.0;

    // Orders the two lengths, raises the shortest by a quarter (equal lengths
    // stay as they are and are not adaptive), and derives the split and
    // collapse thresholds and the small bound (at most 0.01). Returns the
    // bound before clamping.
    double normalize();
};

} // namespace Facetta
