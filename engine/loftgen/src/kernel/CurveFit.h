// Least-squares B-spline curves of point rows: chord-length parameters, the
// energy-faired fit with parameter correction, the polyline as a cubic, and
// the fair curves with pinned ends on uniform or reference knots.
#pragma once

#include "kernel/Records.h"

// Cumulative chord length (not normalised), non-decreasing; all 0 for a row
// whose points coincide. Returns 0.
int cagdCalcChordPara(int n, const double* pnts, double* para);

// Weighted least squares plus lambda times the integral of |C''|^2 (midpoint
// rule, 3 nsgm samples), two passes each followed by projecting every point
// onto the curve. The curve (caller releases it with cagdFreBcv), the
// point-to-curve distances and the foot parameters of the second pass are the
// results. 0; the first failing step's status (knots, solve, allocation,
// fill, projection); 1 when n < 0.
int cagdLsqBcv(int n, const double* wgt, const double* pnts, const double* para0, int m, int c, int nbrk,
               const double* brk, double lambda, Bcv* out, double* dist, double* para);
// Cubic running along the polyline of the points at chord-length parameters
// (3n - 2 control points, C0 corners). 0; 1 when n < 2; or the status of the
// allocation or fill.
int cagdCreInterpBcv(int n, const double* pnts, Bcv* out);

// Assembly of the normal equations (matrix ncp x ncp in column order,
// right-hand sides x, y, z one after another). Each returns 0.
int cagdCalcLsqMatBcv(int n, const double* wgt, const double* para, int m, int ncp, int nknot, const double* knot,
                      double* mat);
int cagdCalcLsqVecBcv(int n, const double* wgt, const double* pnts, const double* para, int m, int ncp,
                      const double* knot, double* rhs);
int cagdCalcFairMatBcv(double lambda, int nsample, const double* range, int m, int ncp, int nknot,
                       const double* knot, double* mat);

// Least squares with the first and last control points pinned to the first
// and last point. Matrix row by row. 0; 1 fewer than ncp - 2 points or a
// singular system. cp (ncp points) is written only on success.
int cagzFairPnt(int k, int ncp, int n, const double* pnts, const double* para, const double* knot, double* cp);
// Gaussian elimination with row equilibration and partial pivoting on n 3D
// right-hand sides (replaced by the solution). 0; 1 a zero row or no pivot.
int mathSolveLinEqPnt(int n, double* mat, double* rhs);
// Clamped uniform knots of order k over [t_0, t_(n-1)] (2k + nsgm - 1 values).
int cagdKnotUniform(int k, int nsgm, int n, const double* para, int* nknot, double* knot);
// Cubic knots with the interior parameters as single knots (n + 6 values).
int cagdParaToKnot(int n, const double* para, int* nknot, double* knot);

// Fair curves on uniform knots: 1 n < ncp; 2 nsgm <= 0; 3 first and last
// point closer than 1e-10; 4 degree (or continuity) out of range; else the
// solver's, allocation's or fill's status. The record is written only on
// success.
int cagdFairBcv(int n, const double* pnts, int m, int nsgm, Bcv* out);
int cagdFairConBcv(int n, const double* pnts, int m, int c, int nsgm, Bcv* out);
// Cubic with the reference points' chord parameters as knots. 1 n < nref + 2;
// 2 nref < 2; else the solver's, allocation's or fill's status.
int cagdFairRefBcv(int n, const double* pnts, int nref, const double* ref, Bcv* out);
