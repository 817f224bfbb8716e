#include "meshprep/Simplify.h"

#include "driver/TraceLog.h"
#include "kernel/MathLib.h"
#include "meshprep/MeshWalk.h"
#include "meshprep/SharpEdge.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr std::int32_t kRingBound = 1024;

double len3(const double* a) {
    const double s = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

const double* posOf(const MeshData& m, std::int32_t v) {
    return &m.vxlist[v].x;
}

// Edge ring of v from edge `from`: edge, arriving polygon and far vertex per
// step. False when an edge misses v or the ring does not close in 1024 steps.
bool gatherRing(const MeshData& m, std::int32_t v, std::int32_t from, std::vector<std::int32_t>& edges,
                std::vector<std::int32_t>& polys, std::vector<std::int32_t>& far) {
    edges.clear();
    polys.clear();
    far.clear();
    std::int32_t e = from;
    for (std::int32_t k = 0; k < kRingBound; ++k) {
        std::int32_t poly = -1;
        std::int32_t next = -1;
        if (!meshRotateStep(m, v, e, &poly, &next)) {
            return false;
        }
        const MeshEdge& ed = m.edlist[e];
        edges.push_back(e);
        polys.push_back(poly);
        far.push_back(ed.vx0 == v ? ed.vx1 : ed.vx0);
        if (next == from) {
            return true;
        }
        e = next;
    }
    return false;
}

// Interior vertex with a closed ring of at least 4 edges.
bool ringTest(const MeshData& m, std::int32_t v, CollapseScratch& s) {
    if (v < 0 || v >= m.numvx || m.vxlist[v].flag == 0) {
        return false;
    }
    if (!gatherRing(m, v, m.vxlist[v].ed, s.edgesA, s.polysA, s.farA) || s.edgesA.size() < 4) {
        return false;
    }
    for (std::int32_t p : s.polysA) {
        if (p <= 0) {
            return false;
        }
    }
    return true;
}

// The rings of A and B from E and the merged link ring. Status 0 or 3.
int gatherMerged(const MeshData& m, std::int32_t e, CollapseScratch& s) {
    const MeshEdge& E = m.edlist[e];
    const std::int32_t A = E.vx0;
    const std::int32_t B = E.vx1;
    if (!gatherRing(m, A, e, s.edgesA, s.polysA, s.farA) || !gatherRing(m, B, e, s.edgesB, s.polysB, s.farB)) {
        return 3;
    }
    const std::size_t nA = s.edgesA.size();
    const std::size_t nB = s.edgesB.size();
    if (nA < 3 || nB < 3 || s.edgesA[1] != E.ed1 || s.edgesB[1] != E.ed0 || s.polysA[nA - 1] != E.lp0 ||
        s.polysB[nB - 1] != E.lp1) {
        return 3;
    }
    s.link.clear();
    s.link.insert(s.link.end(), s.farA.begin() + 1, s.farA.end());
    s.link.insert(s.link.end(), s.farB.begin() + 2, s.farB.end() - 1);
    s.linkPts.clear();
    for (std::int32_t v : s.link) {
        const double* p = posOf(m, v);
        s.linkPts.insert(s.linkPts.end(), p, p + 3);
    }
    return 0;
}

double quadricError(const double* M, const double* b, double c, const double* x) {
    const double mx[3] = {M[0] * x[0] + M[1] * x[1] + M[2] * x[2], M[1] * x[0] + M[3] * x[1] + M[4] * x[2],
                          M[2] * x[0] + M[4] * x[1] + M[5] * x[2]};
    return x[0] * mx[0] + x[1] * mx[1] + x[2] * mx[2] + 2 * (b[0] * x[0] + b[1] * x[1] + b[2] * x[2]) + c;
}

// Walk of a triangle that must close after exactly three edges: 0, 1, or the
// walk's own status.
int triangleWalk(const MeshData& m, std::int32_t lp) {
    std::vector<WalkStep> st(kRingBound);
    std::int32_t n = 0;
    const int ws = meshWalkPolygon(m, lp, kRingBound, st.data(), &n);
    if (ws != 0) {
        return ws;
    }
    return n == 3 ? 0 : 1;
}

} // namespace

