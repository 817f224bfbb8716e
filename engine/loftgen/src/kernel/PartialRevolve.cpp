#include "kernel/PartialRevolve.h"

#include "driver/TraceLog.h"
#include "kernel/Knots.h"
#include "kernel/SimpleShapes.h"

#include <cmath>
#include <vector>

namespace {

const double kDeg = 2.0 * std::acos(0.0) / 180.0;

// slope 0 gives the cylinder of radius `radius`; otherwise the radius at x is
// slope * x and `radius` is unused.
int makePiece(const double* origin, const double* axes, bool cone, double radius, double slope,
              const double* angles, const double* heights, int* done, Bsf* out) {
    *done = 0;
    const double a0 = angles[0], a1 = angles[1];
    const double span = a1 - a0;
    const double h0 = heights[0], h1 = heights[1];
    const double L = h1 - h0;
    if (!(span > 0.0) || !(L > 0.0) || !std::isfinite(span) || !std::isfinite(L)) {
        cagdInitBsf(out);
        return 10;
    }
    const int c = 1 + static_cast<int>((span - 1e-10) / 60.0);
    const double g = span / c;
    const double w = std::cos(g / 2.0 * kDeg);
    const int ncpv = 2 * c + 1;
    std::vector<double> cp;
    std::vector<double> wgt;
    auto station = [&](double theta, double weight) {
        const double t = theta * kDeg;
        for (const double x : {h0, h0 + L}) {
            const double r = (cone ? slope * x : radius) / weight;
            cp.insert(cp.end(), {x, r * std::cos(t), r * std::sin(t)});
            wgt.push_back(weight);
        }
    };
    for (int k = 0; k < c; ++k) {
        station(a0 + k * g, 1.0);
        station(a0 + (k + 0.5) * g, w);
    }
    station(a1, 1.0);
    const double s = (cone ? slope * ((h0 + h1) / 2.0) : radius) * span * kDeg;
    std::vector<double> ku = {-L / 2, -L / 2, L / 2, L / 2};
    std::vector<double> kv = {-s / 2, -s / 2, -s / 2};
    for (int j = 1; j < c; ++j) {
        kv.push_back(-s / 2 + j * s / c);
        kv.push_back(-s / 2 + j * s / c);
    }
    kv.insert(kv.end(), {s / 2, s / 2, s / 2});
    int st = cagdAlcBsf(2, ncpv, 2, ncpv, 1, c, 4, 2 * c + 4, out);
    if (st == 0) {
        st = cagdSetBsfKnot(1, 2, 4, ku.data(), static_cast<int>(kv.size()), kv.data(), 2, ncpv, cp.data(), 2, ncpv,
                            wgt.data(), out);
    }
    if (st == 0) {
        st = cagdTranGlBsf(origin, axes, out);
    }
    if (st == 0) {
        *done = 1;
    }
    return st;
}

} // namespace

int cagdCrePartialCylinderFrame(const double* origin, const double* axes, double radius, const double* angles,
                                const double* heights, int* done, Bsf* out) {
    dbgSnapStart(18013, "cagdCrePartialCylinder");
    const int st = makePiece(origin, axes, false, radius, 0.0, angles, heights, done, out);
    dbgSnapEnd();
    return st;
}

int cagdCrePartialConeFrame(const double* origin, const double* axes, double halfAngle, const double* angles,
                            const double* heights, int* done, Bsf* out) {
    dbgSnapStart(18014, "cagdCrePartialCone");
    int st = 10;
    *done = 0;
    if (halfAngle > 0.0 && halfAngle < 90.0) {
        st = makePiece(origin, axes, true, 0.0, std::tan(halfAngle * kDeg), angles, heights, done, out);
    } else {
        cagdInitBsf(out);
    }
    dbgSnapEnd();
    return st;
}

namespace {

void frameRows(const PrimShape& s, double* axes) {
    for (int k = 0; k < 3; ++k) {
        axes[k] = s.axis0[k];
        axes[3 + k] = s.axis1[k];
        axes[6 + k] = s.axis2[k];
    }
}

} // namespace

int cagdCrePartialCylinder(const PrimShape& cyl, const double* angles, const double* heights, int* done, Bsf* out) {
    double axes[9];
    frameRows(cyl, axes);
    return cagdCrePartialCylinderFrame(cyl.origin, axes, cyl.radius, angles, heights, done, out);
}

int cagdCrePartialCone(const PrimShape& cone, const double* angles, const double* heights, int* done, Bsf* out) {
    double axes[9];
    frameRows(cone, axes);
    return cagdCrePartialConeFrame(cone.origin, axes, cone.halfangle, angles, heights, done, out);
}
