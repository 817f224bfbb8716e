#include "remesh/RemeshLengthRangeS.h"

#include <algorithm>
#include <utility>

namespace Facetta {

double RemeshLengthRangeS::normalize() {
    if (!(longest == shortest)) {
        adaptive = true;
        if (longest < shortest) std::swap(longest, shortest);
        shortest *= 1.25;
        if (longest < shortest) {
            longest = shortest = (longest + shortest) / 2.0;
            adaptive = false;
        }
    }
    if (longest == shortest) adaptive = false;
    const double unclamped = shortest * shortest / 1000.0;
    bound = std::min(unclamped, 0.01);
    splitSquared = (longest * 4.0 / 3.0) * (longest * 4.0 / 3.0);
    collapseSquared = (shortest * 0.8) * (shortest * 0.8);
    return unclamped;
}

} // namespace Facetta
