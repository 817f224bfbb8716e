// Small triangle-list fixtures (nine doubles per triangle, outward facing) and
// mesh checks shared by the mesh-preparation tests.
#pragma once

#include "meshprep/MeshData.h"
#include "meshprep/MeshWalk.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace meshfix {

using Tri = std::array<double, 9>;

inline void pushTri(std::vector<double>& out, const double* a, const double* b, const double* c) {
    out.insert(out.end(), a, a + 3);
    out.insert(out.end(), b, b + 3);
    out.insert(out.end(), c, c + 3);
}

// Axis-aligned cube [0, s]^3 as 12 outward triangles.
inline std::vector<double> cube(double s = 1.0) {
    const double p[8][3] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0},
                            {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<double> t;
    for (const auto& f : q) {
        pushTri(t, p[f[0]], p[f[1]], p[f[2]]);
        pushTri(t, p[f[0]], p[f[2]], p[f[3]]);
    }
    return t;
}

// Cube [0, s]^3 whose faces are n x n grids of squares, two triangles each.
inline std::vector<double> fineCube(int n, double s = 1.0) {
    std::vector<double> t;
    // each face: origin, two in-plane steps whose cross product points outward
    const double faces[6][9] = {{0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0},
                                {0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
                                {0, 0, 0, 0, 0, 1, 0, 1, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    const double h = s / n;
    for (const auto& f : faces) {
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                double q[4][3];
                const int di[4] = {0, 1, 1, 0};
                const int dj[4] = {0, 0, 1, 1};
                for (int k = 0; k < 4; ++k) {
                    for (int a = 0; a < 3; ++a) {
                        q[k][a] = s * f[a] + (i + di[k]) * h * f[3 + a] + (j + dj[k]) * h * f[6 + a];
                    }
                }
                pushTri(t, q[0], q[1], q[2]);
                pushTri(t, q[0], q[2], q[3]);
            }
        }
    }
    return t;
}

// Regular grid of n x n squares in z = 0, each split into two triangles.
inline std::vector<double> grid(int n, double h = 1.0) {
    std::vector<double> t;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double a[3] = {i * h, j * h, 0};
            const double b[3] = {(i + 1) * h, j * h, 0};
            const double c[3] = {(i + 1) * h, (j + 1) * h, 0};
            const double d[3] = {i * h, (j + 1) * h, 0};
            pushTri(t, a, b, c);
            pushTri(t, a, c, d);
        }
    }
    return t;
}

// UV sphere of radius r: nu segments around, nv rings (poles are fans).
inline std::vector<double> sphere(double r, int nu, int nv) {
    auto pt = [&](int i, int j, double* o) {
        const double th = M_PI * j / nv;
        const double ph = 2 * M_PI * (i % nu) / nu;
        o[0] = r * std::sin(th) * std::cos(ph);
        o[1] = r * std::sin(th) * std::sin(ph);
        o[2] = r * std::cos(th);
        if (j == 0 || j == nv) {
            o[0] = o[1] = 0;
        }
    };
    std::vector<double> t;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            double a[3], b[3], c[3], d[3];
            pt(i, j, a);
            pt(i, j + 1, b);
            pt(i + 1, j + 1, c);
            pt(i + 1, j, d);
            if (j != nv - 1) {
                pushTri(t, a, b, c);
            }
            if (j != 0) {
                pushTri(t, a, c, d);
            }
        }
    }
    return t;
}

// Torus of radii R > r with n x m quads split into triangles (every vertex valence 6).
inline std::vector<double> torus(double R, double r, int n, int m) {
    auto pt = [&](int i, int j, double* o) {
        const double u = 2 * M_PI * (i % n) / n;
        const double v = 2 * M_PI * (j % m) / m;
        o[0] = (R + r * std::cos(v)) * std::cos(u);
        o[1] = (R + r * std::cos(v)) * std::sin(u);
        o[2] = r * std::sin(v);
    };
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            double a[3], b[3], c[3], d[3];
            pt(i, j, a);
            pt(i + 1, j, b);
            pt(i + 1, j + 1, c);
            pt(i, j + 1, d);
            pushTri(t, a, b, c);
            pushTri(t, a, c, d);
        }
    }
    return t;
}

struct Counts {
    int polygons = 0;  // live real polygons
    int edges = 0;     // live edges
    int vertices = 0;  // live vertices
};

inline Counts liveCounts(const MeshData& m) {
    Counts c;
    for (int i = 1; i < m.numlp; ++i) {
        c.polygons += m.lplist[i].flag != 0;
    }
    for (int i = 0; i < m.numed; ++i) {
        c.edges += m.edlist[i].flag != 0;
    }
    for (int i = 0; i < m.numvx; ++i) {
        c.vertices += m.vxlist[i].flag != 0;
    }
    return c;
}

// Every live real polygon walks closed; every live vertex rotates closed
// around its polygons; the edge links agree with the polygon walks.
inline bool consistent(const MeshData& m) {
    std::vector<WalkStep> steps(256);
    for (int lp = 1; lp < m.numlp; ++lp) {
        if (m.lplist[lp].flag == 0) {
            continue;
        }
        std::int32_t n = 0;
        if (meshWalkPolygon(m, lp, 256, steps.data(), &n) != 0 || n < 3) {
            return false;
        }
        for (int k = 0; k < n; ++k) {
            const MeshEdge& e = m.edlist[steps[k].edge];
            if (e.flag == 0) {
                return false;
            }
            const bool fwd = steps[k].start == e.vx0;
            if ((fwd ? e.lp0 : e.lp1) != lp) {
                return false;
            }
        }
    }
    for (int v = 0; v < m.numvx; ++v) {
        if (m.vxlist[v].flag == 0) {
            continue;
        }
        const std::int32_t start = m.vxlist[v].ed;
        std::int32_t e = start;
        int steps2 = 0;
        do {
            std::int32_t poly = -1;
            std::int32_t next = -1;
            if (!meshRotateStep(m, v, e, &poly, &next) || poly < 0 || ++steps2 > 4096) {
                return false;
            }
            e = next;
        } while (e != start);
    }
    return true;
}

} // namespace meshfix