int pntsCheckFan(const double* p, std::int32_t n, const double* ring, double tol, std::int32_t* verdict) {
    *verdict = 0;
    double c[3], N[3], area = 0;
    if (n < 1 || pntsCalcLoopNorm(n, ring, c, N, &area) != 0) {
        return 0;
    }
    auto unit = [](const double* a, const double* b, double* u) {
        u[0] = a[0] - b[0];
        u[1] = a[1] - b[1];
        u[2] = a[2] - b[2];
        const double s = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        if (s < 1e-100) {
            u[0] = u[1] = u[2] = 0.0;
        } else {
            const double l = std::sqrt(s);
            u[0] /= l;
            u[1] /= l;
            u[2] /= l;
        }
    };
    const double* prev = ring + 3 * (n - 1);
    for (std::int32_t i = 0; i < n; ++i) {
        const double* pi = ring + 3 * i;
        double up[3], ui[3], ei[3];
        unit(prev, p, up);
        unit(pi, p, ui);
        unit(pi, prev, ei);
        const double cr[3] = {up[1] * ui[2] - up[2] * ui[1], up[2] * ui[0] - up[0] * ui[2],
                              up[0] * ui[1] - up[1] * ui[0]};
        if (N[0] * cr[0] + N[1] * cr[1] + N[2] * cr[2] < 0.0) {
            *verdict = 2;
            return 0;
        }
        const double d1 = std::fabs(up[0] * ui[0] + up[1] * ui[1] + up[2] * ui[2]);
        const double d2 = std::fabs(ei[0] * ui[0] + ei[1] * ui[1] + ei[2] * ui[2]);
        if (tol > 1 - d1 || tol > 1 - d2) {
            *verdict = 1;
            return 0;
        }
        prev = pi;
    }
    return 0;
}

