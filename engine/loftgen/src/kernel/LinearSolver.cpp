#include "kernel/LinearSolver.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr double kZero = 1e-100;
constexpr double kPivotFloor = 1e-15;

template <typename T>
T* allocZeroed(std::size_t count) {
    // calloc keeps allocation failure a status instead of an exception
    return static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

double safeDiv(double num, double den) {
    return std::fabs(den) <= kZero ? 0.0 : num / den;
}

// Position of column c in row r of a compressed matrix, or -1.
int findEntry(const SparseMat& m, int r, int c) {
    const int s = m.start[r];
    for (int q = 0; q < m.nent[r]; ++q) {
        if (m.col[s + q] == c) {
            return s + q;
        }
    }
    return -1;
}

} // namespace

int cagdCalcBasisFunc(int k, int ncp, int nder, const double* knot, double t, double* out) {
    if (k < 1 || ncp < 1 || nder < 0 || nder > 2 || ncp + k > kBasisScratch || knot == nullptr ||
        out == nullptr) {
        return 1;
    }
    double scratch[kBasisScratch];
    if (t < knot[k - 1]) {
        t = knot[k - 1];
    }
    if (t > knot[ncp]) {
        t = knot[ncp];
    }
    const int total = ncp + k;
    for (int i = 0; i < total; ++i) {
        scratch[i] = 0.0;
    }
    for (int i = k - 1; i <= ncp - 1; ++i) {
        if (knot[i] < knot[i + 1] && knot[i] <= t && t <= knot[i + 1]) {
            scratch[i] = 1.0;
            break;
        }
    }
    const int valueOrder = k - nder;
    if (valueOrder < 1) {
        // a derivative above the degree vanishes everywhere
        for (int i = 0; i < ncp; ++i) {
            out[i] = 0.0;
        }
        return 0;
    }
    for (int r = 2; r <= valueOrder; ++r) {
        for (int j = 0; j + r < total; ++j) {
            const double left = safeDiv((t - knot[j]) * scratch[j], knot[j + r - 1] - knot[j]);
            const double right = safeDiv((knot[j + r] - t) * scratch[j + 1], knot[j + r] - knot[j + 1]);
            scratch[j] = left + right;
        }
    }
    for (int r = std::max(valueOrder + 1, 2); r <= k; ++r) {
        for (int j = 0; j + r < total; ++j) {
            const double left = safeDiv(scratch[j], knot[j + r - 1] - knot[j]);
            const double right = safeDiv(scratch[j + 1], knot[j + r] - knot[j + 1]);
            scratch[j] = (r - 1) * (left - right);
        }
    }
    for (int i = 0; i < ncp; ++i) {
        out[i] = scratch[i];
    }
    return 0;
}

int cagdBrkptToKnot(int degree, int continuity, int nbrk, const double* brk, int* nknot, double* knot) {
    if (nbrk < 2 || degree < 0 || continuity < -1 || continuity >= degree || brk == nullptr) {
        if (nknot != nullptr) {
            *nknot = 0;
        }
        return 1;
    }
    int q = 0;
    for (int i = 0; i <= degree; ++i) {
        knot[q++] = brk[0];
    }
    for (int b = 1; b < nbrk - 1; ++b) {
        for (int i = 0; i < degree - continuity; ++i) {
            knot[q++] = brk[b];
        }
    }
    for (int i = 0; i <= degree; ++i) {
        knot[q++] = brk[nbrk - 1];
    }
    *nknot = q;
    return 0;
}

