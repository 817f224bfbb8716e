#include "kernel/Knots.h"

#include "driver/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Selection sort: equal values keep the first minimum, as callers expect.
void selectionSort(int n, double* v) {
    for (int i = 0; i < n - 1; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j) {
            if (v[j] < v[best]) {
                best = j;
            }
        }
        if (best != i) {
            std::swap(v[i], v[best]);
        }
    }
}

// Sorts the caller's knots and checks that their breakpoints fit the room
// the record was allocated with (writing more would run past its arrays).
bool knotsFit(int nknot, double* knot, int roomKnots, int roomBrk) {
    if (nknot < 1 || nknot > roomKnots) {
        return false;
    }
    selectionSort(nknot, knot);
    return cagdCountBrkpt(nknot, knot) <= roomBrk;
}

} // namespace

int cagdKnotToBrkpt(int nknot, double* knot, int* nbrk, double* brk, int* mlt) {
    if (nknot < 1) {
        *nbrk = 0;
        return 1;
    }
    selectionSort(nknot, knot);
    int n = 0;
    brk[0] = knot[0];
    mlt[0] = 1;
    for (int i = 1; i < nknot; ++i) {
        if (std::fabs(knot[i] - brk[n]) < 1e-100) {
            ++mlt[n];
        } else {
            ++n;
            brk[n] = knot[i];
            mlt[n] = 1;
        }
    }
    *nbrk = n + 1;
    return 0;
}

int cagdCountBrkpt(int n, const double* val) {
    if (n < 2) {
        return 1;
    }
    int count = 1;
    double ref = val[0];
    for (int i = 1; i < n; ++i) {
        if (std::fabs(val[i] - ref) >= 1e-100) {
            ++count;
            ref = val[i];
        }
    }
    return count;
}

int cagdSetBcvData(int m, int nknot, double* knot, int ncp, const double* cp, Bcv* c) {
    if (c->knot == nullptr || c->cp == nullptr || c->brk == nullptr || c->mlt == nullptr || ncp < 1 ||
        ncp > c->ncp || nknot < 1 || nknot > c->nknot) {
        return 1;
    }
    std::memcpy(c->knot, knot, sizeof(double) * nknot);
    if (!knotsFit(nknot, knot, c->nknot, c->nsgm + 1)) {
        return 1;
    }
    int nbrk = 0;
    cagdKnotToBrkpt(nknot, knot, &nbrk, c->brk, c->mlt);
    std::memcpy(c->cp, cp, sizeof(double) * 3 * ncp);
    c->nknot = nknot;
    c->ncp = ncp;
    c->m = m;
    c->nsgm = nbrk - 1;
    c->nwgt = 0;
    return 0;
}

int cagdSetBsfKnot(int mu, int mv, int nknotu, double* knotu, int nknotv, double* knotv, int ncpu, int ncpv,
                   const double* cp, int nwgtu, int nwgtv, const double* wgt, Bsf* s) {
    if (s->knotu == nullptr || s->knotv == nullptr || s->cp == nullptr || ncpu < 1 || ncpv < 1 ||
        static_cast<long long>(ncpu) * ncpv > static_cast<long long>(s->ncpu) * s->ncpv || nknotu < 1 ||
        nknotv < 1 || nknotu > s->nknotu || nknotv > s->nknotv) {
        return 1;
    }
    const long long nw = static_cast<long long>(nwgtu) * nwgtv;
    if (nwgtu < 0 || nwgtv < 0 || (nw > 0 && (wgt == nullptr || s->wgt == nullptr ||
                                              nw > static_cast<long long>(s->nwgtu) * s->nwgtv))) {
        return 2;
    }
    std::memcpy(s->knotu, knotu, sizeof(double) * nknotu);
    std::memcpy(s->knotv, knotv, sizeof(double) * nknotv);
    if (!knotsFit(nknotu, knotu, s->nknotu, s->nsgmu + 1) || !knotsFit(nknotv, knotv, s->nknotv, s->nsgmv + 1)) {
        return 1;
    }
    int nbu = 0;
    int nbv = 0;
    cagdKnotToBrkpt(nknotu, knotu, &nbu, s->brku, s->mltu);
    cagdKnotToBrkpt(nknotv, knotv, &nbv, s->brkv, s->mltv);
    std::memcpy(s->cp, cp, sizeof(double) * 3 * ncpu * ncpv);
    if (nw > 0) {
        std::memcpy(s->wgt, wgt, sizeof(double) * nw);
    }
    s->nwgtu = nwgtu;
    s->nwgtv = nwgtv;
    s->mu = mu;
    s->mv = mv;
    s->nsgmu = nbu - 1;
    s->nsgmv = nbv - 1;
    s->nknotu = nknotu;
    s->nknotv = nknotv;
    s->ncpu = ncpu;
    s->ncpv = ncpv;
    return 0;
}

namespace {

double radiusOf(double k) {
    k = std::fabs(k);
    if (k < 1e-4) {
        return 10000.0;
    }
    if (k > 10.0) {
        return 0.1;
    }
    return 1.0 / k;
}

int segCount(double len, double r, double scale, int f, int mn, int mx) {
    const double c = static_cast<double>((mn + mx) / 2);
    int n = static_cast<int>(len / (r * 0.05 * scale * f) * c) + 1;
    n = std::max(n, mn - 1);
    n = std::min(n, mx - 1);
    n = std::min(n, 1 + static_cast<int>(len / 2.0));
    return n;
}

} // namespace

int cagdBrkptUniform(const double* curv, double scale, int fu, int fv, const double* urange,
                     const double* vrange, int minu, int maxu, int* nbrku, double* brku, int minv, int maxv,
                     int* nbrkv, double* brkv) {
    dbgSnapStart(16102, "cagdBrkptUniform");
    const double lu = urange[1] - urange[0];
    const double lv = vrange[1] - vrange[0];
    // An empty range or a scale of 0 would give no or infinitely many
    // segments; a count bound below 2 leaves no segment at all.
    if (!(lu > 0.0) || !(lv > 0.0) || !(scale > 0.0) || fu < 1 || fv < 1 || minu < 2 || minv < 2 || maxu < minu ||
        maxv < minv) {
        *nbrku = 0;
        *nbrkv = 0;
        dbgSnapEnd();
        return 1;
    }
    int nu = segCount(lu, radiusOf(curv[0]), scale, fu, minu, maxu);
    int nv = segCount(lv, radiusOf(curv[1]), scale, fv, minv, maxv);
    const double du = lu / nu;
    const double dv = lv / nv;
    if (du > dv && dv / du < 0.25) {
        nu = std::clamp(static_cast<int>(lu / (4.0 * dv)) + 1, minu - 1, maxu - 1);
    } else if (du <= dv && du / dv < 0.25) {
        nv = std::clamp(static_cast<int>(lv / (4.0 * du)) + 1, minv - 1, maxv - 1);
    }
    for (int i = 0; i <= nu; ++i) {
        brku[i] = urange[0] + i * (lu / nu);
    }
    for (int i = 0; i <= nv; ++i) {
        brkv[i] = vrange[0] + i * (lv / nv);
    }
    *nbrku = nu + 1;
    *nbrkv = nv + 1;
    dbgSnapInt("nbrku=", *nbrku);
    dbgSnapInt("nbrkv=", *nbrkv);
    dbgSnapEnd();
    return 0;
}
