#include "kernel/MeshTrace.h"

#include "driver/SegObj.h"
#include "kernel/Evaluate.h"
#include "kernel/MathLib.h"
#include "kernel/Projection.h"
#include "kernel/TraceFrame.h"
#include "meshprep/MeshNeigh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr std::int32_t kRot = 256;

std::size_t sz(std::int32_t v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

// Polygons across the edges of lp in walk order; empty when the walk fails.
std::vector<std::int32_t> across(const MeshData& mesh, std::int32_t lp) {
    std::int32_t nb[16];
    std::int32_t ed[16];
    std::int32_t vx[16];
    std::int32_t n = 0;
    if (polyGetPolygonVrtx(mesh, lp, 16, &n, nb, ed, vx) != 0) {
        return {};
    }
    return std::vector<std::int32_t>(nb, nb + n);
}

void unitOrZero(double* v) {
    const double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (l2 <= 1e-100) {
        v[0] = v[1] = v[2] = 0.0;
        return;
    }
    const double l = std::sqrt(l2);
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
}

} // namespace

int polySeparatePolySet(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys, const EdgeChain& chain,
                        std::int32_t la, std::int32_t lb, std::int32_t* counta, std::int32_t* countb,
                        std::int32_t* labels) {
    TraceFrame trace(27160, "polySeparatePolySet");
    *counta = 0;
    *countb = 0;
    std::vector<std::int32_t> pos(sz(mesh.numlp), -1);
    for (std::int32_t i = 0; i < npoly; ++i) {
        if (polys[i] >= 1 && polys[i] < mesh.numlp) {
            pos[sz(polys[i])] = i;
            labels[polys[i]] = 0;
        }
    }
    std::vector<unsigned char> done(sz(npoly), 0);
    auto member = [&](std::int32_t lp) { return lp >= 1 && lp < mesh.numlp ? pos[sz(lp)] : -1; };
    auto seed = [&](std::int32_t lp, std::int32_t label) {
        const std::int32_t i = member(lp);
        if (i >= 0) {
            labels[lp] = label;
            done[sz(i)] = 1;
        }
    };
    for (std::int32_t k = 0; k < chain.nedge; ++k) {
        const std::int32_t e = chain.edge[k];
        if (k >= chain.nvrtx || e < 0 || e >= mesh.numed) {
            return 1;
        }
        const MeshEdge& ed = mesh.edlist[e];
        const std::int32_t v = chain.vrtx[k];
        if (v == ed.vx0) {
            seed(ed.lp0, la);
            seed(ed.lp1, lb);
        } else if (v == ed.vx1) {
            seed(ed.lp1, la);
            seed(ed.lp0, lb);
        } else {
            return 1;
        }
    }
    for (std::int32_t round = 0; round < npoly; ++round) {
        std::int32_t start = -1;
        std::int32_t label = 0;
        for (std::int32_t i = 0; i < npoly && start < 0; ++i) {
            if (member(polys[i]) != i || done[sz(i)] != 0) {
                continue;
            }
            for (const std::int32_t nb : across(mesh, polys[i])) {
                const std::int32_t j = member(nb);
                if (j >= 0 && done[sz(j)] != 0) {
                    start = i;
                    label = labels[nb];
                    break;
                }
            }
        }
        if (start < 0) {
            break;
        }
        std::vector<std::int32_t> frontier = {start};
        for (std::int32_t level = 0; level < npoly && !frontier.empty(); ++level) {
            std::vector<std::int32_t> next;
            for (const std::int32_t i : frontier) {
                if (done[sz(i)] != 0) {
                    continue;
                }
                done[sz(i)] = 1;
                labels[polys[i]] = label;
                for (const std::int32_t nb : across(mesh, polys[i])) {
                    const std::int32_t j = member(nb);
                    if (j >= 0 && done[sz(j)] == 0 && std::find(next.begin(), next.end(), j) == next.end()) {
                        next.push_back(j);
                    }
                }
            }
            frontier.swap(next);
        }
    }
    for (std::int32_t i = 0; i < npoly; ++i) {
        if (member(polys[i]) != i) {
            continue;
        }
        *counta += labels[polys[i]] == la ? 1 : 0;
        *countb += labels[polys[i]] == lb ? 1 : 0;
    }
    return 0;
}

