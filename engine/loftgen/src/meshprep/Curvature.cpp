#include "meshprep/Curvature.h"

#include "driver/TraceLog.h"
#include "kernel/EigenSolver.h"
#include "driver/EngineMath.h"
#include "kernel/MathLib.h"
#include "kernel/PolySet.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/MeshWalk.h"
#include "meshprep/SharpEdge.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

double dist3(const double* a, const double* b) {
    const double s = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

const double* pos(const MeshData& m, std::int32_t v) {
    return &m.vxlist[v].x;
}

// A list with a membership set and a fixed capacity.
struct CappedList {
    std::int32_t* out;
    std::int32_t n = 0;
    std::unordered_set<std::int32_t> seen;
    explicit CappedList(std::int32_t* o) : out(o) {}
    // 0 appended or present; 1 full
    int add(std::int32_t id) {
        if (seen.count(id) != 0) {
            return 0;
        }
        if (n >= kNearListCap) {
            return 1;
        }
        out[n++] = id;
        seen.insert(id);
        return 0;
    }
};

} // namespace

int polyGetNearPoly(const MeshData& m, std::int32_t v, std::int32_t levels, double r, std::int32_t* np,
                    std::int32_t* polys, std::int32_t* ne, std::int32_t* edges, std::int32_t* nv,
                    std::int32_t* verts) {
    CappedList P(polys), E(edges), V(verts);
    *np = *ne = *nv = 0;
    V.add(v);
    const double* c = pos(m, v);
    std::int32_t begin = 0;
    std::int32_t end = 1;
    std::vector<std::int32_t> ringP(256), ringE(256), ringV(256);
    int st = 0;
    for (std::int32_t level = 0; level < levels && st == 0; ++level) {
        for (std::int32_t i = begin; i < end && st == 0; ++i) {
            const std::int32_t u = V.out[i];
            if (dist3(pos(m, u), c) > r) {
                continue;
            }
            std::int32_t n = 0;
            if (meshVertexRing(m, u, 256, &n, ringP.data(), ringE.data(), ringV.data()) != 0) {
                continue;
            }
            for (std::int32_t k = 0; k < n && st == 0; ++k) {
                if (ringP[k] > 0 && P.add(ringP[k]) != 0) {
                    st = 1;
                } else if (E.add(ringE[k]) != 0) {
                    st = 2;
                } else if (V.add(ringV[k]) != 0) {
                    st = 3;
                }
            }
        }
        begin = end;
        end = V.n;
        if (begin == end) {
            break;
        }
    }
    *np = P.n;
    *ne = E.n;
    *nv = V.n;
    return st;
}

int polyLimitNearPoly(const MeshData& m, const std::uint8_t* flags, std::int32_t v, std::int32_t* np,
                      std::int32_t* polys, std::int32_t* ne, std::int32_t* edges) {
    bool anyFlag = false;
    for (std::int32_t k = 0; k < *ne; ++k) {
        anyFlag = anyFlag || flags[edges[k]] != 0;
    }
    if (!anyFlag) {
        return 0;
    }
    std::unordered_set<std::int32_t> marked(polys, polys + *np);
    std::vector<std::int32_t> ringP(256), ringE(256), ringV(256);
    std::int32_t n = 0;
    const int rs = meshVertexRing(m, v, 256, &n, ringP.data(), ringE.data(), ringV.data());
    if (rs != 0) {
        return rs == 2 ? 2 : 1;
    }
    std::vector<std::int32_t> list;
    std::unordered_set<std::int32_t> listed;
    for (std::int32_t k = 0; k < n; ++k) {
        if (marked.count(ringP[k]) != 0 && listed.insert(ringP[k]).second) {
            list.push_back(ringP[k]);
        }
    }
    std::size_t begin = 0;
    std::vector<WalkStep> st(256);
    for (int level = 0; level < 5; ++level) {
        const std::size_t end = list.size();
        for (std::size_t i = begin; i < end; ++i) {
            std::int32_t cnt = 0;
            if (meshWalkPolygon(m, list[i], 256, st.data(), &cnt) != 0) {
                continue;
            }
            for (std::int32_t k = 0; k < cnt; ++k) {
                const std::int32_t q = st[k].across;
                if (flags[st[k].edge] == 0 && marked.count(q) != 0 && listed.insert(q).second) {
                    if (list.size() >= static_cast<std::size_t>(kNearListCap)) {
                        return 1;
                    }
                    list.push_back(q);
                }
            }
        }
        if (list.size() == end) {
            break;
        }
        begin = end;
    }
    std::vector<std::int32_t> newEdges;
    std::unordered_set<std::int32_t> seenE;
    for (std::int32_t p : list) {
        std::int32_t cnt = 0;
        if (meshWalkPolygon(m, p, 256, st.data(), &cnt) != 0) {
            continue;
        }
        for (std::int32_t k = 0; k < cnt; ++k) {
            if (seenE.insert(st[k].edge).second) {
                if (newEdges.size() >= static_cast<std::size_t>(kNearListCap)) {
                    return 2;
                }
                newEdges.push_back(st[k].edge);
            }
        }
    }
    std::copy(list.begin(), list.end(), polys);
    *np = static_cast<std::int32_t>(list.size());
    std::copy(newEdges.begin(), newEdges.end(), edges);
    *ne = static_cast<std::int32_t>(newEdges.size());
    return 0;
}

