#include "kernel/MathLib.h"

#include "driver/TraceLog.h"
#include "kernel/EigenSolver.h"
#include "driver/EngineMath.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kZeroSq = 1e-100;

// Sift-down of a 1-based max-heap of size n over keys[0..n-1], moving the
// companion values along. The larger child is taken only when strictly
// larger; the value moves down only while strictly smaller than that child.
template <typename Key, typename Move>
void siftDown(Key* keys, int pos, int n, Move&& swapAlong) {
    int i = pos;
    while (2 * i <= n) {
        int c = 2 * i;
        if (c + 1 <= n && keys[c] > keys[c - 1]) {
            ++c;
        }
        if (!(keys[i - 1] < keys[c - 1])) {
            return;
        }
        std::swap(keys[i - 1], keys[c - 1]);
        swapAlong(i - 1, c - 1);
        i = c;
    }
}

template <typename Key, typename Move>
void heapSort(int n, Key* keys, Move&& swapAlong) {
    if (n < 2) {
        return;
    }
    for (int i = n / 2; i >= 1; --i) {
        siftDown(keys, i, n, swapAlong);
    }
    for (int last = n; last > 1; --last) {
        std::swap(keys[0], keys[last - 1]);
        swapAlong(0, last - 1);
        siftDown(keys, 1, last - 1, swapAlong);
    }
}

double cross2(const double* p, const double* q, const double* r) {
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

int principalAxis(int n, const double* p, int step, double* c, double* frame) {
    c[0] = c[1] = c[2] = 0.0;
    int used = 0;
    for (int i = 0; i < n; i += step) {
        for (int a = 0; a < 3; ++a) {
            c[a] += p[3 * i + a];
        }
        ++used;
    }
    if (used == 0) {
        return 0;
    }
    for (int a = 0; a < 3; ++a) {
        c[a] /= used;
    }
    double s[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; i += step) {
        const double d[3] = {p[3 * i] - c[0], p[3 * i + 1] - c[1], p[3 * i + 2] - c[2]};
        for (int r = 0; r < 3; ++r) {
            for (int q = 0; q < 3; ++q) {
                s[3 * r + q] += d[r] * d[q];
            }
        }
    }
    double val[3];
    mathEgnEq3(s, val, frame);
    const int st = mathSortEgnVec(val, frame);
    double* a0 = frame;
    double* a1 = frame + 3;
    double* a2 = frame + 6;
    mathNormVec(a2);
    a1[0] = a2[1] * a0[2] - a2[2] * a0[1];
    a1[1] = a2[2] * a0[0] - a2[0] * a0[2];
    a1[2] = a2[0] * a0[1] - a2[1] * a0[0];
    mathNormVec(a1);
    a0[0] = a1[1] * a2[2] - a1[2] * a2[1];
    a0[1] = a1[2] * a2[0] - a1[0] * a2[2];
    a0[2] = a1[0] * a2[1] - a1[1] * a2[0];
    mathNormVec(a0);
    return st;
}

} // namespace

void mathHeapSortIndex(int n, double* keys, int* items) {
    heapSort(n, keys, [items](int a, int b) { std::swap(items[a], items[b]); });
}

void mathHeapSortInt(int n, int* keys) {
    heapSort(n, keys, [](int, int) {});
}

void mathHeapPush(HeapRec* heap, int i) {
    HeapEntry* e = heap->ent;
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!(e[i].key < e[parent].key)) {
            return;
        }
        std::swap(e[i], e[parent]);
        i = parent;
    }
}

void mathHeapPop(HeapRec* heap, int i) {
    HeapEntry* e = heap->ent;
    const int n = heap->num;
    while (2 * i + 1 < n) {
        int best = i;
        const int l = 2 * i + 1;
        const int r = 2 * i + 2;
        if (e[l].key < e[best].key) {
            best = l;
        }
        if (r < n && e[r].key < e[best].key) {
            best = r;
        }
        if (best == i) {
            return;
        }
        std::swap(e[i], e[best]);
        i = best;
    }
}

int mathPrincipalAxis(int n, const double* pnts, double* centroid, double* frame) {
    const int step = n <= 64 ? 1 : n / 64 + 1;
    return principalAxis(n, pnts, step, centroid, frame);
}

int mathPrincipalAxisAll(int n, const double* pnts, double* centroid, double* frame) {
    return principalAxis(n, pnts, 1, centroid, frame);
}