int mathSolveDenseEq(int n, double* a, int m, double* b) {
    auto A = [&](int i, int j) -> double& { return a[i + static_cast<std::size_t>(n) * j]; };
    auto B = [&](int i, int c) -> double& { return b[i + static_cast<std::size_t>(n) * c]; };
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) {
            big = std::max(big, std::fabs(A(i, j)));
        }
        if (big < kZero) {
            return 1;
        }
        for (int j = 0; j < n; ++j) {
            A(i, j) /= big;
        }
        for (int c = 0; c < m; ++c) {
            B(i, c) /= big;
        }
    }
    for (int j = 0; j < n; ++j) {
        int prow = j;
        double pbig = std::fabs(A(j, j));
        for (int i = j + 1; i < n; ++i) {
            if (std::fabs(A(i, j)) > pbig) {
                pbig = std::fabs(A(i, j));
                prow = i;
            }
        }
        if (pbig < kZero) {
            return 2;
        }
        if (prow != j) {
            for (int c = j; c < n; ++c) {
                std::swap(A(j, c), A(prow, c));
            }
            for (int c = 0; c < m; ++c) {
                std::swap(B(j, c), B(prow, c));
            }
        }
        const double piv = A(j, j);
        if (std::fabs(piv) < kZero) {
            return 3;
        }
        for (int c = j; c < n; ++c) {
            A(j, c) /= piv;
        }
        for (int c = 0; c < m; ++c) {
            B(j, c) /= piv;
        }
        for (int i = j + 1; i < n; ++i) {
            const double f = A(i, j);
            if (f == 0.0) {
                continue;
            }
            for (int c = j + 1; c < n; ++c) {
                A(i, c) -= f * A(j, c);
            }
            for (int c = 0; c < m; ++c) {
                B(i, c) -= f * B(j, c);
            }
        }
    }
    for (int k = n - 1; k >= 1; --k) {
        for (int r = 0; r < k; ++r) {
            const double f = A(r, k);
            for (int c = 0; c < m; ++c) {
                B(r, c) -= f * B(k, c);
            }
        }
    }
    return 0;
}

void mathHeapSortIntIndex(int n, int* keys, int* companion) {
    if (n < 2) {
        return;
    }
    auto sift = [&](int root, int end) {
        while (true) {
            int child = 2 * root + 1;
            if (child >= end) {
                return;
            }
            if (child + 1 < end && keys[child + 1] > keys[child]) {
                ++child;
            }
            if (keys[root] >= keys[child]) {
                return;
            }
            std::swap(keys[root], keys[child]);
            std::swap(companion[root], companion[child]);
            root = child;
        }
    };
    for (int i = n / 2 - 1; i >= 0; --i) {
        sift(i, n);
    }
    for (int end = n - 1; end > 0; --end) {
        std::swap(keys[0], keys[end]);
        std::swap(companion[0], companion[end]);
        sift(0, end);
    }
}

void mathFreSparseMat(SparseMat* m) {
    if (m == nullptr) {
        return;
    }
    std::free(m->nent);
    std::free(m->start);
    std::free(m->col);
    std::free(m->val);
    *m = SparseMat{};
}

int mathGenSparseMat(int k, const int* row, const int* col, const double* val, int n, SparseMat* out) {
    *out = SparseMat{};
    if (k < 0 || n < 0) {
        return 1;
    }
    for (int q = 0; q < k; ++q) {
        if (row[q] < 0 || row[q] > n - 1) {
            return 1;
        }
    }
    for (int q = 0; q < k; ++q) {
        if (col[q] < 0 || col[q] > n - 1) {
            return 2;
        }
    }
    out->kind = 1;
    out->n = n;
    out->nent = allocZeroed<std::int32_t>(n);
    out->start = allocZeroed<std::int32_t>(n);
    out->col = allocZeroed<std::int32_t>(k);
    out->val = allocZeroed<double>(k);
    if (!out->nent || !out->start || !out->col || !out->val) {
        mathFreSparseMat(out);
        return 4;
    }
    // Bucket the triplets by row, keeping their order within a row.
    std::vector<int> rowCount(static_cast<std::size_t>(n) + 1, 0);
    for (int q = 0; q < k; ++q) {
        ++rowCount[row[q] + 1];
    }
    for (int i = 0; i < n; ++i) {
        rowCount[i + 1] += rowCount[i];
    }
    std::vector<int> order(k);
    {
        std::vector<int> fill(rowCount.begin(), rowCount.end() - 1);
        for (int q = 0; q < k; ++q) {
            order[fill[row[q]]++] = q;
        }
    }
    std::vector<int> keys;
    std::vector<int> pos;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const int b = rowCount[i];
        const int e = rowCount[i + 1];
        keys.assign(e - b, 0);
        pos.assign(e - b, 0);
        for (int q = b; q < e; ++q) {
            keys[q - b] = col[order[q]];
            pos[q - b] = order[q];
        }
        mathHeapSortIntIndex(e - b, keys.data(), pos.data());
        out->start[i] = total;
        int cnt = 0;
        for (int q = 0; q < e - b; ++q) {
            if (cnt > 0 && out->col[total + cnt - 1] == keys[q]) {
                out->val[total + cnt - 1] += val[pos[q]];
            } else {
                out->col[total + cnt] = keys[q];
                out->val[total + cnt] = val[pos[q]];
                ++cnt;
            }
        }
        out->nent[i] = cnt;
        total += cnt;
    }
    return 0;
}

