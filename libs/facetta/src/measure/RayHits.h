#pragma once

#include <facetta/IntersectResultS.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Facetta::measure {

// The intersection tracer refuses a range of equal bounds, and its default
// accepts only the parameter 0: such a range is widened for the tracer and
// the hits are filtered here to the bounds as given (ordered).
struct RayWindow {
    double low = 0.0;
    double high = 0.0;
    bool filtered = false;

    RayWindow() = default;
    RayWindow(double a, double b) : low(std::min(a, b)), high(std::max(a, b)), filtered(a == b) {}

    double tracerHigh() const { return filtered ? low + std::max(1.0, std::abs(low)) : high; }
    bool accepts(double t) const { return !filtered || (low <= t && t <= high); }
};

// The hit with the smallest |t| among the accepted ones, scanned from the
// largest double and replaced only when strictly smaller, so that of equal
// |t| the first reported wins; null when none is accepted.
template <class Accept>
const IntersectResultS* closestHit(const std::vector<IntersectResultS>& hits, Accept accept) {
    const IntersectResultS* best = nullptr;
    double bestT = 1.7976931348623157e308;
    for (const IntersectResultS& hit : hits) {
        if (!accept(hit.parameter)) continue;
        const double t = std::abs(hit.parameter);
        if (t < bestT) {
            bestT = t;
            best = &hit;
        }
    }
    return best;
}

} // namespace Facetta::measure
