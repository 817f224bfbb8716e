// Checks on a closed trim loop of 3D curves: its centre, area and normal, and
// whether consecutive curves cross each other near their common corner.
#pragma once

#include "kernel/Records.h"

// Centre, area and right-hand-rule unit normal of the loop from points along
// its curves. 0; 10 a loop without curves; or the status of an evaluation.
int cagdCalcTloopNorm(const Tloop& loop, double* centre, double* area, double* normal);
// Tests the corners 0..n-1 (between curve i - 1 and curve i); on a crossing
// sets found = 1 and corner = i (both left alone otherwise). tol: distance
// tolerance, parallel threshold. 0; 10 when n < 1 or n exceeds the loop's
// curves; or the first failing status of the pair test.
int cagdCalcLoopCorner(const Tloop& loop, const double* tol, int* found, int* corner, int n);
// Closest sampled pair of the two windows below d0, refined to a crossing in
// the coordinate plane the curves' chords suggest; found only when the
// crossing lies inside both windows. 0 or a status of the evaluation or of
// cagzXrsPairBcv.
int cagdXrsNearPairBcv(const Bcv& a, const double* winA, const Bcv& b, const double* winB, double d0,
                       const double* tol, int* found, double* dist, double* ta, double* tb);
// Crossing of R and S seen in a coordinate plane (1 xy, 2 yz, 3 zx, 4 yx,
// 5 zy, 6 xz) by a damped Newton iteration of at most 16 steps. w1, w2:
// scratch points. 0; -1 plane code outside 1..6; 1 singular Newton system;
// or the status of an evaluation.
int cagzXrsPairBcv(int plane, const Bcv& r, const Bcv& s, const double* rangeR, const double* rangeS, double initR,
                   double initS, const double* tol, int* flag, double* parR, double* parS, double* w1, double* w2);
// 0 normalised; 1 squared length below 1e-100 (vector set to zero).
int mathNormVec2d(double* v);