int mathCalcIcFactor(const SparseMat& a, SparseMat* f, int* nlow, double* dinv) {
    *f = SparseMat{};
    const int n = a.n;
    if (n <= 0) {
        return 1;
    }
    int total = 0;
    for (int i = 0; i < n; ++i) {
        total = std::max(total, a.start[i] + a.nent[i]);
    }
    f->kind = a.kind;
    f->n = n;
    f->nent = allocZeroed<std::int32_t>(n);
    f->start = allocZeroed<std::int32_t>(n);
    f->col = allocZeroed<std::int32_t>(total);
    f->val = allocZeroed<double>(total);
    if (!f->nent || !f->start || !f->col || !f->val) {
        mathFreSparseMat(f);
        return 4;
    }
    std::memcpy(f->start, a.start, sizeof(std::int32_t) * n);

    const int d0 = findEntry(a, 0, 0);
    if (d0 < 0) {
        return 1;
    }
    double piv = a.val[d0];
    if (std::fabs(piv) < kPivotFloor) {
        piv = kPivotFloor;
    }
    f->col[f->start[0]] = 0;
    f->val[f->start[0]] = piv;
    f->nent[0] = 1;
    nlow[0] = 0;
    dinv[0] = 1.0 / piv;

    std::vector<double> e(n, 0.0);
    std::vector<int> list;
    for (int j = 1; j < n; ++j) {
        list.clear();
        const int s = a.start[j];
        // Row columns ascend, so the lower entries come in ascending k.
        for (int q = 0; q < a.nent[j]; ++q) {
            const int k = a.col[s + q];
            if (k >= j) {
                continue;
            }
            double v = a.val[s + q];
            const int fs = f->start[k];
            for (int p = 0; p < nlow[k]; ++p) {
                const int i = f->col[fs + p];
                v -= e[i] * dinv[i] * f->val[fs + p];
            }
            e[k] = v;
            list.push_back(k);
        }
        const int dj = findEntry(a, j, j);
        if (dj < 0) {
            return 2;
        }
        double d = a.val[dj];
        for (int k : list) {
            d -= e[k] * e[k] * dinv[k];
        }
        if (std::fabs(d) < kPivotFloor) {
            d = kPivotFloor;
        }
        if (static_cast<int>(list.size()) + 1 > a.nent[j]) {
            return 3;
        }
        const int fs = f->start[j];
        int q = 0;
        for (int k : list) {
            f->col[fs + q] = k;
            f->val[fs + q] = e[k];
            ++q;
            e[k] = 0.0;
        }
        f->col[fs + q] = j;
        f->val[fs + q] = d;
        f->nent[j] = q + 1;
        nlow[j] = q;
        dinv[j] = 1.0 / d;
    }
    for (int j = 1; j < n; ++j) {
        const int fs = f->start[j];
        for (int p = 0; p < nlow[j]; ++p) {
            const int t = f->col[fs + p];
            // A pattern that is not symmetric would spill into the next row.
            if (f->nent[t] >= a.nent[t]) {
                return 3;
            }
            const int at = f->start[t] + f->nent[t];
            f->col[at] = j;
            f->val[at] = f->val[fs + p];
            ++f->nent[t];
        }
    }
    return 0;
}