int polyCalcPolyNormArea(const MeshData& m, std::int32_t lp, double* area, double* normal) {
    *area = 0.0;
    normal[0] = normal[1] = normal[2] = 0.0;
    if (m.lplist[lp].flag == 0) {
        return 0;
    }
    std::int32_t n = 0;
    return polyCalcPolyNorm(m, lp, 16, &n, area, normal);
}

int polyCalcEdgeLenInBall(const MeshData& m, std::int32_t e, const double* p, double r, double* len) {
    const MeshEdge& ed = m.edlist[e];
    const double L = dist3(pos(m, ed.vx0), pos(m, ed.vx1));
    const double d0 = dist3(p, pos(m, ed.vx0));
    const double d1 = dist3(p, pos(m, ed.vx1));
    const double D = std::fabs(d1 - d0);
    if (d0 <= r && d1 <= r) {
        *len = L;
    } else if (d0 <= r) {
        *len = D <= 1e-10 ? L : L * (r - d0) / D;
    } else if (d1 <= r) {
        *len = D <= 1e-10 ? L : L * (r - d1) / D;
    } else {
        *len = 0.0;
    }
    return 0;
}

int polyCalcPolyAreaInBall(const MeshData& m, std::int32_t lp, const double* p, double r, double* area) {
    *area = 0.0;
    WalkStep st[16];
    std::int32_t n = 0;
    const int ws = meshWalkPolygon(m, lp, 16, st, &n);
    if (ws != 0) {
        return ws;
    }
    if (n != 3) {
        return 1;
    }
    const double* q[3] = {pos(m, st[0].start), pos(m, st[1].start), pos(m, st[2].start)};
    bool keep[3] = {true, true, true};
    bool hasX[3] = {false, false, false};
    double x[3][3];
    for (int i = 0; i < 3; ++i) {
        const double* a = q[i];
        const double* b = q[(i + 1) % 3];
        const double h = dist3(p, a);
        const double k = dist3(p, b);
        const double D = std::fabs(k - h);
        if (D <= 1e-10) {
            continue;
        }
        if (h < r && r < k) {
            for (int c = 0; c < 3; ++c) {
                x[i][c] = a[c] + (b[c] - a[c]) * (r - h) / D;
            }
            hasX[i] = true;
            keep[(i + 1) % 3] = false;
        } else if (k < r && r < h) {
            for (int c = 0; c < 3; ++c) {
                x[i][c] = b[c] + (a[c] - b[c]) * (r - k) / D;
            }
            hasX[i] = true;
            keep[i] = false;
        }
    }
    std::vector<double> loop;
    for (int i = 0; i < 3; ++i) {
        if (keep[i]) {
            loop.insert(loop.end(), q[i], q[i] + 3);
        }
        if (hasX[i]) {
            loop.insert(loop.end(), x[i], x[i] + 3);
        }
    }
    const std::int32_t cnt = static_cast<std::int32_t>(loop.size() / 3);
    if (cnt < 3) {
        return 0;
    }
    double c[3], nrm[3];
    pntsCalcLoopNorm(cnt, loop.data(), c, nrm, area);
    return 0;
}

