#include "kernel/PrimFit.h"

#include "kernel/EigenSolver.h"
#include "kernel/MathLib.h"
#include "kernel/PrimFitCommon.h"
#include "kernel/TraceFrame.h"

#include <cmath>
#include <vector>

using namespace primfit;

namespace {

constexpr double kFarRadius = 1e10;

void principal2d(int n, const double* p, int step, double* c, double* frame) {
    c[0] = c[1] = 0.0;
    int used = 0;
    for (int i = 0; i < n; i += step) {
        c[0] += p[2 * i];
        c[1] += p[2 * i + 1];
        ++used;
    }
    if (used > 0) {
        c[0] /= used;
        c[1] /= used;
    }
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < n; i += step) {
        const double dx = p[2 * i] - c[0];
        const double dy = p[2 * i + 1] - c[1];
        s[0] += dx * dx;
        s[1] += dx * dy;
        s[3] += dy * dy;
    }
    s[2] = s[1];
    double val[2];
    if (mathEgnEq2(s, val, frame) == 0) {
        mathSortEgnVec2(val, frame);
    }
}

} // namespace

int pntsDefCircle(int n, const double* pnts2d, int* defined, double* radius, double* centre,
                  double* coef) {
    TraceFrame trace(26710, "pntsDefCircle");
    *defined = 0;
    *radius = 0.0;
    centre[0] = centre[1] = 0.0;
    coef[0] = coef[1] = coef[2] = coef[3] = 0.0;
    if (n < 1) {
        return 1;
    }
    double sz = 0, sx = 0, sy = 0, sxz = 0, sxx = 0, sxy = 0, syz = 0, syy = 0, szz = 0;
    for (int i = 0; i < n; ++i) {
        const double x = pnts2d[2 * i];
        const double y = pnts2d[2 * i + 1];
        const double z = x * x + y * y;
        sz += z;
        sx += x;
        sy += y;
        sxz += x * z;
        sxx += x * x;
        sxy += x * y;
        syz += y * z;
        syy += y * y;
        szz += z * z;
    }
    const double rows[4][4] = {{-0.5 * sz, -0.5 * sx, -0.5 * sy, -0.5 * n},
                               {sxz, sxx, sxy, sx},
                               {syz, sxy, syy, sy},
                               {-0.5 * szz, -0.5 * sxz, -0.5 * syz, -0.5 * sz}};
    double p[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            p[i + 4 * j] = rows[i][j];
        }
    }
    dbgSnapDblArray("mat=", p, 16);
    int count = 0;
    double val = 0.0;
    double a[4] = {0.0, 0.0, 0.0, 0.0};
    const int st = mathEgnGenEq(4, p, &count, &val, a);
    if (st != 0) {
        return st;
    }
    dbgSnapInt("numegn=", count);
    dbgSnapDblArray("egn=", &val, count);
    dbgSnapDblArray("evec=", a, 4);
    if (count != 1) {
        return 0;
    }
    // A non-positive scale quantity belongs to no real circle: report none
    // rather than a NaN radius.
    if (!prattScale(4, a, coef)) {
        return 0;
    }
    const double A = coef[0];
    const double B = coef[1];
    const double C = coef[2];
    const double D = coef[3];
    if (std::fabs(A) > 1e-10) {
        *radius = std::sqrt((B * B + C * C - 4.0 * A * D) / (4.0 * A * A));
        centre[0] = -B / (2.0 * A);
        centre[1] = -C / (2.0 * A);
    } else {
        double m[2];
        double f[4];
        mathPrincipalAxis2dAll(n, pnts2d, m, f);
        *radius = kFarRadius;
        centre[0] = m[0] + kFarRadius * f[2];
        centre[1] = m[1] + kFarRadius * f[3];
    }
    *defined = 1;
    return 0;
}

int pntsDefSphere(int n, const double* pnts, const double* nrms, int* defined, PrimShape* sph) {
    TraceFrame trace(26715, "pntsDefSphere");
    *defined = 0;
    if (n < 1) {
        return 1;
    }
    double m[5][5] = {};
    for (int i = 0; i < n; ++i) {
        const double* q = pnts + 3 * i;
        const double w[5] = {dot3(q, q), q[0], q[1], q[2], 1.0};
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                m[r][c] += w[r] * w[c];
            }
        }
    }
    // P = N^-1 M: rows 1..3 of M as they are, rows 0 and 4 exchanged and halved.
    double p[25];
    for (int j = 0; j < 5; ++j) {
        p[0 + 5 * j] = -0.5 * m[4][j];
        p[4 + 5 * j] = -0.5 * m[0][j];
        for (int i = 1; i < 4; ++i) {
            p[i + 5 * j] = m[i][j];
        }
    }
    int count = 0;
    double val = 0.0;
    double a[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    int st = mathEgnGenEq(5, p, &count, &val, a);
    if (st != 0 || count != 1) {
        return st;
    }
    double e[5];
    if (!prattScale(5, a, e)) {
        return 0;
    }
    double centre[3];
    double r = 0.0;
    if (std::fabs(e[0]) > 1e-10) {
        r = std::sqrt((e[1] * e[1] + e[2] * e[2] + e[3] * e[3] - 4.0 * e[0] * e[4]) / (4.0 * e[0] * e[0]));
        for (int k = 0; k < 3; ++k) {
            centre[k] = -e[k + 1] / (2.0 * e[0]);
        }
    } else {
        double c[3];
        double ax[9];
        mathPrincipalAxis(n, pnts, c, ax);
        r = kFarRadius;
        for (int k = 0; k < 3; ++k) {
            centre[k] = c[k] + kFarRadius * ax[6 + k];
        }
    }
    double frame[9];
    st = pntsCalcSphereProp(n, pnts, nrms, frame);
    if (st != 0) {
        return st;
    }
    for (int k = 0; k < 3; ++k) {
        sph->axis0[k] = frame[k];
        sph->axis1[k] = frame[3 + k];
        sph->axis2[k] = frame[6 + k];
        sph->origin[k] = centre[k];
    }
    sph->radius = r;
    *defined = 1;
    return 0;
}

