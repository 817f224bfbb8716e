// Least-squares B-spline surface fit to weighted points with known
// parameters, with a fairing term scaled by two direction weights.
#pragma once

#include "kernel/Records.h"

// 0; 1..3 singular system; statuses of cagdAlcBsf, cagdSetBsfKnot and
// cagdEvalBsf; 10 when degrees, continuities or breakpoints cannot give knot
// vectors (or the basis is beyond the evaluator's scratch); 11 out of memory.
int cagdLsqBsfWdir(int nump, const double* weights, const double* points, const double* params, int mu, int cu,
                   int nbrku, const double* brku, double wu, int mv, int cv, int nbrkv, const double* brkv,
                   double wv, Bsf* surface, double* errors, double* paramsUsed);

// Assembly of the normal matrix (L x L, column order; L = ncpu ncpv) and the
// L x 3 right-hand side. 0; 1 when a basis evaluation refuses its arguments.
int cagdLsqMatBsf(int nump, const double* weights, const double* params, int mu, int mv, int ncpu, int ncpv,
                  int nknotu, int nknotv, const double* knotu, const double* knotv, double* mat);
int cagdFairMatBsf(int nump, const double* params, double wuOcc, double wvOcc, double wuEmpty, double wvEmpty,
                   int ncellu, int ncellv, const double* urange, const double* vrange, int mu, int mv, int ncpu,
                   int ncpv, int nknotu, int nknotv, const double* knotu, const double* knotv, double* mat);
int cagdLsqRhsBsf(int nump, const double* weights, const double* points, const double* params, int mu, int mv,
                  int ncpu, int ncpv, const double* knotu, const double* knotv, double* rhs);

// Refits of an existing surface's control points (same normal equations,
// solved from the current points). refit: 1 solved, 2 best iterate below 5 %
// of the initial residual, 0 rejected (surface and errors untouched). The
// sparse route solves z only. Results: 0 or the status of the sparse matrix
// build or solver, the dense solver or the evaluation; 10 for a surface or
// arguments the assembly cannot take; 11 out of memory.
int cagdLsqIterBsfWdirInit(int nump, const double* weights, const double* points, const double* params, int nsmpu,
                           double wu, int nsmpv, double wv, int* refit, Bsf* surface, double* errors,
                           double* paramsUsed);
// As above on knots built from breakpoints; 1 when they give another control
// point count than the surface has.
int cagdLsqMixBsfWdir(int nump, const double* weights, const double* points, const double* params, int mu, int cu,
                      int nbrku, const double* brku, int nsmpu, double wu, int mv, int cv, int nbrkv,
                      const double* brkv, int nsmpv, double wv, int* refit, Bsf* surface, double* errors,
                      double* paramsUsed);
