#include "geometry/detail/ConicClassifier.h"

#include <algorithm>
#include <cmath>

namespace Vectora::detail {

namespace {

bool classifyCentral(double a, double c, double f, ConicCanonicalForm& out) {
    const double q = a * c;
    if (q > 0.0) {
        const double u = -f / a, w = -f / c;
        if (u < 0.0 || w < 0.0) return false;
        out.form = 0;
        out.p[0] = std::sqrt(u);
        out.p[1] = std::sqrt(w);
        return true;
    }
    if (f * a < 0.0 && f * c > 0.0) { // opening along x
        out.form = 1;
        out.p[0] = std::sqrt(-f / a);
        out.p[3] = std::sqrt(f / c);
        return true;
    }
    if (f * a > 0.0 && f * c < 0.0) { // opening along y
        out.form = 1;
        out.p[1] = std::sqrt(f / a);
        out.p[2] = std::sqrt(-f / c);
        return true;
    }
    return false;
}

} // namespace

bool ConicClassifier::classify(const double* k, ConicCanonicalForm& out) {
    out = ConicCanonicalForm{};
    const double A = k[0], B = k[1], C = k[2], D = k[3], E = k[4], F = k[5];
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(k[i])) return false;

    const double scale = std::max({std::abs(A), std::abs(B), std::abs(C)});
    if (scale == 0.0) return false; // not a conic
    const double q = A * C - B * B / 4.0;
    // An axis-aligned equation is classified by the exact sign; a mixed term
    // brings rounding into q, so a parabola is then recognised up to it.
    const bool parabolic = B == 0.0 ? q == 0.0 : std::abs(q) <= 1e-12 * scale * scale;

    // Principal axes; an axis-aligned conic is not turned.
    double cs = 1.0, sn = 0.0;
    if (B != 0.0) {
        const double theta = 0.5 * std::atan2(B, A - C);
        cs = std::cos(theta);
        sn = std::sin(theta);
    }
    const double a = A * cs * cs + B * cs * sn + C * sn * sn;
    const double c = A * sn * sn - B * cs * sn + C * cs * cs;
    const double d = D * cs + E * sn;
    const double e = -D * sn + E * cs;

    double sx = 0.0, sy = 0.0; // canonical origin in the turned frame
    if (!parabolic) {
        double f = F;
        if (d != 0.0 || e != 0.0) {
            sx = -d / (2.0 * a);
            sy = -e / (2.0 * c);
            f = F + (d * sx + e * sy) / 2.0;
        }
        if (!classifyCentral(a, c, f, out)) return false;
    } else {
        const double lin = 1e-14 * std::max(scale, std::max(std::abs(d), std::abs(e)));
        out.form = 2;
        if (std::abs(a) >= std::abs(c)) { // a x^2 + d x + e y + F = 0
            if (std::abs(e) <= lin) return false;
            sx = -d / (2.0 * a);
            const double f = F - d * d / (4.0 * a);
            sy = -f / e;
            out.p[0] = 1.0;
            out.p[3] = -a / e;
        } else { // c y^2 + d x + e y + F = 0
            if (std::abs(d) <= lin) return false;
            sy = -e / (2.0 * c);
            const double f = F - e * e / (4.0 * c);
            sx = -f / d;
            out.p[1] = -c / d;
            out.p[2] = 1.0;
        }
    }
    out.cosAngle = cs;
    out.sinAngle = sn;
    out.tx = cs * sx - sn * sy;
    out.ty = sn * sx + cs * sy;
    return true;
}

} // namespace Vectora::detail