int pntsCalcSphereProp(int n, const double* pnts, const double* nrms, double* frame) {
    TraceFrame trace(26729, "pntsCalcSphereProp");
    if (n < 1) {
        return 1;
    }
    double* x = frame;
    double* y = frame + 3;
    double* z = frame + 6;
    z[0] = z[1] = z[2] = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            z[k] += nrms[3 * i + k];
        }
    }
    unit3(z);
    double c[3];
    double ax[9];
    mathPrincipalAxis(n, pnts, c, ax);
    cross3(z, ax, y);
    mathNormVec(y);
    cross3(y, z, x);
    mathNormVec(x);
    return 0;
}

int pntsMapSphere(int n, const double* pnts, PrimShape* sph) {
    TraceFrame trace(23027, "pntsMapSphere");
    std::vector<double> ang(n > 0 ? static_cast<std::size_t>(n) : 0);
    double pmin = 1e100;
    double pmax = -1e100;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        double d[3] = {p[0] - sph->origin[0], p[1] - sph->origin[1], p[2] - sph->origin[2]};
        ang[static_cast<std::size_t>(i)] = angleAbout(d, sph->axis0, sph->axis1);
        unit3(d);
        // Clamped: rounding may push the cosine just past 1 at a pole.
        const double polar = acosDeg(dot3(sph->axis2, d));
        pmin = polar < pmin ? polar : pmin;
        pmax = polar > pmax ? polar : pmax;
    }
    double s = 0.0;
    double m0 = 0.0;
    double m1 = 0.0;
    const int st = pntsCalcAngleRange(n, ang.data(), &s, &m0, &m1);
    sph->amin = m0 + s;
    sph->amax = m1 + s;
    sph->full = m1 - m0 > 324.0 ? 1 : 0;
    sph->pmin = pmin;
    sph->pmax = pmax;
    return st;
}

int pntsEvalSphere2(int n, const double* pnts, const double* nrms, const PrimShape& sph, double* out) {
    TraceFrame trace(23027, "pntsEvalSphere2");
    out[0] = out[1] = 0.0;
    if (n < 1) {
        return 1;
    }
    double sd = 0.0;
    double sa = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        double u[3] = {p[0] - sph.origin[0], p[1] - sph.origin[1], p[2] - sph.origin[2]};
        const double l2 = dot3(u, u);
        const double len = l2 <= kTiny ? 0.0 : std::sqrt(l2);
        sd += std::fabs(len - sph.radius);
        unit3(u);
        sa += normalAngle(u, nrms + 3 * i);
    }
    out[0] = sd / n;
    out[1] = sa / n;
    return 0;
}

int mathPrincipalAxis2d(int n, const double* pnts2d, double* centroid, double* frame) {
    if (n < 1) {
        centroid[0] = centroid[1] = 0.0;
        frame[0] = frame[3] = 1.0;
        frame[1] = frame[2] = 0.0;
        return 1;
    }
    const int step = n <= 64 ? 1 : n / 64 + 1;
    principal2d(n, pnts2d, step, centroid, frame);
    return 0;
}

void mathPrincipalAxis2dAll(int n, const double* pnts2d, double* centroid, double* frame) {
    principal2d(n, pnts2d, 1, centroid, frame);
}

int mathEgnEq2(const double* mat, double* val, double* vec) {
    const double quarter = pi() / 4.0;
    const double diff = mat[3] - mat[0];
    double t = quarter;
    if (!(std::fabs(diff) < 1e-10)) {
        t = 0.5 * std::atan(2.0 * mat[2] / diff);
        t = t > quarter ? quarter : (t < -quarter ? -quarter : t);
    }
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double q1[2] = {c, -s};
    const double q2[2] = {s, c};
    auto form = [mat](const double* q) {
        return q[0] * (mat[0] * q[0] + mat[1] * q[1]) + q[1] * (mat[2] * q[0] + mat[3] * q[1]);
    };
    val[0] = form(q1);
    val[1] = form(q2);
    vec[0] = q1[0];
    vec[1] = q1[1];
    vec[2] = q2[0];
    vec[3] = q2[1];
    return 0;
}

int mathSortEgnVec2(double* val, double* vec) {
    if (!(std::fabs(val[0]) >= std::fabs(val[1]))) {
        const double t = val[0];
        val[0] = val[1];
        val[1] = t;
        for (int k = 0; k < 2; ++k) {
            const double v = vec[k];
            vec[k] = vec[2 + k];
            vec[2 + k] = v;
        }
    }
    if (vec[0] * vec[3] - vec[1] * vec[2] < 0.0) {
        vec[2] = -vec[2];
        vec[3] = -vec[3];
    }
    return 0;
}
