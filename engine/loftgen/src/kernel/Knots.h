// Knot vectors and their compressed form (breakpoints with multiplicities),
// filling of freshly allocated curves and surfaces, and uniform breakpoints.
#pragma once

#include "kernel/Records.h"

// Sorts knot ascending in place (selection, first minimum wins) and writes the
// distinct values with their multiplicities. 0; 1 when nknot < 1.
int cagdKnotToBrkpt(int nknot, double* knot, int* nbrk, double* brk, int* mlt);
// Number of breakpoints the ascending values give (1 for n < 2).
int cagdCountBrkpt(int n, const double* val);
// Fills a curve allocated by cagdAlcBcv; the caller's knot array ends sorted.
// 0; 1 when a count exceeds the room the record was allocated with.
int cagdSetBcvData(int m, int nknot, double* knot, int ncp, const double* cp, Bcv* c);
// The same for a surface allocated by cagdAlcBsf; wgt may be null when both
// weight counts are 0.
int cagdSetBsfKnot(int mu, int mv, int nknotu, double* knotu, int nknotv, double* knotv, int ncpu, int ncpv,
                   const double* cp, int nwgtu, int nwgtv, const double* wgt, Bsf* s);
// Uniform breakpoints from a curvature pair (u, v). Output arrays hold at
// least maxu and maxv values. 0; 1 when a range is empty or a count bound is
// below 2 or min exceeds max.
int cagdBrkptUniform(const double* curv, double scale, int fu, int fv, const double* urange,
                     const double* vrange, int minu, int maxu, int* nbrku, double* brku, int minv, int maxv,
                     int* nbrkv, double* brkv);
