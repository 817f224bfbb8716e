#include "kernel/PolySet.h"

#include "kernel/MathLib.h"
#include "meshprep/MeshWalk.h"
#include "meshprep/SharpEdge.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

int polyGetPolySetVrtx(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys, std::int32_t cap,
                       std::int32_t* count, std::int32_t* vrtx) {
    *count = 0;
    WalkStep st[16];
    if (static_cast<std::int64_t>(cap) >= 3LL * npoly) {
        std::int32_t filled = 0;
        for (std::int32_t i = 0; i < npoly; ++i) {
            const std::int32_t p = polys[i];
            if (p <= 0 || p >= mesh.numlp || mesh.lplist[p].flag == 0) {
                continue;
            }
            std::int32_t n = 0;
            if (meshWalkPolygon(mesh, p, 16, st, &n) != 0) {
                continue;
            }
            if (filled + n > cap) {
                return 1;
            }
            for (std::int32_t k = 0; k < n; ++k) {
                vrtx[filled++] = st[k].start;
            }
        }
        mathHeapSortInt(filled, vrtx);
        std::int32_t distinct = 0;
        for (std::int32_t i = 0; i < filled; ++i) {
            if (distinct == 0 || vrtx[distinct - 1] != vrtx[i]) {
                vrtx[distinct++] = vrtx[i];
            }
        }
        *count = distinct;
        return 0;
    }
    std::vector<std::uint8_t> flag(mesh.numvx > 0 ? mesh.numvx : 1, 0);
    for (std::int32_t i = 0; i < npoly; ++i) {
        const std::int32_t p = polys[i];
        if (p < 0 || p >= mesh.numlp) {
            continue;
        }
        std::int32_t n = 0;
        if (meshWalkPolygon(mesh, p, 16, st, &n) != 0) {
            continue;
        }
        for (std::int32_t k = 0; k < n; ++k) {
            flag[st[k].start] = 1;
        }
    }
    std::int32_t filled = 0;
    for (std::int32_t v = 0; v < mesh.numvx; ++v) {
        if (flag[v] == 0) {
            continue;
        }
        if (filled >= cap) {
            return 1;
        }
        vrtx[filled++] = v;
    }
    *count = filled;
    return 0;
}

int polyMarkPolyVrtxEdge(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys, std::uint8_t* vflags,
                         std::uint8_t* eflags) {
    if (mesh.numvx > 0) {
        std::memset(vflags, 0, static_cast<std::size_t>(mesh.numvx));
    }
    if (mesh.numed > 0) {
        std::memset(eflags, 0, static_cast<std::size_t>(mesh.numed));
    }
    WalkStep st[16];
    for (std::int32_t i = 0; i < npoly; ++i) {
        std::int32_t n = 0;
        if (meshWalkPolygon(mesh, polys[i], 16, st, &n) != 0) {
            return 0;
        }
        for (std::int32_t k = 0; k < n; ++k) {
            vflags[st[k].start] = 1;
            eflags[st[k].edge] = 1;
        }
    }
    return 0;
}

int polyCalcPolyCenter(const MeshData& mesh, std::int32_t lp, std::int32_t* nvrtx, double* center) {
    center[0] = center[1] = center[2] = 0.0;
    WalkStep st[16];
    std::int32_t n = 0;
    const int ws = meshWalkPolygon(mesh, lp, 16, st, &n);
    *nvrtx = n;
    for (std::int32_t k = 0; k < n; ++k) {
        const MeshVrtx& v = mesh.vxlist[st[k].start];
        center[0] += v.x;
        center[1] += v.y;
        center[2] += v.z;
    }
    if (n > 0) {
        for (int a = 0; a < 3; ++a) {
            center[a] /= n;
        }
    }
    return ws;
}

int polyCalcLabelNormArea(const MeshData& mesh, std::int32_t label, const std::int32_t* labels, double* area,
                          double* normal) {
    *area = 0.0;
    normal[0] = normal[1] = normal[2] = 0.0;
    if (mesh.numlp <= 1) {
        return 1;
    }
    WalkStep st[16];
    double total = 0.0;
    double s[3] = {0, 0, 0};
    bool any = false;
    for (std::int32_t i = 1; i < mesh.numlp; ++i) {
        if (mesh.lplist[i].flag == 0 || labels[i] != label) {
            continue;
        }
        std::int32_t n = 0;
        const int ws = meshWalkPolygon(mesh, i, 16, st, &n);
        if (ws != 0) {
            return ws;
        }
        if (n != 3) {
            continue;  // only triangles carry weight here
        }
        double p[9];
        for (int k = 0; k < 3; ++k) {
            const MeshVrtx& v = mesh.vxlist[st[k].start];
            p[3 * k] = v.x;
            p[3 * k + 1] = v.y;
            p[3 * k + 2] = v.z;
        }
        double c[3], u[3], a = 0;
        pntsCalcLoopNorm(3, p, c, u, &a);
        const double w = std::fabs(a);
        for (int k = 0; k < 3; ++k) {
            s[k] += w * u[k];
        }
        total += w;
        any = true;
    }
    if (!any) {
        return 1;
    }
    mathNormVec(s);
    normal[0] = s[0];
    normal[1] = s[1];
    normal[2] = s[2];
    *area = total;
    return 0;
}

