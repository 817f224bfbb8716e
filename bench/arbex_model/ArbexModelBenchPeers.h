#pragma once
// The face both sides of the point-location benchmark build: a bicubic
// B-spline patch over [0, 1]^2 whose boundary loops are B-spline pcurves.

#include <array>
#include <memory>
#include <vector>

namespace arbexbench {

struct PCurve {
    int degree = 1;
    std::vector<double> knots;  // full (flat) knot vector, clamped
    std::vector<std::array<double, 2>> poles;
};

struct PatchSpec {
    int n = 8;                                   // poles per direction
    std::vector<double> knots;                   // flat, both directions
    std::vector<std::array<double, 3>> poles;    // v-major: j * n + i
    std::vector<std::vector<PCurve>> loops;      // outer loop first, holes clockwise
};

// The patch with the given number of lens-shaped holes on a regular grid.
PatchSpec makePatch(int holes);

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
// Open CASCADE's twin face and its classifier.
class OcctFace {
public:
    explicit OcctFace(const PatchSpec& spec);
    ~OcctFace();
    // 1 inside, 0 outside, 2 on the boundary.
    int classify(double u, double v, double tolerance) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
#endif

}  // namespace arbexbench