int mathNormVec(double* v) {
    return mathNormVecN(3, v);
}

int mathNormVecN(int n, double* v) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += v[i] * v[i];
    }
    if (s < kZeroSq) {
        for (int i = 0; i < n; ++i) {
            v[i] = 0.0;
        }
        return 1;
    }
    const double len = std::sqrt(s);
    for (int i = 0; i < n; ++i) {
        v[i] /= len;
    }
    return 0;
}

int mathSolveLinEq(const double* m, const double* b, double* x) {
    x[0] = x[1] = x[2] = 0.0;
    auto det = [](const double* a) {
        return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
               a[2] * (a[3] * a[7] - a[4] * a[6]);
    };
    const double d = det(m);
    if (std::fabs(d) < kZeroSq) {
        return 1;
    }
    for (int c = 0; c < 3; ++c) {
        double a[9];
        for (int i = 0; i < 9; ++i) {
            a[i] = m[i];
        }
        for (int r = 0; r < 3; ++r) {
            a[3 * r + c] = b[r];
        }
        x[c] = det(a) / d;
    }
    return 0;
}

int pntsCalcMinMax(int n, const double* p, double* xr, double* yr, double* zr) {
    dbgSnapStart(190027, "pntsCalcMinMax");
    double* r[3] = {xr, yr, zr};
    for (int a = 0; a < 3; ++a) {
        r[a][0] = r[a][1] = n > 0 ? p[a] : 0.0;
    }
    for (int i = 1; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            const double v = p[3 * i + a];
            if (v < r[a][0]) {
                r[a][0] = v;
            }
            if (v > r[a][1]) {
                r[a][1] = v;
            }
        }
    }
    dbgSnapEnd();
    return 0;
}

int pntsBoxCld(int n, const double* p, double* box) {
    dbgSnapStart(190027, "pntsBoxCld");
    for (int a = 0; a < 3; ++a) {
        box[a] = box[a + 3] = n > 0 ? p[a] : 0.0;
    }
    for (int i = 1; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            const double v = p[3 * i + a];
            if (v < box[a]) {
                box[a] = v;
            }
            if (v > box[a + 3]) {
                box[a + 3] = v;
            }
        }
    }
    dbgSnapEnd();
    return 0;
}

int mathXrsSeg2d(const double* a, const double* b) {
    const double* a0 = a;
    const double* a1 = a + 2;
    const double* b0 = b;
    const double* b1 = b + 2;
    return (cross2(a0, a1, b0) * cross2(a0, a1, b1) < 0.0 && cross2(b0, b1, a0) * cross2(b0, b1, a1) < 0.0) ? 1
                                                                                                            : 0;
}

int mathNearSegSeg2d(const double* a, const double* b, double* ta, double* tb, double* dist, double* pa,
                     double* pb) {
    *ta = *tb = *dist = 0.0;
    pa[0] = pa[1] = pb[0] = pb[1] = 0.0;
    auto sampler = [](const double* s, double* dir, double* len) {
        dir[0] = s[2] - s[0];
        dir[1] = s[3] - s[1];
        const double sq = dir[0] * dir[0] + dir[1] * dir[1];
        if (sq < kZeroSq) {
            *len = 0.0;
            dir[0] = dir[1] = 0.0;
        } else {
            *len = std::sqrt(sq);
            dir[0] /= *len;
            dir[1] /= *len;
        }
    };
    double da[2], db[2], la, lb;
    sampler(a, da, &la);
    sampler(b, db, &lb);
    double best = 1e100;
    for (int i = 0; i <= 16; ++i) {
        const double s = i / 16.0;
        const double p[2] = {a[0] + s * la * da[0], a[1] + s * la * da[1]};
        for (int j = 0; j <= 16; ++j) {
            const double t = j / 16.0;
            const double q[2] = {b[0] + t * lb * db[0], b[1] + t * lb * db[1]};
            const double dx = p[0] - q[0];
            const double dy = p[1] - q[1];
            const double sq = dx * dx + dy * dy;
            const double d = sq > kZeroSq ? std::sqrt(sq) : 0.0;
            if (d < best) {
                best = d;
                *ta = s;
                *tb = t;
                *dist = d;
                pa[0] = p[0];
                pa[1] = p[1];
                pb[0] = q[0];
                pb[1] = q[1];
            }
        }
    }
    return 0;
}