int polyCalcVrtxCurvature(const MeshData& m, const std::uint8_t* flags, std::int32_t v, double r, double* T) {
    std::fill(T, T + 9, 0.0);
    std::vector<std::int32_t> polys(kNearListCap), edges(kNearListCap), verts(kNearListCap);
    std::int32_t np = 0, ne = 0, nv = 0;
    int st = polyGetNearPoly(m, v, 5, r, &np, polys.data(), &ne, edges.data(), &nv, verts.data());
    if (st != 0) {
        return st;
    }
    st = polyLimitNearPoly(m, flags, v, &np, polys.data(), &ne, edges.data());
    if (st != 0) {
        return st;
    }
    const double* P = pos(m, v);
    double A = 0.0;
    for (std::int32_t k = 0; k < np; ++k) {
        double a = 0.0;
        if (polyCalcPolyAreaInBall(m, polys[k], P, r, &a) == 0) {
            A += a;
        }
    }
    for (std::int32_t k = 0; k < ne; ++k) {
        const MeshEdge& ed = m.edlist[edges[k]];
        if (ed.lp0 <= 0 || ed.lp1 <= 0) {
            continue;
        }
        double a0 = 0, a1 = 0, n0[3], n1[3], c0[3], c1[3];
        std::int32_t cnt = 0;
        if (polyCalcPolyNormArea(m, ed.lp0, &a0, n0) != 0 || polyCalcPolyNormArea(m, ed.lp1, &a1, n1) != 0 ||
            polyCalcPolyCenter(m, ed.lp0, &cnt, c0) != 0 || polyCalcPolyCenter(m, ed.lp1, &cnt, c1) != 0) {
            continue;
        }
        const double dot = n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2];
        const double beta = dot < 1.0 ? std::acos(std::max(-1.0, dot)) : 0.0;
        const double s = a1 > a0 ? (c0[0] - c1[0]) * n1[0] + (c0[1] - c1[1]) * n1[1] + (c0[2] - c1[2]) * n1[2]
                                 : (c1[0] - c0[0]) * n0[0] + (c1[1] - c0[1]) * n0[1] + (c1[2] - c0[2]) * n0[2];
        const double angle = s > 0 ? -beta : beta;
        double l = 0.0;
        polyCalcEdgeLenInBall(m, edges[k], P, r, &l);
        double u[3] = {pos(m, ed.vx1)[0] - pos(m, ed.vx0)[0], pos(m, ed.vx1)[1] - pos(m, ed.vx0)[1],
                       pos(m, ed.vx1)[2] - pos(m, ed.vx0)[2]};
        if (mathNormVec(u) != 0) {
            u[0] = u[1] = u[2] = 0.0;
        }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                T[3 * i + j] += l * angle * u[i] * u[j];
            }
        }
    }
    // no area inside the ball: the tensor stays zero and the caller drops it
    if (A > 0.0) {
        for (int i = 0; i < 9; ++i) {
            T[i] /= A;
        }
    } else {
        std::fill(T, T + 9, 0.0);
    }
    return st;
}

int poly2CalcCurvatureVrtxProp(const MeshData& m, const std::uint8_t* flags, double radius, std::uint8_t* vflag,
                               float* kpair, float* dir1, float* dir2) {
    dbgSnapStart(29119, "poly2CalcCurvatureVrtxProp");
    const std::int32_t nv = m.numvx;
    std::fill(vflag, vflag + nv, 0);
    std::fill(kpair, kpair + 2 * static_cast<std::size_t>(nv), 0.0f);
    std::fill(dir1, dir1 + 3 * static_cast<std::size_t>(nv), 0.0f);
    std::fill(dir2, dir2 + 3 * static_cast<std::size_t>(nv), 0.0f);
    std::vector<std::uint8_t> onSharp(nv > 0 ? nv : 1, 0);
    for (std::int32_t e = 0; e < m.numed; ++e) {
        if (m.edlist[e].flag != 0 && flags[e] != 0) {
            onSharp[m.edlist[e].vx0] = onSharp[m.edlist[e].vx1] = 1;
        }
    }
    for (std::int32_t i = 0; i < nv; ++i) {
        if (m.vxlist[i].flag == 0 || onSharp[i]) {
            continue;
        }
        double T[9];
        if (polyCalcVrtxCurvature(m, flags, i, radius, T) != 0) {
            continue;
        }
        const double det = T[0] * (T[4] * T[8] - T[5] * T[7]) - T[1] * (T[3] * T[8] - T[5] * T[6]) +
                           T[2] * (T[3] * T[7] - T[4] * T[6]);
        if (std::fabs(det) < 1e-30) {
            continue;
        }
        double val[3], vec[9];
        mathEgnEq3(T, val, vec);
        mathSortEgnVec(val, vec);
        vflag[i] = 1;
        kpair[2 * i] = static_cast<float>(val[1]);
        kpair[2 * i + 1] = static_cast<float>(val[0]);
        for (int a = 0; a < 3; ++a) {
            dir1[3 * i + a] = static_cast<float>(vec[a]);
            dir2[3 * i + a] = static_cast<float>(vec[3 + a]);
        }
    }
    dbgSnapEnd();
    return 0;
}