int mesh3CollapseEdge(MeshData* mesh, std::int32_t e, double lmax, double fanTol, const double* p,
                      std::int32_t* collapsed, std::vector<std::int32_t>* changed, std::int32_t* parents,
                      CollapseScratch* s) {
    MeshData& m = *mesh;
    *collapsed = 0;
    changed->clear();
    if (e < 0 || e >= m.numed || m.edlist[e].flag == 0) {
        return 3;
    }
    const MeshEdge E = m.edlist[e];
    const std::int32_t A = E.vx0;
    const std::int32_t B = E.vx1;
    if (!ringTest(m, A, *s) || !ringTest(m, B, *s)) {
        return 0;
    }
    const int gs = gatherMerged(m, e, *s);
    if (gs != 0) {
        return gs;
    }
    for (std::int32_t v : s->link) {
        double d[3] = {posOf(m, v)[0] - p[0], posOf(m, v)[1] - p[1], posOf(m, v)[2] - p[2]};
        if (len3(d) > lmax) {
            return 0;
        }
    }
    std::int32_t verdict = 0;
    pntsCheckFan(p, static_cast<std::int32_t>(s->link.size()), s->linkPts.data(), fanTol, &verdict);
    if (verdict != 0) {
        return 0;
    }
    for (std::int32_t v : s->link) {
        if (v == A) {
            return 1;
        }
        if (v == B) {
            return 2;
        }
    }
    // A vertex seen twice would be joined to the merged vertex by two edges.
    {
        std::vector<std::int32_t> sorted(s->link);
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            return 4;
        }
    }
    const std::int32_t F1 = E.lp0;
    const std::int32_t F2 = E.lp1;
    const std::int32_t R1 = E.ed0;
    const std::int32_t R2 = E.ed1;
    const std::int32_t K1 = s->edgesA.back();
    const std::int32_t K2 = s->edgesB.back();
    const MeshEdge& r1 = m.edlist[R1];
    const MeshEdge& r2 = m.edlist[R2];
    // the polygons across the removed edges, seen from F1 and F2
    const std::int32_t C1 = r1.lp0 == F1 ? r1.lp1 : r1.lp0;
    const std::int32_t C2 = r2.lp0 == F2 ? r2.lp1 : r2.lp0;
    const std::int32_t N1 = r1.lp0 == C1 ? r1.ed0 : r1.ed1;
    const std::int32_t N2 = r2.lp0 == C2 ? r2.ed0 : r2.ed1;
    if (C1 <= 0 || C2 <= 0 || C1 == C2 || C1 == F2 || C2 == F1) {
        return 3;
    }
    for (std::int32_t lp : {F1, F2, C1, C2}) {
        const int ts = triangleWalk(m, lp);
        if (ts != 0) {
            return ts;
        }
    }

    // The merged neighbourhood: ring edges, polygons around and link edges.
    std::vector<std::int32_t> ringEdges;
    for (std::size_t i = 2; i < s->edgesA.size(); ++i) {
        ringEdges.push_back(s->edgesA[i]);
    }
    for (std::size_t i = 2; i < s->edgesB.size(); ++i) {
        ringEdges.push_back(s->edgesB[i]);
    }
    std::vector<std::int32_t> around;
    for (std::size_t i = 1; i + 1 < s->polysA.size(); ++i) {
        around.push_back(s->polysA[i]);
    }
    for (std::size_t i = 1; i + 1 < s->polysB.size(); ++i) {
        around.push_back(s->polysB[i]);
    }
    std::vector<std::int32_t> linkEdges;
    WalkStep st[16];
    for (std::int32_t lp : around) {
        std::int32_t n = 0;
        if (meshWalkPolygon(m, lp, 16, st, &n) != 0) {
            return 3;
        }
        for (std::int32_t k = 0; k < n; ++k) {
            const MeshEdge& le = m.edlist[st[k].edge];
            if (le.vx0 != A && le.vx1 != A && le.vx0 != B && le.vx1 != B) {
                linkEdges.push_back(st[k].edge);
            }
        }
    }

    *collapsed = 1;
    *changed = ringEdges;
    m.lplist[F1] = MeshPolygon{0, 0};
    m.lplist[F2] = MeshPolygon{0, 0};
    for (std::int32_t dead : {e, R1, R2}) {
        m.edlist[dead] = MeshEdge{0, 0, 0, 0, 0, 0, 0};
    }
    auto fixEdge = [&](std::int32_t id) {
        MeshEdge& x = m.edlist[id];
        if (x.vx0 == B) {
            x.vx0 = A;
        }
        if (x.vx1 == B) {
            x.vx1 = A;
        }
        for (std::int32_t* nx : {&x.ed0, &x.ed1}) {
            if (*nx == R1) {
                *nx = K1;
            } else if (*nx == R2) {
                *nx = K2;
            }
        }
        for (std::int32_t* lp : {&x.lp0, &x.lp1}) {
            if (*lp == F1) {
                *lp = C1;
            } else if (*lp == F2) {
                *lp = C2;
            }
        }
    };
    for (std::int32_t id : ringEdges) {
        fixEdge(id);
    }
    for (std::int32_t id : linkEdges) {
        fixEdge(id);
    }
    auto fixRef = [&](std::int32_t& ed) {
        if (ed == R1) {
            ed = K1;
        } else if (ed == R2) {
            ed = K2;
        }
    };
    for (std::int32_t lp : around) {
        fixRef(m.lplist[lp].ed);
    }
    for (std::int32_t v : s->link) {
        fixRef(m.vxlist[v].ed);
    }
    for (std::int32_t* nx : {&m.edlist[K1].ed0, &m.edlist[K1].ed1}) {
        if (*nx == e) {
            *nx = N1;
        }
    }
    for (std::int32_t* nx : {&m.edlist[K2].ed0, &m.edlist[K2].ed1}) {
        if (*nx == e) {
            *nx = N2;
        }
    }
    MeshVrtx& va = m.vxlist[A];
    if (va.ed == e || va.ed == R1) {
        va.ed = K1;
    } else if (va.ed == R2) {
        va.ed = K2;
    }
    va.x = p[0];
    va.y = p[1];
    va.z = p[2];
    // no edge refers to B any more; a dead flag keeps vertex loops off it
    m.vxlist[B].flag = 0;
    m.vxlist[B].ed = -1;
    parents[0] = C2;
    parents[1] = F2;
    parents[2] = C1;
    parents[3] = F1;
    return 0;
}