int mathSolveIcFactor(const SparseMat& f, const int* nlow, const double* dinv, const double* r, double* y,
                      double* /*work*/, double* z) {
    const int n = f.n;
    for (int j = 0; j < n; ++j) {
        const int s = f.start[j];
        double v = r[j];
        for (int p = 0; p < nlow[j]; ++p) {
            v -= f.val[s + p] * y[f.col[s + p]];
        }
        const int d = findEntry(f, j, j);
        if (d < 0 || std::fabs(f.val[d]) < kZero) {
            return j == 0 ? 1 : 2;
        }
        y[j] = v / f.val[d];
    }
    z[n - 1] = y[n - 1];
    for (int t = n - 2; t >= 0; --t) {
        const int s = f.start[t];
        double sum = 0.0;
        for (int p = nlow[t] + 1; p < f.nent[t]; ++p) {
            sum += f.val[s + p] * z[f.col[s + p]];
        }
        z[t] = y[t] - dinv[t] * sum;
    }
    return 0;
}

int mathSparseMulVec(int n, const SparseMat& a, const double* x, double* /*work*/, double* y) {
    for (int i = 0; i < n; ++i) {
        const int s = a.start[i];
        double v = 0.0;
        for (int q = 0; q < a.nent[i]; ++q) {
            v += a.val[s + q] * x[a.col[s + q]];
        }
        y[i] = v;
    }
    return 0;
}

double mathDotVec(int n, const double* a, const double* b) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        s += a[i] * b[i];
    }
    return s;
}

double mathLenVec(int n, const double* a) {
    const double s = mathDotVec(n, a, a);
    return s <= kZero ? 0.0 : std::sqrt(s);
}

int mathSolveSparseEq(int n, const SparseMat& a, const double* b, int maxiter, double tol, double* x,
                      int* converged, int* iterations, double* residual, double* ratio) {
    *converged = 0;
    *iterations = 0;
    *residual = 0.0;
    *ratio = 0.0;
    if (a.kind != 1) {
        return 1;
    }
    if (a.n != n) {
        return 2;
    }
    SparseMat f;
    std::vector<int> nlow;
    std::vector<double> dinv;
    try {
        nlow.resize(n);
        dinv.resize(n);
    } catch (const std::bad_alloc&) {
        return 5;
    }
    const int fst = mathCalcIcFactor(a, &f, nlow.data(), dinv.data());
    if (fst != 0) {
        mathFreSparseMat(&f);
        return fst;
    }
    std::vector<double> r, z, p, q, best, y, work;
    try {
        r.resize(n);
        z.resize(n);
        p.resize(n);
        q.resize(n);
        y.resize(n);
        work.resize(n);
        best.assign(x, x + n);
    } catch (const std::bad_alloc&) {
        mathFreSparseMat(&f);
        return 5;
    }
    mathSparseMulVec(n, a, x, work.data(), r.data());
    for (int i = 0; i < n; ++i) {
        r[i] = b[i] - r[i];
    }
    const double rho0 = mathLenVec(n, r.data());
    if (tol > rho0) {
        mathFreSparseMat(&f);
        return 0;
    }
    double bestnorm = rho0;
    mathSolveIcFactor(f, nlow.data(), dinv.data(), r.data(), y.data(), work.data(), z.data());
    p = z;
    double rz = mathDotVec(n, r.data(), z.data());
    double e = rho0;
    int done = 0;
    bool conv = false;
    while (done < maxiter) {
        mathSparseMulVec(n, a, p.data(), work.data(), q.data());
        const double pq = mathDotVec(n, p.data(), q.data());
        if (std::fabs(pq) < kZero) {
            break;
        }
        const double alpha = rz / pq;
        for (int i = 0; i < n; ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * q[i];
        }
        e = mathLenVec(n, r.data());
        if (e < bestnorm) {
            std::copy(x, x + n, best.begin());
            bestnorm = e;
        }
        mathSolveIcFactor(f, nlow.data(), dinv.data(), r.data(), y.data(), work.data(), z.data());
        ++done;
        const double rzNew = mathDotVec(n, r.data(), z.data());
        if (tol > e) {
            conv = true;
            break;
        }
        if (std::fabs(rz) < kZero) {
            break;
        }
        const double beta = rzNew / rz;
        for (int i = 0; i < n; ++i) {
            p[i] = z[i] + beta * p[i];
        }
        rz = rzNew;
    }
    if (conv) {
        *converged = 1;
    } else {
        *ratio = rho0 > 0.0 ? bestnorm / rho0 : 0.0;
        std::copy(best.begin(), best.end(), x);
    }
    *iterations = done;
    *residual = e;
    mathFreSparseMat(&f);
    return 0;
}
