#include "kernel/PrimFit.h"

#include "driver/EngineMath.h"
#include "kernel/EigenSolver.h"
#include "kernel/MathLib.h"
#include "kernel/PrimFitCommon.h"
#include "kernel/TraceFrame.h"

#include <cmath>
#include <vector>

using namespace primfit;

namespace {

void clearPlane(PrimShape* s) {
    *s = PrimShape{};
}

// Axial range, full flag and unwrapped angle range about the frame's axis.
int mapAboutAxis(int n, const double* pnts, const double* origin, const double* axis, const double* from,
                 const double* to, double* hrange, int* full, double* arange) {
    std::vector<double> ang(n > 0 ? static_cast<std::size_t>(n) : 0);
    double hmin = 1e100;
    double hmax = -1e100;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        const double h = dot3(d, axis);
        hmin = h < hmin ? h : hmin;
        hmax = h > hmax ? h : hmax;
        ang[static_cast<std::size_t>(i)] = angleAbout(d, from, to);
    }
    hrange[0] = hmin;
    hrange[1] = hmax;
    double s = 0.0;
    double m0 = 0.0;
    double m1 = 0.0;
    const int st = pntsCalcAngleRange(n, ang.data(), &s, &m0, &m1);
    arange[0] = m0 + s;
    arange[1] = m1 + s;
    *full = m1 - m0 > 324.0 ? 1 : 0;
    return st;
}

} // namespace

int pntsDefPlane(int n, const double* pnts, const double* nrms, int* defined, PrimShape* plane) {
    TraceFrame frame(29201, "pntsDefPlane");
    *defined = 0;
    if (n < 1) {
        return 1;
    }
    double c[3];
    double ax[9];
    const int st = mathPrincipalAxis(n, pnts, c, ax);
    if (st != 0) {
        return st;
    }
    double s[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            s[a] += nrms[3 * i + a];
        }
    }
    unit3(s);
    double nv[3] = {ax[6], ax[7], ax[8]};
    if (dot3(nv, s) < 0.0) {
        nv[0] = -nv[0];
        nv[1] = -nv[1];
        nv[2] = -nv[2];
    }
    double y[3];
    cross3(nv, ax, y);
    unit3(y);
    double x[3];
    cross3(y, nv, x);
    unit3(x);
    clearPlane(plane);
    for (int a = 0; a < 3; ++a) {
        plane->axis0[a] = x[a];
        plane->axis1[a] = y[a];
        plane->axis2[a] = nv[a];
        plane->origin[a] = c[a];
    }
    *defined = 1;
    return 0;
}

int pntsMapLocalPlane(int n, const double* pnts, const double* origin, const PrimShape& frame,
                      double* urange, double* vrange) {
    TraceFrame trace(21027, "pntsMapLocalPlane");
    urange[0] = vrange[0] = 1e100;
    urange[1] = vrange[1] = -1e100;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        const double u = dot3(d, frame.axis0);
        const double v = dot3(d, frame.axis1);
        urange[0] = u < urange[0] ? u : urange[0];
        urange[1] = u > urange[1] ? u : urange[1];
        vrange[0] = v < vrange[0] ? v : vrange[0];
        vrange[1] = v > vrange[1] ? v : vrange[1];
    }
    return 0;
}

int pntsEvalPlane2(int n, const double* pnts, const double* nrms, const PrimShape& plane, double* out) {
    TraceFrame trace(29401, "pntsEvalPlane2");
    out[0] = out[1] = 0.0;
    if (n < 1) {
        return 1;
    }
    double sd = 0.0;
    double sa = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        const double d[3] = {p[0] - plane.origin[0], p[1] - plane.origin[1], p[2] - plane.origin[2]};
        sd += std::fabs(dot3(d, plane.axis2));
        sa += normalAngle(plane.axis2, nrms + 3 * i);
    }
    out[0] = sd / n;
    out[1] = sa / n;
    return 0;
}

int pntsGenTrans(int n, const double* nrms, double* frame) {
    TraceFrame trace(20231, "pntsGenTrans");
    double m[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    double s[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const double* v = nrms + 3 * i;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[3 * r + c] += v[r] * v[c];
            }
            s[r] += v[r];
        }
    }
    double val[3];
    int st = mathEgnEq3(m, val, frame);
    if (st != 0) {
        return st;
    }
    st = mathSortEgnVec(val, frame);
    if (st != 0) {
        return st;
    }
    unit3(s);
    double* e0 = frame;
    double* e1 = frame + 3;
    const double* e2 = frame + 6;
    if (dot3(s, e0) < 0.0) {
        e0[0] = -e0[0];
        e0[1] = -e0[1];
        e0[2] = -e0[2];
    }
    cross3(e2, e0, e1);
    mathNormVec(e1);
    return 0;
}