int mesh3CalcVrtxQuadric(const MeshData& m, std::int32_t v, double* qm, double* qb, double* qc,
                         CollapseScratch* s) {
    double* M = qm + 6 * static_cast<std::size_t>(v);
    double* b = qb + 3 * static_cast<std::size_t>(v);
    double* c = qc + v;
    std::fill(M, M + 6, 0.0);
    std::fill(b, b + 3, 0.0);
    *c = 0.0;
    if (m.vxlist[v].flag == 0) {
        return 0;
    }
    if (!gatherRing(m, v, m.vxlist[v].ed, s->edgesA, s->polysA, s->farA)) {
        return 0;
    }
    const std::size_t n = s->farA.size();
    double tm[6] = {0, 0, 0, 0, 0, 0};
    double tb[3] = {0, 0, 0};
    double tc = 0.0;
    const double* pv = posOf(m, v);
    for (std::size_t j = 0; j < n; ++j) {
        if (s->polysA[j] == 0) {
            continue;
        }
        double tri[9];
        const double* w0 = posOf(m, s->farA[j]);
        const double* w1 = posOf(m, s->farA[(j + 1) % n]);
        std::copy(pv, pv + 3, tri);
        std::copy(w0, w0 + 3, tri + 3);
        std::copy(w1, w1 + 3, tri + 6);
        double cen[3], N[3], W = 0;
        const int st = pntsCalcLoopNorm(3, tri, cen, N, &W);
        if (st != 0) {
            return st;
        }
        const double d = -(N[0] * pv[0] + N[1] * pv[1] + N[2] * pv[2]);
        tm[0] += W * N[0] * N[0];
        tm[1] += W * N[0] * N[1];
        tm[2] += W * N[0] * N[2];
        tm[3] += W * N[1] * N[1];
        tm[4] += W * N[1] * N[2];
        tm[5] += W * N[2] * N[2];
        for (int a = 0; a < 3; ++a) {
            tb[a] += W * d * N[a];
        }
        tc += W * d * d;
    }
    std::copy(tm, tm + 6, M);
    std::copy(tb, tb + 3, b);
    *c = tc;
    return 0;
}