int polyExtraPolylineOnCurve(const MeshData& mesh, const std::int32_t* ends, const std::uint8_t* vmask,
                             const std::uint8_t* emask, const Bcv& curve, double step, std::int32_t maxedge,
                             std::int32_t* count, std::int32_t* edges) {
    TraceFrame trace(27512, "polyExtraPolylineOnCurve");
    *count = 0;
    const std::int32_t v0 = ends[0];
    const std::int32_t v1 = ends[1];
    if (v0 < 0 || v0 >= mesh.numvx || v1 < 0 || v1 >= mesh.numvx || vmask[v0] == 0 || vmask[v1] == 0) {
        return 2;
    }
    if (maxedge <= 0) {
        return 0;
    }
    if (curve.brk == nullptr || curve.nsgm < 1) {
        return 3;
    }
    double t = curve.brk[0];
    const double t1 = curve.brk[curve.nsgm];
    const double h = 3.0 * step;
    std::vector<unsigned char> visited(sz(mesh.numvx), 0);
    std::vector<unsigned char> used(sz(mesh.numed), 0);
    visited[sz(v0)] = 1;
    std::vector<std::int32_t> path;
    std::int32_t v = v0;
    std::int32_t rp[kRot];
    std::int32_t re[kRot];
    std::int32_t rv[kRot];
    while (true) {
        double aim[3];
        int st = cagdEvalBcv(curve, std::min(t + h, t1), aim);
        if (st != 0) {
            return st;
        }
        std::int32_t n = 0;
        st = meshVertexRing(mesh, v, kRot, &n, rp, re, rv);
        if (st != 0) {
            return st;
        }
        std::int32_t pick = -1;
        double best = 0.0;
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t e = re[k];
            const std::int32_t far = rv[k];
            if (emask[e] == 0 || visited[sz(far)] != 0 || used[sz(e)] != 0) {
                continue;
            }
            if (far == v1) {
                pick = k;
                break;
            }
            const MeshVrtx& p = mesh.vxlist[far];
            const double dx = p.x - aim[0];
            const double dy = p.y - aim[1];
            const double dz = p.z - aim[2];
            const double d = dx * dx + dy * dy + dz * dz;
            if (pick < 0 || d < best) {
                pick = k;
                best = d;
            }
        }
        if (pick < 0) {
            return 1;
        }
        const std::int32_t far = rv[pick];
        visited[sz(far)] = 1;
        used[sz(re[pick])] = 1;
        path.push_back(re[pick]);
        const bool reached = far == v1;
        if (!reached) {
            const MeshVrtx& p = mesh.vxlist[far];
            const double q[3] = {p.x, p.y, p.z};
            double foot[3];
            st = cagdProjPntBcv(curve, q, &t, foot);
            if (st != 0) {
                return st;
            }
        }
        if (reached || static_cast<std::int32_t>(path.size()) >= maxedge) {
            std::copy(path.begin(), path.end(), edges);
            *count = static_cast<std::int32_t>(path.size());
            return 0;
        }
        v = far;
    }
}