double mathDistPntLine(const double* p, const double* l0, const double* d) {
    const double w[3] = {p[0] - l0[0], p[1] - l0[1], p[2] - l0[2]};
    const double t = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
    double s = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double e = w[a] - t * d[a];
        s += e * e;
    }
    return s > kZeroSq ? std::sqrt(s) : 0.0;
}

int mathXp2PlnLn(const double* p0, const double* nrm, const double* l0, const double* d, double* out) {
    dbgSnapStart(190049, "mathXp2PlnLn");
    const double dn = d[0] * nrm[0] + d[1] * nrm[1] + d[2] * nrm[2];
    int st = 0;
    if (std::fabs(dn) < 1e-10) {
        out[0] = l0[0];
        out[1] = l0[1];
        out[2] = l0[2];
        st = 1;
    } else {
        const double t =
            (nrm[0] * (p0[0] - l0[0]) + nrm[1] * (p0[1] - l0[1]) + nrm[2] * (p0[2] - l0[2])) / dn;
        for (int a = 0; a < 3; ++a) {
            out[a] = l0[a] + t * d[a];
        }
    }
    dbgSnapEnd();
    return st;
}

int mathPickSlopeDir2d(const double* ref, double s1, double s2, double* d1, double* d2) {
    auto dir = [](double s, double* e) {
        if (s < -100000.0) {
            e[0] = 0.0;
            e[1] = -1.0;
        } else if (s > 100000.0) {
            e[0] = 0.0;
            e[1] = 1.0;
        } else {
            const double len = std::sqrt(1.0 + s * s);
            e[0] = 1.0 / len;
            e[1] = s / len;
        }
    };
    double e1[2], e2[2];
    dir(s1, e1);
    dir(s2, e2);
    const double a1 = ref[0] * e1[0] + ref[1] * e1[1];
    const double a2 = ref[0] * e2[0] + ref[1] * e2[1];
    const double* first = a2 > a1 ? e1 : e2;
    const double* second = a2 > a1 ? e2 : e1;
    d1[0] = first[0];
    d1[1] = first[1];
    d2[0] = second[0];
    d2[1] = second[1];
    return 0;
}

int mathMeanPnt2d(int n, const double* p, double* mean, double* area) {
    mean[0] = mean[1] = 0.0;
    *area = 0.0;
    if (n < 1) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        mean[0] += p[2 * i];
        mean[1] += p[2 * i + 1];
    }
    mean[0] /= n;
    mean[1] /= n;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        const int prev = i == 0 ? n - 1 : i - 1;
        const double ax = p[2 * prev] - mean[0];
        const double ay = p[2 * prev + 1] - mean[1];
        const double bx = p[2 * i] - mean[0];
        const double by = p[2 * i + 1] - mean[1];
        s += ax * by - ay * bx;
    }
    *area = 0.5 * s;
    return 0;
}

int mathShortGraph(int nedge, const std::int32_t* edges, const double* weight, int start, int nnode,
                   std::int32_t* pred, double* dist) {
    dbgSnapStart(19225, "mathShortGraph");
    if (start < 0 || start > nnode - 1) {
        dbgSnapEnd();
        return 1;
    }
    auto* flag = static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(nnode), 1));
    if (flag == nullptr) {
        dbgSnapEnd();
        return 2;
    }
    for (int k = 0; k < nnode; ++k) {
        dist[k] = 1e100;
        pred[k] = -1;
    }
    dist[start] = 0.0;
    flag[start] = 1;
    for (int sweep = 0; sweep < nnode; ++sweep) {
        int improved = 0;
        for (int k = 0; k < nnode; ++k) {
            if (flag[k] == 0) {
                continue;
            }
            for (int e = 0; e < nedge; ++e) {
                if (edges[2 * e] != k) {
                    continue;
                }
                const int to = edges[2 * e + 1];
                if (to < 0 || to >= nnode) {
                    continue;
                }
                const double cand = weight[e] + dist[k];
                if (dist[to] > cand) {
                    dist[to] = cand;
                    pred[to] = e;
                    flag[to] = 1;
                    ++improved;
                }
            }
            flag[k] = 0;
        }
        if (improved == 0) {
            break;
        }
    }
    std::free(flag);
    dbgSnapEnd();
    return 0;
}