int mesh3CalcEdgeCost(const MeshData& m, std::int32_t e, const double* qm, const double* qb, const double* qc,
                      double fanTol, double* cost, double* target, CollapseScratch* s) {
    *cost = 1e100;
    target[0] = target[1] = target[2] = 0.0;
    const MeshEdge& E = m.edlist[e];
    if (E.flag == 0) {
        return 0;
    }
    const std::int32_t A = E.vx0;
    const std::int32_t B = E.vx1;
    if (!ringTest(m, A, *s) || !ringTest(m, B, *s)) {
        return 0;
    }
    double M[6], b[3];
    for (int i = 0; i < 6; ++i) {
        M[i] = qm[6 * static_cast<std::size_t>(A) + i] + qm[6 * static_cast<std::size_t>(B) + i];
    }
    for (int i = 0; i < 3; ++i) {
        b[i] = qb[3 * static_cast<std::size_t>(A) + i] + qb[3 * static_cast<std::size_t>(B) + i];
    }
    const double c = qc[A] + qc[B];
    const double* pa = posOf(m, A);
    const double* pb = posOf(m, B);
    const double full[9] = {M[0], M[1], M[2], M[1], M[3], M[4], M[2], M[4], M[5]};
    const double rhs[3] = {-b[0], -b[1], -b[2]};
    double x[3];
    bool haveRing = false;
    if (mathSolveLinEq(full, rhs, x) == 0) {
        const double mid[3] = {(pa[0] + pb[0]) / 2 - x[0], (pa[1] + pb[1]) / 2 - x[1], (pa[2] + pb[2]) / 2 - x[2]};
        const double ab[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
        if (len3(mid) <= len3(ab) / 2) {
            if (gatherMerged(m, e, *s) == 0) {
                haveRing = true;
                std::int32_t verdict = 0;
                pntsCheckFan(x, static_cast<std::int32_t>(s->link.size()), s->linkPts.data(), fanTol, &verdict);
                if (verdict == 0) {
                    *cost = std::max(0.0, quadricError(M, b, c, x));
                    std::copy(x, x + 3, target);
                    return 0;
                }
            }
        }
    }
    bool taken = false;
    double best[3] = {0, 0, 0};
    double bestErr = 0.0;
    for (int i = 0; i <= 4; ++i) {
        const double t = i / 4.0;
        const double ci[3] = {(1 - t) * pa[0] + t * pb[0], (1 - t) * pa[1] + t * pb[1], (1 - t) * pa[2] + t * pb[2]};
        std::int32_t verdict = 0;
        if (haveRing) {
            pntsCheckFan(ci, static_cast<std::int32_t>(s->link.size()), s->linkPts.data(), fanTol, &verdict);
        }
        const double err = quadricError(M, b, c, ci);
        if (verdict == 0 && err < 1e100) {
            std::copy(ci, ci + 3, best);
            bestErr = err;
            taken = true;
        }
    }
    if (!taken) {
        for (int a = 0; a < 3; ++a) {
            best[a] = (pa[a] + pb[a]) / 2;
        }
        bestErr = quadricError(M, b, c, best);
    }
    *cost = std::max(0.0, bestErr);
    std::copy(best, best + 3, target);
    return 0;
}

namespace {

double edgeLength(const MeshData& m, std::int32_t e) {
    const MeshEdge& ed = m.edlist[e];
    const double d[3] = {m.vxlist[ed.vx0].x - m.vxlist[ed.vx1].x, m.vxlist[ed.vx0].y - m.vxlist[ed.vx1].y,
                         m.vxlist[ed.vx0].z - m.vxlist[ed.vx1].z};
    return len3(d);
}

std::int32_t liveEdges(const MeshData& m) {
    std::int32_t n = 0;
    for (std::int32_t e = 0; e < m.numed; ++e) {
        n += m.edlist[e].flag != 0;
    }
    return n;
}

// The shared scheme of both passes; quadric selects the uneven pass.
int collapsePass(MeshData* mesh, const std::uint8_t* flags, const float* initForm, double rate, double optmztol,
                 std::int32_t* parent, bool quadric) {
    MeshData& m = *mesh;
    std::int32_t L0 = 0;
    double sum = 0.0;
    for (std::int32_t e = 0; e < m.numed; ++e) {
        if (m.edlist[e].flag != 0) {
            ++L0;
            sum += edgeLength(m, e);
        }
    }
    if (L0 == 0) {
        return 0;
    }
    const double mean = sum / L0;
    const double lmax = (quadric ? 2.5 : 10.0) * mean;
    const double tt = std::floor(static_cast<double>(L0) * rate);
    const std::int32_t T = static_cast<std::int32_t>(std::max(-1.0, std::min(tt, 2.0 * L0 + 1)));
    const std::int32_t B0 = (L0 - T) / 10;
    const std::size_t ne = static_cast<std::size_t>(m.numed);
    std::vector<double> key(ne, 0.0);
    std::vector<double> target;
    std::vector<double> qm, qb, qc;
    CollapseScratch scratch;
    if (quadric) {
        target.assign(3 * ne, 0.0);
        qm.assign(6 * static_cast<std::size_t>(m.numvx), 0.0);
        qb.assign(3 * static_cast<std::size_t>(m.numvx), 0.0);
        qc.assign(m.numvx, 0.0);
        for (std::int32_t v = 0; v < m.numvx; ++v) {
            if (m.vxlist[v].flag != 0) {
                mesh3CalcVrtxQuadric(m, v, qm.data(), qb.data(), qc.data(), &scratch);
            }
        }
        for (std::int32_t e = 0; e < m.numed; ++e) {
            mesh3CalcEdgeCost(m, e, qm.data(), qb.data(), qc.data(), kFanTolerance, &key[e], &target[3 * e],
                              &scratch);
        }
    } else {
        for (std::int32_t e = 0; e < m.numed; ++e) {
            if (m.edlist[e].flag != 0) {
                key[e] = edgeLength(m, e);
            }
        }
    }
    std::vector<std::uint8_t> fresh(ne, 0);
    std::vector<double> keys;
    std::vector<int> ids;
    std::vector<std::int32_t> changed;
    for (int sweep = 0; sweep < 256; ++sweep) {
        keys.clear();
        ids.clear();
        for (std::int32_t e = 0; e < m.numed; ++e) {
            if (m.edlist[e].flag != 0) {
                keys.push_back(key[e]);
                ids.push_back(e);
                fresh[e] = 1;
            }
        }
        const std::int32_t k = static_cast<std::int32_t>(ids.size());
        mathHeapSortIndex(k, keys.data(), ids.data());
        std::int32_t batch = std::max((k - T) / 4, B0);
        batch = std::min(batch, k);
        if (batch <= 0) {
            break;
        }
        std::int32_t done = 0;
        for (std::int32_t i = 0; i < batch; ++i) {
            const std::int32_t e = ids[i];
            const MeshEdge& ed = m.edlist[e];
            if (ed.flag == 0 || fresh[e] == 0 || flags[e] != 0) {
                continue;
            }
            const std::int32_t A = ed.vx0;
            const std::int32_t B = ed.vx1;
            double P[3] = {0.0, 0.0, 0.0};
            if (quadric) {
                std::copy(&target[3 * e], &target[3 * e] + 3, P);
            } else {
                P[0] = (m.vxlist[A].x + m.vxlist[B].x) / 2;
                P[1] = (m.vxlist[A].y + m.vxlist[B].y) / 2;
                P[2] = (m.vxlist[A].z + m.vxlist[B].z) / 2;
            }
            const float* f = initForm + 6 * static_cast<std::size_t>(A);
            const double dev = (P[0] - f[0]) * f[3] + (P[1] - f[1]) * f[4] + (P[2] - f[2]) * f[5];
            if (std::fabs(dev) > optmztol) {
                continue;
            }
            std::int32_t collapsed = 0;
            std::int32_t parents[4];
            mesh3CollapseEdge(&m, e, lmax, kFanTolerance, P, &collapsed, &changed, parents, &scratch);
            if (collapsed == 0) {
                continue;
            }
            ++done;
            if (quadric) {
                for (int a = 0; a < 6; ++a) {
                    qm[6 * static_cast<std::size_t>(A) + a] += qm[6 * static_cast<std::size_t>(B) + a];
                }
                for (int a = 0; a < 3; ++a) {
                    qb[3 * static_cast<std::size_t>(A) + a] += qb[3 * static_cast<std::size_t>(B) + a];
                }
                qc[A] += qc[B];
            }
            for (std::int32_t c : changed) {
                if (quadric) {
                    mesh3CalcEdgeCost(m, c, qm.data(), qb.data(), qc.data(), kFanTolerance, &key[c], &target[3 * c],
                                      &scratch);
                } else {
                    key[c] = edgeLength(m, c);
                }
                fresh[c] = 0;
            }
            parent[parents[1]] = parents[0];
            parent[parents[3]] = parents[2];
        }
        if (done == 0 || liveEdges(m) < T) {
            break;
        }
    }
    return 0;
}

} // namespace

int mesh3SimpleByEdgeLength(MeshData* mesh, const std::uint8_t* flags, const float* initForm, double rate,
                            double optmztol, std::int32_t* parent) {
    return collapsePass(mesh, flags, initForm, rate, optmztol, parent, false);
}

int mesh3SimpleByQuadric(MeshData* mesh, const std::uint8_t* flags, const float* initForm, double rate,
                         double optmztol, std::int32_t* parent) {
    return collapsePass(mesh, flags, initForm, rate, optmztol, parent, true);
}

int mesh3CheckMeshData(const MeshData& m) {
    std::vector<WalkStep> st(256);
    for (std::int32_t lp = 1; lp < m.numlp; ++lp) {
        if (m.lplist[lp].flag == 0) {
            continue;
        }
        std::int32_t n = 0;
        const int ws = meshWalkPolygon(m, lp, 256, st.data(), &n);
        if (ws != 0) {
            return ws;
        }
        if (n != 3) {
            return 1;
        }
    }
    auto liveVx = [&](std::int32_t v) { return v >= 0 && v < m.numvx && m.vxlist[v].flag != 0; };
    auto liveEd = [&](std::int32_t e) { return e >= 0 && e < m.numed && m.edlist[e].flag != 0; };
    auto liveLp = [&](std::int32_t p) { return p >= 0 && p < m.numlp && m.lplist[p].flag != 0; };
    for (std::int32_t e = 0; e < m.numed; ++e) {
        const MeshEdge& ed = m.edlist[e];
        if (ed.flag == 0) {
            continue;
        }
        for (std::int32_t nx : {ed.ed0, ed.ed1}) {
            if (nx < 0 || nx >= m.numed) {
                continue;  // reported as a dead successor below
            }
            const MeshEdge& o = m.edlist[nx];
            if (o.vx0 != ed.vx0 && o.vx0 != ed.vx1 && o.vx1 != ed.vx0 && o.vx1 != ed.vx1) {
                return 5;
            }
        }
    }
    for (std::int32_t e = 0; e < m.numed; ++e) {
        const MeshEdge& ed = m.edlist[e];
        if (ed.flag == 0) {
            continue;
        }
        if (!liveVx(ed.vx0) || !liveVx(ed.vx1)) {
            return 11;
        }
        if (!liveEd(ed.ed0) || !liveEd(ed.ed1)) {
            return 12;
        }
        if (!liveLp(ed.lp0) || !liveLp(ed.lp1)) {
            return 13;
        }
    }
    for (std::int32_t lp = 1; lp < m.numlp; ++lp) {
        if (m.lplist[lp].flag != 0 && !liveEd(m.lplist[lp].ed)) {
            return 15;
        }
    }
    return 0;
}

int mesh3GenCompactObj(const MeshData& m, std::int32_t* lpmap, std::int32_t* edmap, std::int32_t* vxmap,
                       MeshData* out) {
    dbgSnapStart(22131, "mesh3GenCompactObj");
    dbgSnapInt("initlp=", m.numlp);
    dbgSnapInt("inited=", m.numed);
    dbgSnapInt("initvx=", m.numvx);
    dbgSnapInt("initbd=", m.numbd);
    std::vector<std::uint8_t> usedLp(m.numlp > 0 ? m.numlp : 1, 0);
    std::vector<std::uint8_t> usedEd(m.numed > 0 ? m.numed : 1, 0);
    std::vector<std::uint8_t> usedVx(m.numvx > 0 ? m.numvx : 1, 0);
    auto mark = [](std::vector<std::uint8_t>& used, std::int32_t id, std::int32_t bound) {
        if (id >= 0 && id < bound) {
            used[id] = 1;
        }
    };
    for (std::int32_t e = 0; e < m.numed; ++e) {
        const MeshEdge& ed = m.edlist[e];
        if (ed.flag == 0) {
            continue;
        }
        usedEd[e] = 1;
        mark(usedEd, ed.ed0, m.numed);
        mark(usedEd, ed.ed1, m.numed);
        mark(usedLp, ed.lp0, m.numlp);
        mark(usedLp, ed.lp1, m.numlp);
        mark(usedVx, ed.vx0, m.numvx);
        mark(usedVx, ed.vx1, m.numvx);
    }
    std::int32_t nlp = 1;
    std::int32_t ned = 0;
    std::int32_t nvx = 0;
    for (std::int32_t i = 0; i < m.numlp; ++i) {
        lpmap[i] = (i > 0 && usedLp[i]) ? nlp++ : 0;
    }
    for (std::int32_t i = 0; i < m.numed; ++i) {
        edmap[i] = usedEd[i] ? ned++ : 0;
    }
    for (std::int32_t i = 0; i < m.numvx; ++i) {
        vxmap[i] = usedVx[i] ? nvx++ : 0;
    }
    dbgSnapInt("newlp=", nlp);
    dbgSnapInt("newed=", ned);
    dbgSnapInt("newvx=", nvx);
    dbgSnapInt("newbd=", m.numbd);
    const int st = mesh3AlcMeshData(nlp, ned, nvx, m.numbd, out);
    if (st != 0) {
        dbgSnapError(22131, st);
        dbgSnapEnd();
        return st;
    }
    for (std::int32_t e = 0; e < m.numed; ++e) {
        if (!usedEd[e]) {
            continue;
        }
        const MeshEdge& ed = m.edlist[e];
        auto lmap = [&](std::int32_t p) { return p >= 0 && p < m.numlp ? lpmap[p] : 0; };
        auto emap = [&](std::int32_t x) { return x >= 0 && x < m.numed ? edmap[x] : 0; };
        auto vmap = [&](std::int32_t v) { return v >= 0 && v < m.numvx ? vxmap[v] : 0; };
        out->edlist[edmap[e]] =
            MeshEdge{1, lmap(ed.lp0), lmap(ed.lp1), vmap(ed.vx0), vmap(ed.vx1), emap(ed.ed0), emap(ed.ed1)};
    }
    out->lplist[0] = MeshPolygon{1, 0};
    for (std::int32_t i = 1; i < m.numlp; ++i) {
        if (usedLp[i]) {
            const std::int32_t fe = m.lplist[i].ed;
            out->lplist[lpmap[i]] = MeshPolygon{1, fe >= 0 && fe < m.numed ? edmap[fe] : 0};
        }
    }
    for (std::int32_t v = 0; v < m.numvx; ++v) {
        if (usedVx[v]) {
            const MeshVrtx& x = m.vxlist[v];
            const std::int32_t fe = x.ed;
            out->vxlist[vxmap[v]] = MeshVrtx{1, fe >= 0 && fe < m.numed ? edmap[fe] : 0, x.x, x.y, x.z};
        }
    }
    out->numlp = nlp;
    out->numed = ned;
    out->numvx = nvx;
    dbgSnapEnd();
    return 0;
}

int mesh3SimpleMeshData(const MeshData& mesh, const std::uint8_t* flags, const float* initForm, std::int32_t opt1flg,
                        double opt1rate, std::int32_t opt2flg, double opt2rate, double optmztol, MeshData* out,
                        std::int32_t* map) {
    dbgSnapStart(22101, "mesh3SimpleMeshData");
    dbgSnapInt("opt1flg=", opt1flg);
    dbgSnapDbl("opt1rate=", opt1rate);
    dbgSnapInt("opt2flg=", opt2flg);
    dbgSnapDbl("opt2rate=", opt2rate);
    *out = MeshData{};
    auto finish = [&](int st) {
        if (st != 0) {
            dbgSnapError(22101, st);
        }
        dbgSnapEnd();
        return st;
    };
    int st = mesh3CheckMeshData(mesh);
    if (st != 0) {
        return finish(st);
    }
    MeshData work;
    try {
        std::vector<std::int32_t> parent(mesh.numlp > 0 ? mesh.numlp : 1);
        for (std::int32_t i = 0; i < mesh.numlp; ++i) {
            parent[i] = i;
        }
        st = mesh3CopyMeshData(mesh, &work);
        if (st == 0) {
            if (opt1flg != 0) {
                mesh3SimpleByEdgeLength(&work, flags, initForm, opt1rate, optmztol, parent.data());
            }
            if (opt2flg != 0) {
                mesh3SimpleByQuadric(&work, flags, initForm, opt2rate, optmztol, parent.data());
            }
            std::vector<std::int32_t> lpmap(work.numlp > 0 ? work.numlp : 1);
            std::vector<std::int32_t> edmap(work.numed > 0 ? work.numed : 1);
            std::vector<std::int32_t> vxmap(work.numvx > 0 ? work.numvx : 1);
            st = mesh3GenCompactObj(work, lpmap.data(), edmap.data(), vxmap.data(), out);
            if (st == 0) {
                st = mesh3CheckMeshData(*out);
            }
            if (st == 0) {
                map[0] = 0;
                for (std::int32_t i = 1; i < mesh.numlp; ++i) {
                    std::int32_t p = parent[i];
                    map[i] = 0;
                    for (int step = 0; step < 1024; ++step) {
                        if (lpmap[p] > 0) {
                            map[i] = lpmap[p];
                            break;
                        }
                        p = parent[p];
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        st = 1;
    }
    mesh3FreMeshData(&work);
    return finish(st);
}