int poly2CalcCurvatureProp(const MeshData& m, const std::uint8_t* flags, CurvProp* curv) {
    dbgSnapStart(29125, "poly2CalcCurvatureProp");
    int status = 0;
    try {
        const std::size_t nv = static_cast<std::size_t>(m.numvx > 0 ? m.numvx : 1);
        std::vector<std::uint8_t> vflag(nv);
        std::vector<float> kpair(2 * nv), d1(3 * nv), d2(3 * nv);
        double lo = 0, hi = 0, mean = 0;
        polyCalcEdgeLength(m, &lo, &hi, &mean);
        poly2CalcCurvatureVrtxProp(m, flags, 2.5 * mean, vflag.data(), kpair.data(), d1.data(), d2.data());
        WalkStep st[16];
        for (std::int32_t j = 1; j < m.numlp; ++j) {
            std::int32_t n = 0;
            if (m.lplist[j].flag == 0 || meshWalkPolygon(m, j, 16, st, &n) != 0) {
                continue;
            }
            int k = 0;
            double sc = 0, s2 = 0, s1 = 0, dir[3] = {0, 0, 0};
            for (std::int32_t c = 0; c < n; ++c) {
                const std::int32_t v = st[c].start;
                if (vflag[v] == 0) {
                    continue;
                }
                const double a = kpair[2 * v];
                const double b = kpair[2 * v + 1];
                sc += std::sqrt(a * a + b * b);
                s2 += a;
                s1 += b;
                for (int q = 0; q < 3; ++q) {
                    dir[q] += d1[3 * v + q];
                }
                ++k;
            }
            if (k == 0) {
                continue;
            }
            curv->flag[j] = 1;
            curv->curv[j] = static_cast<float>(sc / k);
            curv->kval[2 * j] = static_cast<float>(s2 / k);
            curv->kval[2 * j + 1] = static_cast<float>(s1 / k);
            // both sums zero: no dominant curvature, a rate of 0
            curv->rate[j] = static_cast<float>(std::fabs(s1) > 0.0 ? std::min(1.0, std::fabs(s2) / std::fabs(s1)) : 0.0);
            mathNormVec(dir);
            for (int q = 0; q < 3; ++q) {
                curv->dir[3 * j + q] = static_cast<float>(dir[q]);
            }
        }
    } catch (const std::bad_alloc&) {
        status = 4;
    }
    dbgSnapEnd();
    return status;
}

namespace {

// Area-weighted k1, rate and direction over a neighbourhood.
void weighted(const BasProp& bas, const CurvProp& c, const std::vector<std::int32_t>& nb, double* k, double* r,
              double* d) {
    double sa = 0, sk = 0, sr = 0;
    d[0] = d[1] = d[2] = 0.0;
    for (std::int32_t p : nb) {
        const double a = bas.area[p];
        sa += a;
        sk += a * c.kval[2 * p + 1];
        sr += a * c.rate[p];
        for (int q = 0; q < 3; ++q) {
            d[q] += a * c.dir[3 * p + q];
        }
    }
    *k = sa != 0.0 ? sk / sa : 0.0;
    *r = sa != 0.0 ? sr / sa : 0.0;
    const double sq = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int q = 0; q < 3; ++q) {
        d[q] = sq < 1e-100 ? 0.0 : d[q] / std::sqrt(sq);
    }
}

void store(CurvProp* c, std::int32_t j, double k, double r, const double* d) {
    c->kval[2 * j + 1] = static_cast<float>(k);
    c->rate[j] = static_cast<float>(r);
    for (int q = 0; q < 3; ++q) {
        c->dir[3 * j + q] = static_cast<float>(d[q]);
    }
}

// j and the polygons across its unflagged edges, outer face left out.
int directNeighbours(const MeshData& m, const std::uint8_t* flags, std::int32_t j, std::vector<std::int32_t>& nb) {
    WalkStep st[16];
    std::int32_t n = 0;
    const int ws = meshWalkPolygon(m, j, 16, st, &n);
    if (ws != 0) {
        return ws;
    }
    nb.assign(1, j);
    for (std::int32_t k = 0; k < n; ++k) {
        if (st[k].across > 0 && flags[st[k].edge] == 0) {
            nb.push_back(st[k].across);
        }
    }
    return 0;
}