int polyExtraShortPath(const MeshData& mesh, const float* weight, const std::int32_t* ends,
                       const std::uint8_t* vmask, const std::uint8_t* emask, std::int32_t capacity,
                       std::int32_t* count, std::int32_t* edges) {
    TraceFrame trace(26512, "polyExtraShortPath");
    const std::int32_t v0 = ends[0];
    const std::int32_t v1 = ends[1];
    if (v0 < 0 || v0 >= mesh.numvx || v1 < 0 || v1 >= mesh.numvx || vmask[v0] == 0 || vmask[v1] == 0) {
        return 1;
    }
    if (v0 == v1) {
        *count = 0;
        return 0;
    }
    std::vector<std::int32_t> node(sz(mesh.numvx), -1);
    std::int32_t nnode = 0;
    for (std::int32_t v = 0; v < mesh.numvx; ++v) {
        if (vmask[v] != 0) {
            node[sz(v)] = nnode++;
        }
    }
    std::vector<std::int32_t> arcs;
    std::vector<double> w;
    std::vector<std::int32_t> tag;
    for (std::int32_t e = 0; e < mesh.numed; ++e) {
        if (emask[e] == 0) {
            continue;
        }
        const MeshEdge& ed = mesh.edlist[e];
        if (ed.vx0 < 0 || ed.vx0 >= mesh.numvx || ed.vx1 < 0 || ed.vx1 >= mesh.numvx) {
            continue;
        }
        const std::int32_t a = node[sz(ed.vx0)];
        const std::int32_t b = node[sz(ed.vx1)];
        // An allowed edge to a vertex that is not allowed cannot be walked.
        if (a < 0 || b < 0) {
            continue;
        }
        arcs.insert(arcs.end(), {a, b, b, a});
        w.insert(w.end(), {static_cast<double>(weight[e]), static_cast<double>(weight[e])});
        tag.insert(tag.end(), {e, e});
    }
    std::vector<std::int32_t> pred(sz(nnode));
    std::vector<double> dist(sz(nnode));
    const int st = mathShortGraph(static_cast<int>(tag.size()), arcs.data(), w.data(), node[sz(v0)], nnode,
                                  pred.data(), dist.data());
    if (st != 0) {
        return st;
    }
    std::vector<std::int32_t> back;
    std::int32_t cur = node[sz(v1)];
    const std::int32_t goal = node[sz(v0)];
    while (cur != goal) {
        const std::int32_t a = pred[sz(cur)];
        if (a < 0 || arcs[2 * sz(a) + 1] != cur || static_cast<std::int32_t>(back.size()) > nnode) {
            return 2;
        }
        back.push_back(tag[sz(a)]);
        cur = arcs[2 * sz(a)];
    }
    if (static_cast<std::int32_t>(back.size()) > capacity) {
        return 3;
    }
    std::reverse(back.begin(), back.end());
    std::copy(back.begin(), back.end(), edges);
    *count = static_cast<std::int32_t>(back.size());
    return 0;
}

int polyFindCornerPnts(std::int32_t n, const MeshData& /*mesh*/, const std::int32_t* /*vids*/, const double* pnts,
                       std::int32_t count, double threshold, double /*unused*/, std::int32_t* nsplit,
                       std::int32_t* idx) {
    *nsplit = 0;
    if (n < 1) {
        return 0;
    }
    std::vector<int> list = {0, n - 1};
    const std::int32_t want = std::max(count, 0);
    const std::int32_t c = std::clamp(n / (want + 1), 1, 5);
    std::vector<unsigned char> excluded(sz(n), 0);
    for (std::int32_t j = 0; j < n; ++j) {
        if (j < c || j >= n - c) {
            excluded[sz(j)] = 1;
        }
    }
    for (std::int32_t round = 0; round < want; ++round) {
        double best = -1e10;
        std::int32_t e = -1;
        for (std::int32_t j = c; j < n - c; ++j) {
            if (excluded[sz(j)] != 0) {
                continue;
            }
            const double* p = pnts + 3 * j;
            double a[3] = {pnts[3 * (j - c)] - p[0], pnts[3 * (j - c) + 1] - p[1], pnts[3 * (j - c) + 2] - p[2]};
            double b[3] = {pnts[3 * (j + c)] - p[0], pnts[3 * (j + c) + 1] - p[1], pnts[3 * (j + c) + 2] - p[2]};
            unitOrZero(a);
            unitOrZero(b);
            const double m = 1.0 + a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
            if (m > best) {
                best = m;
                e = j;
            }
        }
        if (e < 0 || best < threshold) {
            break;
        }
        list.push_back(e);
        for (std::int32_t j = std::max(0, e - c); j < std::min(n, e + c); ++j) {
            excluded[sz(j)] = 1;
        }
    }
    mathHeapSortInt(static_cast<int>(list.size()), list.data());
    std::copy(list.begin(), list.end(), idx);
    *nsplit = static_cast<std::int32_t>(list.size());
    return 0;
}
