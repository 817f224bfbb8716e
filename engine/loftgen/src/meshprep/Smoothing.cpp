#include "meshprep/Smoothing.h"

#include "driver/TraceLog.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/SharpEdge.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};

double dist(const Vec& a, const Vec& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

Vec initial(const MeshData& m, std::int32_t v) {
    return {m.vxlist[v].x, m.vxlist[v].y, m.vxlist[v].z};
}

// Damping of a distance; a tolerance that is not positive allows no step.
double phi(double d, double tol) {
    if (!(tol > 0.0)) {
        return 0.0;
    }
    return std::max(0.0, (tol - d) / tol);
}

bool isLive(const MeshData& m, std::int32_t v) {
    return v >= 0 && v < m.numvx && m.vxlist[v].flag != 0;
}

// Ring neighbours of j (at most 256); false when the walk fails.
bool ringOf(const MeshData& m, std::int32_t j, std::vector<std::int32_t>& ring) {
    ring.resize(256);
    std::int32_t n = 0;
    if (meshVertexRing(m, j, 256, &n, nullptr, nullptr, ring.data()) != 0) {
        ring.clear();
        return false;
    }
    ring.resize(n);
    return true;
}

// ---- general smoothing: float positions, Jacobi passes ----

struct FloatPts {
    std::vector<float> v;
    Vec get(std::int32_t i) const { return {v[3 * i], v[3 * i + 1], v[3 * i + 2]}; }
    void set(std::int32_t i, const Vec& p) {
        v[3 * i] = static_cast<float>(p.x);
        v[3 * i + 1] = static_cast<float>(p.y);
        v[3 * i + 2] = static_cast<float>(p.z);
    }
};

double meanDeviation(const MeshData& m, const FloatPts& out) {
    double sum = 0;
    int n = 0;
    for (std::int32_t i = 0; i < m.numvx; ++i) {
        if (isLive(m, i)) {
            sum += dist(initial(m, i), out.get(i));
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// Mean of cur over the live neighbours of j; false when none or the walk fails.
bool liveMean(const MeshData& m, const FloatPts& cur, std::int32_t j, std::vector<std::int32_t>& ring, Vec* mean,
              int* count) {
    if (!ringOf(m, j, ring)) {
        return false;
    }
    Vec s;
    int n = 0;
    for (std::int32_t i : ring) {
        if (isLive(m, i)) {
            const Vec q = cur.get(i);
            s.x += q.x;
            s.y += q.y;
            s.z += q.z;
            ++n;
        }
    }
    if (n == 0) {
        return false;
    }
    *mean = {s.x / n, s.y / n, s.z / n};
    if (count != nullptr) {
        *count = n;
    }
    return true;
}

void genLaplace(const MeshData& m, const FloatPts& cur, FloatPts& out, const SmootherPara& sp, bool damp) {
    std::vector<std::int32_t> ring;
    for (std::int32_t j = 0; j < m.numvx; ++j) {
        if (!isLive(m, j)) {
            continue;
        }
        Vec mean;
        if (!liveMean(m, cur, j, ring, &mean, nullptr)) {
            continue;
        }
        const double u = damp ? phi(dist(initial(m, j), mean), sp.smoothtol) * sp.relax : sp.relax;
        const Vec p = cur.get(j);
        out.set(j, {p.x * (1 - u) + mean.x * u, p.y * (1 - u) + mean.y * u, p.z * (1 - u) + mean.z * u});
    }
}

void genBilaplace(const MeshData& m, const FloatPts& cur, FloatPts& out, const SmootherPara& sp, bool damp) {
    const std::size_t nv = static_cast<std::size_t>(m.numvx);
    FloatPts U{std::vector<float>(3 * nv, 0.0f)};
    std::vector<std::int32_t> cnt(nv, 0);
    std::vector<std::int32_t> ring;
    for (std::int32_t j = 0; j < m.numvx; ++j) {
        Vec mean;
        int n = 0;
        if (isLive(m, j) && liveMean(m, cur, j, ring, &mean, &n)) {
            const Vec p = cur.get(j);
            cnt[j] = n;
            U.set(j, {mean.x - p.x, mean.y - p.y, mean.z - p.z});
        }
    }
    FloatPts U2{std::vector<float>(3 * nv, 0.0f)};
    std::vector<std::uint8_t> has(nv, 0);
    for (std::int32_t j = 0; j < m.numvx; ++j) {
        if (!isLive(m, j) || !ringOf(m, j, ring)) {
            continue;
        }
        Vec s;
        int n = 0;
        for (std::int32_t i : ring) {
            if (isLive(m, i)) {
                const Vec u = U.get(i);
                s.x += u.x;
                s.y += u.y;
                s.z += u.z;
                ++n;
            }
        }
        if (n == 0) {
            continue;
        }
        const Vec uj = U.get(j);
        U2.set(j, {s.x / n - uj.x, s.y / n - uj.y, s.z / n - uj.z});
        has[j] = 1;
    }
    for (std::int32_t j = 0; j < m.numvx; ++j) {
        if (!isLive(m, j) || cnt[j] <= 0 || has[j] == 0 || !ringOf(m, j, ring)) {
            continue;
        }
        double inv = 0;
        bool usable = true;
        for (std::int32_t i : ring) {
            if (!isLive(m, i)) {
                continue;
            }
            if (cnt[i] <= 0) {
                usable = false;  // a neighbour without a count: leave j where it is
                break;
            }
            inv += 1.0 / cnt[i];
        }
        if (!usable) {
            continue;
        }
        const Vec p = cur.get(j);
        double w = sp.relax * inv / cnt[j];
        if (damp) {
            w *= phi(dist(initial(m, j), p), sp.smoothtol);
        }
        const Vec u2 = U2.get(j);
        out.set(j, {p.x - w * u2.x, p.y - w * u2.y, p.z - w * u2.z});
    }
}

// Normal offset of methods 3 and 4 at j; false when j has no neighbourhood.
bool normalOffset(const MeshData& m, std::int32_t j, const Vec& p, const float* nrm, const SmootherPara& sp,
                  bool bilateral, const std::vector<std::uint8_t>* usable,
                  const std::function<Vec(std::int32_t)>& posOf, std::vector<std::int32_t>& list, double* h) {
    std::int32_t count = 0;
    if (polyGetNeighVrtx(m, j, sp.neigh, m.numvx, &count, list.data()) != 0 || count < 1) {
        return false;
    }
    const Vec n{nrm[3 * j], nrm[3 * j + 1], nrm[3 * j + 2]};
    double S = 0, W = 0;
    for (std::int32_t k = 1; k < count; ++k) {
        const std::int32_t i = list[k];
        const bool ok = usable != nullptr ? (i >= 0 && i < m.numvx && (*usable)[i] != 0) : isLive(m, i);
        if (!ok) {
            continue;
        }
        const Vec q = posOf(i);
        const double d = dist(q, p);
        if (d > 2 * sp.frad) {
            continue;
        }
        const double t = (q.x - p.x) * n.x + (q.y - p.y) * n.y + (q.z - p.z) * n.z;
        double w = std::exp(-d * d / (2 * sp.frad * sp.frad));
        if (bilateral) {
            w *= std::exp(-t * t / (2 * sp.grad * sp.grad));
        }
        S += w * t;
        W += w;
    }
    *h = std::fabs(W) < 1e-10 ? 0.0 : S / W;
    return true;
}

void ringNormals(const MeshData& m, const std::vector<std::uint8_t>& which, std::vector<float>& nrm) {
    std::vector<std::int32_t> a(256), b(256), c(256);
    for (std::int32_t j = 0; j < m.numvx; ++j) {
        if (which[j] == 0) {
            continue;
        }
        std::int32_t n = 0;
        double area = 0, v[3] = {0, 0, 0};
        polyCalcVrtxNormVec(m, j, 256, &n, &area, v, a.data(), b.data(), c.data());
        if (n >= 1) {
            for (int k = 0; k < 3; ++k) {
                nrm[3 * j + k] = static_cast<float>(v[k]);
            }
        }
    }
}

void genNormalPass(const MeshData& m, const FloatPts& cur, FloatPts& out, const SmootherPara& sp, bool bilateral,
                   bool damp, const std::vector<float>& nrm, std::vector<std::int32_t>& list) {
    const std::function<Vec(std::int32_t)> posOf = [&cur](std::int32_t i) { return cur.get(i); };
    for (std::int32_t j = 1; j < m.numvx; ++j) {
        if (!isLive(m, j)) {
            continue;
        }
        const Vec p = cur.get(j);
        double h = 0;
        if (!normalOffset(m, j, p, nrm.data(), sp, bilateral, nullptr, posOf, list, &h)) {
            continue;
        }
        double step = sp.relax * h;
        if (damp) {
            step *= phi(dist(initial(m, j), p), sp.smoothtol);
        }
        out.set(j, {p.x + step * nrm[3 * j], p.y + step * nrm[3 * j + 1], p.z + step * nrm[3 * j + 2]});
    }
}

} // namespace

int srfitAlcPointSet(std::int32_t n, PointSet* set) {
    dbgSnapStart(33003, "srfitAlcPointSet");
    const std::size_t c = n > 0 ? static_cast<std::size_t>(n) : 1;
    set->flg = static_cast<std::uint8_t*>(std::calloc(c, 1));
    set->pnt = static_cast<double*>(std::calloc(3 * c, sizeof(double)));
    int st = 0;
    if (set->flg == nullptr || set->pnt == nullptr) {
        std::free(set->flg);
        std::free(set->pnt);
        *set = PointSet{};
        st = 1;
    }
    dbgSnapEnd();
    return st;
}

int srfitFrePointSet(PointSet* set) {
    dbgSnapStart(33001, "srfitFrePointSet");
    std::free(set->flg);
    std::free(set->pnt);
    *set = PointSet{};
    dbgSnapEnd();
    return 0;
}

int polyAlcRoller(std::int32_t n, Roller* roller) {
    dbgSnapStart(34002, "polyAlcRoller");
    const std::size_t c = n > 0 ? static_cast<std::size_t>(n) : 1;
    roller->relax = static_cast<float*>(std::calloc(c, sizeof(float)));
    roller->norm = static_cast<float*>(std::calloc(3 * c, sizeof(float)));
    int st = 0;
    if (roller->relax == nullptr || roller->norm == nullptr) {
        polyFreRoller(roller);
        st = 1;  // reported, unlike a silent null table
    }
    dbgSnapEnd();
    return st;
}

int polyFreRoller(Roller* roller) {
    std::free(roller->relax);
    std::free(roller->norm);
    *roller = Roller{};
    return 0;
}

int mesh3SmoothGeneralPolygon(const MeshData& m, const SmootherPara* para, PointSet* set) {
    dbgSnapStart(28910, "mesh3SmoothGeneralPolygon");
    const SmootherPara& sp = *para;
    const std::size_t nv = static_cast<std::size_t>(m.numvx > 0 ? m.numvx : 0);
    int st = 0;
    try {
        FloatPts cur{std::vector<float>(3 * nv, 0.0f)};
        for (std::int32_t i = 0; i < m.numvx; ++i) {
            if (isLive(m, i)) {
                cur.set(i, initial(m, i));
            }
        }
        FloatPts out = cur;
        const bool valid = sp.method >= 1 && sp.method <= 4 && (sp.dampflg == 0 || sp.dampflg == 1);
        if (valid) {
            const bool damp = sp.dampflg == 1;
            std::vector<float> nrm;
            std::vector<std::int32_t> list;
            if (sp.method >= 3) {
                nrm.assign(3 * nv, 0.0f);
                std::vector<std::uint8_t> live(nv, 0);
                for (std::int32_t i = 0; i < m.numvx; ++i) {
                    live[i] = isLive(m, i) ? 1 : 0;
                }
                ringNormals(m, live, nrm);
                list.resize(nv > 0 ? nv : 1);
            }
            for (std::int32_t loop = 0; loop < sp.numloop; ++loop) {
                switch (sp.method) {
                case 1:
                    genLaplace(m, cur, out, sp, damp);
                    break;
                case 2:
                    genBilaplace(m, cur, out, sp, damp);
                    break;
                default:
                    genNormalPass(m, cur, out, sp, sp.method == 4, damp, nrm, list);
                    break;
                }
                if (!damp && meanDeviation(m, out) > sp.smoothtol) {
                    break;
                }
                cur = out;
            }
        }
        for (std::int32_t i = 0; i < m.numvx; ++i) {
            if (isLive(m, i)) {
                const Vec p = out.get(i);
                set->flg[i] = 1;
                set->pnt[3 * i] = p.x;
                set->pnt[3 * i + 1] = p.y;
                set->pnt[3 * i + 2] = p.z;
            }
        }
    } catch (const std::bad_alloc&) {
        st = 1;
    }
    dbgSnapEnd();
    return st;
}

double mathCalcFadeRate(double d, double r, double c) {
    const double ctrl[12] = {0, 0, 1, c * r, 0, 1, r - c * r, 0, 0, r, 0, 0};
    const double t = std::min(std::max(d, 0.0), r) / r;
    double out[3];
    mathEvalBezier3(ctrl, t, out);
    return out[2];
}

int mathEvalBezier3(const double* P, double t, double* out) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double b0 = 3 * t2 - t3 - 3 * t + 1;
    const double b1 = 3 * t3 - 6 * t2 + 3 * t;
    const double b2 = 3 * t2 - 3 * t3;
    const double b3 = t3;
    for (int a = 0; a < 3; ++a) {
        out[a] = b0 * P[a] + b1 * P[3 + a] + b2 * P[6 + a] + b3 * P[9 + a];
    }
    return 0;
}

int polySmoothInnerNearBound(const MeshData& m, const std::uint8_t* movable, const std::uint8_t* sharp, double r,
                             std::uint8_t* cls, double* weight) {
    dbgSnapStart(28374, "polySmoothInnerNearBound");
    const std::int32_t nv = m.numvx;
    std::vector<std::int32_t> list(nv > 0 ? nv : 1);
    std::vector<std::uint8_t> near(nv > 0 ? nv : 1, 0);
    std::int32_t count = 0;
    for (std::int32_t s = 0; s < nv; ++s) {
        if (sharp[s] == 0) {
            continue;
        }
        if (polyGetNearVrtx(m, s, r, nv, &count, list.data()) == 0) {
            for (std::int32_t k = 0; k < count; ++k) {
                if (movable[list[k]] == 1) {
                    near[list[k]] = 1;
                }
            }
        }
    }
    for (std::int32_t v = 0; v < nv; ++v) {
        cls[v] = 0;
        weight[v] = 0.0;
    }
    for (std::int32_t v = 0; v < nv; ++v) {
        if (near[v] == 0) {
            continue;
        }
        if (polyGetNearVrtx(m, v, r, nv, &count, list.data()) != 0 || count <= 0) {
            continue;
        }
        double best = -1.0;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t u = list[k];
            if (sharp[u] == 0) {
                continue;
            }
            const double d = dist(initial(m, u), initial(m, v));
            if (d <= r) {
                best = std::max(best, mathCalcFadeRate(d, r, 0.3));
            }
        }
        if (best >= 0.0) {
            weight[v] = std::min(best, 1.0);
            cls[v] = 1;
        }
    }
    dbgSnapEnd();
    return 0;
}

int mesh3SmoothGlobalPolygon(const MeshData& m, const std::uint8_t* edgeFlags, const SmootherPara* para,
                             PointSet* set) {
    dbgSnapStart(28631, "mesh3SmoothGlobalPolygon");
    const SmootherPara& sp = *para;
    Roller roller;
    int st = polyAlcRoller(m.numvx, &roller);
    if (st != 0) {
        dbgSnapEnd();
        return st;
    }
    double lo = 0, hi = 0, mean = 0;
    polyCalcEdgeLength(m, &lo, &hi, &mean);
    const double R = 2 * mean;
    const std::size_t nv = static_cast<std::size_t>(m.numvx > 0 ? m.numvx : 0);
    try {
        std::vector<std::uint8_t> sharp(nv > 0 ? nv : 1, 0);
        for (std::int32_t e = 0; e < m.numed; ++e) {
            if (edgeFlags[e] != 0) {
                const MeshEdge& ed = m.edlist[e];
                if (ed.vx0 >= 0 && ed.vx0 < m.numvx) {
                    sharp[ed.vx0] = 1;
                }
                if (ed.vx1 >= 0 && ed.vx1 < m.numvx) {
                    sharp[ed.vx1] = 1;
                }
            }
        }
        std::vector<std::uint8_t> movable(nv > 0 ? nv : 1, 0);
        for (std::size_t v = 0; v < nv; ++v) {
            movable[v] = sharp[v] == 0 ? 1 : 0;
        }
        {
            std::vector<std::uint8_t> cls(nv > 0 ? nv : 1, 0);
            std::vector<double> weight(nv > 0 ? nv : 1, 0.0);
            if (R > 0.0) {
                polySmoothInnerNearBound(m, movable.data(), sharp.data(), R, cls.data(), weight.data());
            }
            for (std::size_t v = 0; v < nv; ++v) {
                roller.relax[v] = static_cast<float>(cls[v] == 1 ? (1 - weight[v]) * sp.relax : sp.relax);
            }
        }
        if (sp.method == 3 || sp.method == 4) {
            std::vector<float> nrm(3 * nv, 0.0f);
            ringNormals(m, movable, nrm);
            std::copy(nrm.begin(), nrm.end(), roller.norm);
        }
        const bool valid = sp.method >= 1 && sp.method <= 4 && (sp.dampflg == 0 || sp.dampflg == 1);
        const bool damp = sp.dampflg == 1;
        auto P = [&](std::int32_t i) { return Vec{set->pnt[3 * i], set->pnt[3 * i + 1], set->pnt[3 * i + 2]}; };
        auto setP = [&](std::int32_t i, const Vec& v) {
            set->pnt[3 * i] = v.x;
            set->pnt[3 * i + 1] = v.y;
            set->pnt[3 * i + 2] = v.z;
        };
        std::vector<std::int32_t> ring;
        auto movableMean = [&](std::int32_t j, Vec* mn, int* cnt) {
            if (!ringOf(m, j, ring)) {
                return false;
            }
            Vec s;
            int n = 0;
            for (std::int32_t i : ring) {
                if (i >= 0 && i < m.numvx && movable[i]) {
                    const Vec q = P(i);
                    s.x += q.x;
                    s.y += q.y;
                    s.z += q.z;
                    ++n;
                }
            }
            if (n == 0) {
                return false;
            }
            *mn = {s.x / n, s.y / n, s.z / n};
            *cnt = n;
            return true;
        };
        if (valid && (sp.method == 1 || sp.method == 2)) {
            std::vector<Vec> U(nv);
            std::vector<std::int32_t> cnt(nv, 0);
            for (std::int32_t loop = 0; loop < sp.numloop; ++loop) {
                if (sp.method == 1) {
                    for (std::int32_t j = 0; j < m.numvx; ++j) {
                        Vec mn;
                        int n = 0;
                        if (!movable[j] || !movableMean(j, &mn, &n)) {
                            continue;
                        }
                        const Vec p = P(j);
                        double r = roller.relax[j];
                        if (damp) {
                            r *= phi(dist(initial(m, j), p), sp.smoothtol);
                        }
                        set->flg[j] = 1;
                        setP(j, {p.x + r * (mn.x - p.x), p.y + r * (mn.y - p.y), p.z + r * (mn.z - p.z)});
                    }
                } else {
                    std::fill(U.begin(), U.end(), Vec{});
                    std::fill(cnt.begin(), cnt.end(), 0);
                    for (std::int32_t j = 0; j < m.numvx; ++j) {
                        Vec mn;
                        int n = 0;
                        if (movable[j] && movableMean(j, &mn, &n)) {
                            const Vec p = P(j);
                            cnt[j] = n;
                            U[j] = {mn.x - p.x, mn.y - p.y, mn.z - p.z};
                        }
                    }
                    for (std::int32_t j = 0; j < m.numvx; ++j) {
                        if (!movable[j] || !ringOf(m, j, ring) || ring.empty()) {
                            continue;
                        }
                        const double c = static_cast<double>(ring.size());
                        Vec ub;
                        double inv = 0;
                        bool zero = false;
                        for (std::int32_t i : ring) {
                            ub.x += U[i].x;
                            ub.y += U[i].y;
                            ub.z += U[i].z;
                            if (cnt[i] == 0) {
                                zero = true;
                            } else {
                                inv += 1.0 / cnt[i];
                            }
                        }
                        set->flg[j] = 1;
                        if (zero) {
                            continue;  // next to a vertex without a count: stays in place
                        }
                        ub = {ub.x / c, ub.y / c, ub.z / c};
                        const double nu = 1 + inv / c;
                        const Vec p = P(j);
                        double r = roller.relax[j] / nu;
                        if (damp) {
                            r *= phi(dist(initial(m, j), p), sp.smoothtol);
                        }
                        setP(j, {p.x - r * (ub.x - U[j].x), p.y - r * (ub.y - U[j].y), p.z - r * (ub.z - U[j].z)});
                    }
                }
            }
        } else if (valid) {
            FloatPts buf{std::vector<float>(3 * nv, 0.0f)};
            for (std::size_t i = 0; i < nv; ++i) {
                buf.set(static_cast<std::int32_t>(i), P(static_cast<std::int32_t>(i)));
            }
            std::vector<std::int32_t> list(nv > 0 ? nv : 1);
            std::vector<std::uint8_t> usable(movable);
            const std::function<Vec(std::int32_t)> posOf = P;
            for (std::int32_t loop = 0; loop < sp.numloop; ++loop) {
                for (std::int32_t j = 1; j < m.numvx; ++j) {
                    if (!movable[j]) {
                        continue;
                    }
                    const Vec p = P(j);
                    double h = 0;
                    if (!normalOffset(m, j, p, roller.norm, sp, sp.method == 4, &usable, posOf, list, &h)) {
                        continue;
                    }
                    const Vec bp = buf.get(j);
                    double step = roller.relax[j] * h;
                    if (damp) {
                        step *= phi(dist(initial(m, j), bp), sp.smoothtol);
                    }
                    const float* n = roller.norm + 3 * j;
                    buf.set(j, {bp.x + step * n[0], bp.y + step * n[1], bp.z + step * n[2]});
                }
                if (!damp) {
                    double sum = 0;
                    int cntm = 0;
                    for (std::int32_t v = 0; v < m.numvx; ++v) {
                        if (movable[v]) {
                            sum += dist(initial(m, v), buf.get(v));
                            ++cntm;
                        }
                    }
                    if ((cntm > 0 ? sum / cntm : 0.0) > sp.smoothtol) {
                        break;
                    }
                }
                for (std::int32_t v = 0; v < m.numvx; ++v) {
                    if (movable[v]) {
                        setP(v, buf.get(v));
                        set->flg[v] = 1;
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        st = 1;
    }
    dbgSnapStart(33002, "polyFreRoller");
    polyFreRoller(&roller);
    dbgSnapEnd();
    dbgSnapEnd();
    return st;
}

namespace {

int smoothInto(const MeshData& src, std::int32_t charflg, double pinangle, const SmootherPara* para, MeshData* target,
               MeshData* traced) {
    dbgSnapInt("numed=", src.numed);
    dbgSnapInt("numvx=", src.numvx);
    dbgSnapInt("charflg=", charflg);
    dbgSnapDbl("pinangle=", pinangle);
    dbgSnapInt("method=", para->method);
    dbgSnapInt("numloop=", para->numloop);
    dbgSnapInt("neigh=", para->neigh);
    dbgSnapDbl("relax=", para->relax);
    dbgSnapDbl("frad=", para->frad);
    dbgSnapDbl("grad=", para->grad);
    dbgSnapInt("dampflg=", para->dampflg);
    dbgSnapDbl("smoothtol=", para->smoothtol);
    PointSet set;
    int st = srfitAlcPointSet(src.numvx, &set);
    if (st != 0) {
        return st;
    }
    for (std::int32_t i = 0; i < src.numvx; ++i) {
        if (src.vxlist[i].flag != 0) {
            set.pnt[3 * i] = src.vxlist[i].x;
            set.pnt[3 * i + 1] = src.vxlist[i].y;
            set.pnt[3 * i + 2] = src.vxlist[i].z;
        }
    }
    if (charflg != 0) {
        std::uint8_t* flags = static_cast<std::uint8_t*>(std::calloc(src.numed > 0 ? src.numed : 1, 1));
        if (flags == nullptr) {
            st = 1;
        } else {
            st = srfitTraceSharpEdges(traced, pinangle, flags);
            if (st == 0) {
                st = mesh3SmoothGlobalPolygon(src, flags, para, &set);
            }
            std::free(flags);
        }
    } else {
        st = mesh3SmoothGeneralPolygon(src, para, &set);
    }
    if (st == 0) {
        double sum = 0, mx = 0;
        int n = 0;
        for (std::int32_t i = 0; i < src.numvx; ++i) {
            if (set.flg[i] == 0) {
                continue;
            }
            const double d =
                dist(initial(src, i), Vec{set.pnt[3 * i], set.pnt[3 * i + 1], set.pnt[3 * i + 2]});
            sum += d;
            mx = std::max(mx, d);
            ++n;
        }
        dbgSnapDbl("errlen=", n > 0 ? sum / n : 0.0);
        dbgSnapDbl("errmax=", mx);
        for (std::int32_t i = 0; i < src.numvx; ++i) {
            if (set.flg[i] != 0) {
                target->vxlist[i].x = set.pnt[3 * i];
                target->vxlist[i].y = set.pnt[3 * i + 1];
                target->vxlist[i].z = set.pnt[3 * i + 2];
            }
        }
    }
    srfitFrePointSet(&set);
    return st;
}

} // namespace

int mesh3SmoothPolygon(std::int32_t charflg, double pinangle, const SmootherPara* para, MeshData* mesh) {
    dbgSnapStart(28201, "mesh3SmoothPolygon");
    const int st = smoothInto(*mesh, charflg, pinangle, para, mesh, mesh);
    if (st != 0) {
        dbgSnapError(28201, st);
    }
    dbgSnapEnd();
    return st;
}

int mesh3SmoothNewPolygon(const MeshData& src, std::int32_t charflg, double pinangle, const SmootherPara* para,
                          MeshData* out) {
    dbgSnapStart(28201, "mesh3SmoothNewPolygon");
    int st = mesh3CopyMeshData(src, out);
    if (st == 0) {
        // the tracing reads the source's geometry; the copy has the same topology
        st = smoothInto(src, charflg, pinangle, para, out, out);
    }
    if (st != 0) {
        dbgSnapError(28201, st);
    }
    dbgSnapEnd();
    return st;
}