int polyCalcLoopArea(const MeshData& mesh, std::int32_t n, const std::int32_t* vrtx, double* area, double* normal) {
    *area = 0.0;
    normal[0] = normal[1] = normal[2] = 0.0;
    if (n < 1) {
        return 1;
    }
    double c[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < n; ++i) {
        const MeshVrtx& v = mesh.vxlist[vrtx[i]];
        c[0] += v.x;
        c[1] += v.y;
        c[2] += v.z;
    }
    for (double& x : c) {
        x /= n;
    }
    double s[3] = {0, 0, 0};
    double sumLen = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        const MeshVrtx& p = mesh.vxlist[vrtx[j == 0 ? n - 1 : j - 1]];
        const MeshVrtx& q = mesh.vxlist[vrtx[j]];
        const double a[3] = {p.x - c[0], p.y - c[1], p.z - c[2]};
        const double b[3] = {q.x - c[0], q.y - c[1], q.z - c[2]};
        const double t[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        for (int k = 0; k < 3; ++k) {
            s[k] += t[k];
        }
        const double sq = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
        sumLen += sq > 1e-100 ? std::sqrt(sq) : 0.0;
    }
    mathNormVec(s);
    normal[0] = s[0];
    normal[1] = s[1];
    normal[2] = s[2];
    *area = 0.5 * sumLen;
    return 0;
}

int polyFreEdgeChain(EdgeChain* chain) {
    std::free(chain->edge);
    std::free(chain->vrtx);
    *chain = EdgeChain{};
    return 0;
}

int polyOrderEdgeChain(const MeshData& mesh, std::int32_t nedge, const std::int32_t* edges, EdgeChain* chain) {
    *chain = EdgeChain{};
    if (nedge < 2) {
        return 1;
    }
    for (std::int32_t k = 0; k < nedge; ++k) {
        if (edges[k] < 0 || edges[k] >= mesh.numed) {
            return 1;
        }
    }
    chain->edge = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * nedge));
    chain->vrtx = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * (nedge + 1)));
    if (chain->edge == nullptr || chain->vrtx == nullptr) {
        polyFreEdgeChain(chain);
        return 4;
    }
    std::memcpy(chain->edge, edges, sizeof(std::int32_t) * nedge);
    const MeshEdge& e0 = mesh.edlist[edges[0]];
    const MeshEdge& e1 = mesh.edlist[edges[1]];
    std::int32_t g = 0;
    if (e0.vx1 == e1.vx1 || e0.vx1 == e1.vx0) {
        g = e0.vx0;
    } else if (e0.vx0 == e1.vx1 || e0.vx0 == e1.vx0) {
        g = e0.vx1;
    } else {
        return 2;
    }
    for (std::int32_t k = 0; k < nedge; ++k) {
        const MeshEdge& e = mesh.edlist[edges[k]];
        if (g == e.vx0) {
            chain->vrtx[k] = g;
            g = e.vx1;
        } else if (g == e.vx1) {
            chain->vrtx[k] = g;
            g = e.vx0;
        } else {
            return 3;
        }
    }
    const MeshEdge& last = mesh.edlist[edges[nedge - 1]];
    chain->close = (e0.vx0 == last.vx0 || e0.vx0 == last.vx1 || e0.vx1 == last.vx0 || e0.vx1 == last.vx1) ? 1 : 0;
    chain->nedge = nedge;
    chain->vrtx[nedge] = g;
    chain->nvrtx = nedge + 1;
    return 0;
}

int polySumLineValue(const EdgeChain& chain, const float* values, double* sum) {
    double s = 0.0;
    for (std::int32_t k = 0; k < chain.nedge; ++k) {
        s += static_cast<double>(values[chain.edge[k]]);
    }
    *sum = s;
    return 0;
}
