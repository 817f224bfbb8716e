#include "bvh/NearestGeometry.h"

#include <cmath>

namespace Facetta::NearestGeometry {

namespace {

inline double dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
inline void sub(const double* u, const double* v, double* r) {
    r[0] = u[0] - v[0];
    r[1] = u[1] - v[1];
    r[2] = u[2] - v[2];
}
inline void copy(const double* u, double* r) {
    r[0] = u[0];
    r[1] = u[1];
    r[2] = u[2];
}
inline double squaredDistance(const double* u, const double* v) {
    double d[3];
    sub(u, v, d);
    return dot(d, d);
}

} // namespace

int nearestOnSegment(const double* a, const double* b, const double* q, double* out, double& distance) {
    double ab[3], aq[3];
    sub(b, a, ab);
    sub(q, a, aq);
    const double len2 = dot(ab, ab);
    const double t = len2 > 0.0 ? dot(aq, ab) / len2 : 0.0;
    int where = 0;
    if (t <= 0.0) {
        copy(a, out);
        where = 1;
    } else if (t >= 1.0) {
        copy(b, out);
        where = 2;
    } else {
        for (int i = 0; i < 3; ++i) out[i] = a[i] + t * ab[i];
    }
    distance = std::sqrt(squaredDistance(q, out));
    return where;
}

// Region classification over the Voronoi regions of the triangle's features.
double nearestOnTriangle(const double* a, const double* b, const double* c, const double* q, double* out,
                         int& position, int& corner, int& corner2) {
    double ab[3], ac[3], ap[3], bp[3], cp[3];
    sub(b, a, ab);
    sub(c, a, ac);
    sub(q, a, ap);
    corner2 = -1;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) {
        copy(a, out);
        position = 0;
        corner = 0;
        return squaredDistance(q, out);
    }
    sub(q, b, bp);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) {
        copy(b, out);
        position = 0;
        corner = 1;
        return squaredDistance(q, out);
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double v = d1 / (d1 - d3);
        for (int i = 0; i < 3; ++i) out[i] = a[i] + v * ab[i];
        position = 1;
        corner = 0;
        corner2 = 1;
        return squaredDistance(q, out);
    }
    sub(q, c, cp);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) {
        copy(c, out);
        position = 0;
        corner = 2;
        return squaredDistance(q, out);
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        for (int i = 0; i < 3; ++i) out[i] = a[i] + w * ac[i];
        position = 1;
        corner = 0;
        corner2 = 2;
        return squaredDistance(q, out);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        for (int i = 0; i < 3; ++i) out[i] = b[i] + w * (c[i] - b[i]);
        position = 1;
        corner = 1;
        corner2 = 2;
        return squaredDistance(q, out);
    }
    const double sum = va + vb + vc;
    if (!(std::fabs(sum) > 0.0)) {  // degenerate triangle: nearest of its sides
        double best = -1.0, pt[3], d;
        const double* ends[3][2] = {{a, b}, {b, c}, {c, a}};
        const int idx[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (int s = 0; s < 3; ++s) {
            const int w = nearestOnSegment(ends[s][0], ends[s][1], q, pt, d);
            if (best < 0.0 || d * d < best) {
                best = d * d;
                copy(pt, out);
                if (w == 0) {
                    position = 1;
                    corner = idx[s][0];
                    corner2 = idx[s][1];
                } else {
                    position = 0;
                    corner = idx[s][w - 1];
                    corner2 = -1;
                }
            }
        }
        return best;
    }
    const double denom = 1.0 / sum;
    const double v = vb * denom, w = vc * denom;
    for (int i = 0; i < 3; ++i) out[i] = a[i] + ab[i] * v + ac[i] * w;
    position = 2;
    corner = -1;
    return squaredDistance(q, out);
}

} // namespace Facetta::NearestGeometry
