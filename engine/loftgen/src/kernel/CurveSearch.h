// Fair curves whose segment count is searched against a distance tolerance,
// and the front ends that prepare a raw point row for a curve fit. The search
// results say through found (0 none, 1 a fitted curve, 2 the polyline
// fallback) and the largest distance whether the tolerance was met; a missed
// tolerance is no failure status.
#pragma once

#include "kernel/Records.h"

// Fair curves of s0, s0 + 1, ... segments (at most w / 2 counts), then, when
// none meets tol, refits of the best count with far points pulled onto the
// curve (at most 16).
int cagd2FairOptBcv(int n, const double* pnts, int m, int c, int s0, int w, double tol, Bcv* out, int* found,
                    double* maxdist);
// Cubic C2 fair curves of 1 to 4 segments through the cleaned row, a 5-point
// polyline curve as fallback. 0, or the status of the cleaning or fallback.
int cagdFairSimpleBcv(int n, const double* pnts, const double* tol, Bcv* out, int* found, double* maxdist);
// Cubic C2 least-squares curves measured by their distance from one or two
// surfaces: a coarse search in steps of 2 segments (budget / 2 attempts), then
// up to 2 finer steps. uv rows give the projection start values (2 per point).
int cagdFairCoupleBcv(int n, const double* pnts, int use1, const double* uv1, const Bsf& s1, int use2,
                      const double* uv2, const Bsf& s2, int budget, double tol, Bcv* out, int* found,
                      double* maxdist);

// Length of the polyline. Returns 0.
int pntsCalcLineLength(int n, const double* pnts, double* len);
// Cleaned row, chord parameters, uniform breakpoints, faired least squares.
// summary: mean and largest distance. 0; 1 too few cleaned points; or the
// status of a step.
int cagdLsqFairBcv(int n, const double* wgt, const double* pnts, int m, int c, int nsgm, double lambda,
                   double tol, Bcv* out, double* summary);
// Parameters along the principal axis, turned from the first towards the last
// point. 0; 1 too few points; 2 n <= 1; or the status of a step.
int cagd2LsqFairBcv(int n, const double* wgt, const double* pnts, int m, int c, int nsgm, double lambda, Bcv* out,
                    double* dist);
// The same as a cubic C2 curve, returning the corrected parameters. 1 when
// n < nsgm + 3.
int cagd2LsqFairBcv2(int n, const double* wgt, const double* pnts, int nsgm, double lambda, Bcv* out,
                     double* dist, double* para);
// Spikes removed by moving averages, the row thinned, a fair curve fitted; a
// straight cubic between the current ends whenever no curve can be fitted.
// 0; 1 n <= 1; or the status of the smoothing or the straight curve.
int cagdFairPolyBcv(int n, const double* pnts, double f, int m, int nsgm, const double* tol, Bcv* out);