int smoothDirect(const MeshData& m, const BasProp& bas, const std::uint8_t* flags, CurvProp* c, int sweeps,
                 bool conditional, double F) {
    std::vector<std::int32_t> nb;
    for (int s = 0; s < sweeps; ++s) {
        for (std::int32_t j = 1; j < m.numlp; ++j) {
            if (m.lplist[j].flag == 0) {
                continue;
            }
            const int ws = directNeighbours(m, flags, j, nb);
            if (ws != 0) {
                return ws;
            }
            double k = 0, r = 0, d[3];
            weighted(bas, *c, nb, &k, &r, d);
            if (conditional) {
                const double N0 = std::fabs(c->kval[2 * j + 1]);
                double t = 0, lower = 0;
                if (N0 > F) {
                    t = std::max(0.1 * N0, F);
                    lower = N0 - t;
                } else {
                    t = std::max(F, 0.1 * F);
                    lower = 0.0;
                }
                if (!(lower <= std::fabs(k) && std::fabs(k) <= N0 + t)) {
                    continue;
                }
            }
            store(c, j, k, r, d);
        }
    }
    return 0;
}

} // namespace

int poly2SmoothCurvatureProp(const MeshData& m, const BasProp& bas, const std::uint8_t* flags, double flatval,
                             CurvProp* curv) {
    dbgSnapStart(26158, "poly2SmoothCurvatureProp");
    const int st = smoothDirect(m, bas, flags, curv, 5, true, flatval);
    dbgSnapEnd();
    return st;
}

int poly2SmoothCurvatureProp2(const MeshData& m, const BasProp& bas, const std::uint8_t* flags, CurvProp* curv) {
    dbgSnapStart(26158, "poly2SmoothCurvatureProp2");
    const int st = smoothDirect(m, bas, flags, curv, 25, false, 0.0);
    dbgSnapEnd();
    return st;
}

int poly2SmoothCurvatureProp3(const MeshData& m, const BasProp& bas, const std::uint8_t* flags, std::int32_t clevel,
                              double underrate, CurvProp* curv) {
    dbgSnapStart(26158, "poly2SmoothCurvatureProp3");
    std::vector<std::int32_t> list(m.numlp > 0 ? m.numlp : 1);
    std::vector<std::int32_t> nb;
    double E0 = 0.0;
    for (int s = 0; s < 30; ++s) {
        for (std::int32_t j = 1; j < m.numlp; ++j) {
            if (m.lplist[j].flag == 0) {
                continue;
            }
            std::int32_t count = 0;
            if (polyGetNeighPoly(m, j, flags, clevel, m.numlp, &count, list.data()) != 0 || count == 0) {
                continue;
            }
            nb.assign(list.begin(), list.begin() + count);
            double k = 0, r = 0, d[3];
            weighted(bas, *curv, nb, &k, &r, d);
            store(curv, j, k, r, d);
        }
        double E = 0.0;
        for (std::int32_t j = 1; j < m.numlp; ++j) {
            if (m.lplist[j].flag != 0) {
                const double k1 = curv->kval[2 * j + 1];
                E += bas.area[j] * k1 * k1;
            }
        }
        if (s == 0) {
            E0 = E;
        } else if (E0 > 0.0 && underrate * underrate > E / E0) {
            break;
        }
    }
    dbgSnapEnd();
    return 0;
}

int superCalcGeometricProp(const MeshData& m, const std::uint8_t* flags, const SysPara& sys, const SegPara& seg,
                           SmoothPara* smooth, const SubPara& sub, BasProp* bas, CurvProp* curv) {
    dbgSnapStart(29104, "superCalcGeometricProp");
    dbgSnapInt("nsmooth=", sys.nsmooth);
    dbgSnapInt("csmooth=", sys.csmooth);
    dbgSnapDbl("flatval=", seg.flatval);
    dbgSnapInt("clevel=", sub.clevel);
    dbgSnapDbl("underrate=", sub.underrate);
    int st = srfit2CalcPolygonProp(m, flags, sys.nsmooth, smooth, bas);
    if (st == 0) {
        st = poly2CalcCurvatureProp(m, flags, curv);
    }
    if (st == 0) {
        switch (sys.csmooth) {
        case 1:
            st = poly2SmoothCurvatureProp(m, *bas, flags, seg.flatval, curv);
            break;
        case 2:
            st = poly2SmoothCurvatureProp2(m, *bas, flags, curv);
            break;
        case 3:
            st = poly2SmoothCurvatureProp3(m, *bas, flags, sub.clevel, sub.underrate, curv);
            break;
        default:
            break;
        }
    }
    if (st != 0) {
        dbgSnapError(29104, st);
    }
    dbgSnapEnd();
    return st;
}
