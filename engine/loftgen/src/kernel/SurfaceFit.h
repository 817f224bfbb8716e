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