int pntsDefCylinder(int n, const double* pnts, const double* nrms, int* defined, PrimShape* cyl) {
    TraceFrame trace(23027, "pntsDefCylinder");
    *defined = 0;
    dbgSnapPntArray("xyz=", pnts, n);
    dbgSnapPntArray("norm=", nrms, n);
    if (n < 1) {
        return 1;
    }
    double e[9];
    int st = pntsGenTrans(n, nrms, e);
    if (st != 0) {
        return st;
    }
    const double* e0 = e;
    const double* e1 = e + 3;
    const double* e2 = e + 6;
    for (int a = 0; a < 3; ++a) {
        cyl->axis0[a] = e2[a];
        cyl->axis1[a] = e1[a];
        cyl->axis2[a] = e0[a];
    }
    double c[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            c[a] += pnts[3 * i + a];
        }
    }
    for (int a = 0; a < 3; ++a) {
        c[a] /= n;
    }
    std::vector<double> flat(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        flat[2 * static_cast<std::size_t>(i)] = dot3(d, e0);
        flat[2 * static_cast<std::size_t>(i) + 1] = dot3(d, e1);
    }
    int circle = 0;
    double r = 0.0;
    double cc[2] = {0.0, 0.0};
    double coef[4];
    st = pntsDefCircle(n, flat.data(), &circle, &r, cc, coef);
    if (st != 0) {
        return st;
    }
    if (circle == 0) {
        cyl->radius = 0.0;
        for (int a = 0; a < 3; ++a) {
            cyl->origin[a] = c[a];
        }
        return 0;
    }
    *defined = 1;
    cyl->radius = r;
    for (int a = 0; a < 3; ++a) {
        cyl->origin[a] = c[a] + cc[0] * e0[a] + cc[1] * e1[a];
    }
    return 0;
}

int pntsMapCylinder(int n, const double* pnts, PrimShape* cyl) {
    TraceFrame trace(23027, "pntsMapCylinder");
    double h[2];
    double a[2];
    int full = 0;
    const int st = mapAboutAxis(n, pnts, cyl->origin, cyl->axis0, cyl->axis1, cyl->axis2, h, &full, a);
    cyl->hmin = h[0];
    cyl->hmax = h[1];
    cyl->amin = a[0];
    cyl->amax = a[1];
    cyl->full = full;
    return st;
}

int pntsEvalCylinder2(int n, const double* pnts, const double* nrms, const PrimShape& cyl, double* out) {
    TraceFrame trace(23027, "pntsEvalCylinder2");
    out[0] = out[1] = 0.0;
    if (n < 1) {
        return 1;
    }
    double sd = 0.0;
    double sa = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        const double d[3] = {p[0] - cyl.origin[0], p[1] - cyl.origin[1], p[2] - cyl.origin[2]};
        const double l = dot3(d, cyl.axis0);
        double q[3] = {d[0] - l * cyl.axis0[0], d[1] - l * cyl.axis0[1], d[2] - l * cyl.axis0[2]};
        const double q2 = dot3(q, q);
        const double len = q2 <= kTiny ? 0.0 : std::sqrt(q2);
        sd += std::fabs(len - cyl.radius);
        unit3(q);
        sa += normalAngle(q, nrms + 3 * i);
    }
    out[0] = sd / n;
    out[1] = sa / n;
    return 0;
}

int pntsMapLocalCylinder(int n, const double* pnts, const double* origin, const double* frame,
                         double* hrange, int* full, double* arange) {
    TraceFrame trace(21029, "pntsMapLocalCylinder");
    return mapAboutAxis(n, pnts, origin, frame, frame + 3, frame + 6, hrange, full, arange);
}

int pntsMapLocalCone(int n, const double* pnts, const double* origin, const double* frame,
                     double* hrange, int* full, double* arange) {
    TraceFrame trace(21028, "pntsMapLocalCone");
    return mapAboutAxis(n, pnts, origin, frame, frame + 3, frame + 6, hrange, full, arange);
}

int pntsCalcAngleRange(int n, const double* angles, double* shift, double* amin, double* amax) {
    double best = 1e100;
    *shift = *amin = *amax = 0.0;
    for (int k = 0; k < 12; ++k) {
        const double t = 30.0 * k;
        double m0 = 1e100;
        double m1 = -1e100;
        for (int i = 0; i < n; ++i) {
            double a = angles[i] + t;
            if (a > 360.0) {
                a -= 360.0;
            }
            m0 = a < m0 ? a : m0;
            m1 = a > m1 ? a : m1;
        }
        if (best - 1e-10 > m1 - m0) {
            *shift = -t;
            *amin = m0;
            *amax = m1;
            best = m1 - m0;
        }
    }
    return 0;
}
