// Open CASCADE side of the kernel benchmark, kept out of the engine's sources.
#pragma once

#include <memory>
#include <vector>

namespace kernelbench {

// Height grid z[j * n + i] at x = x0 + i * step, y = y0 + j * step.
struct HeightGrid {
    int n = 0;
    double x0 = 0.0, y0 = 0.0, step = 0.0;
    std::vector<double> z;
};

struct PeerSurface;  // opaque handle to the peer's surface

struct PeerFit {
    std::shared_ptr<PeerSurface> surface;
    std::vector<double> uknots, vknots;  // distinct knots
    int udegree = 0, vdegree = 0;
};

PeerFit fitPeer(const HeightGrid& g, double tol);
// Peer surface from the engine's control net (u fastest) and distinct knots with multiplicities.
std::shared_ptr<PeerSurface> makePeer(int mu, int mv, const std::vector<double>& cp, int ncpu, int ncpv,
                                      const std::vector<double>& ku, const std::vector<int>& mltu,
                                      const std::vector<double>& kv, const std::vector<int>& mltv);
// Largest distance of the points from the surface by the peer's projection.
double maxDeviation(const PeerSurface& s, const std::vector<double>& pts);
// Sum of x + y + z over evaluations at the parameters (keeps the loop honest).
double evaluateMany(const PeerSurface& s, const std::vector<double>& uv);

} // namespace kernelbench
