// Point and derivative evaluation of B-spline curves and surfaces. Nothing is
// allocated: basis tables are fixed local arrays, so degrees run up to 63.
#pragma once

#include "kernel/Records.h"

inline constexpr int kEvalMaxDegree = 63;

// Segment s (1-based) holding t, and e = mlt[0] + ... + mlt[s - 1]. The right
// segment is taken at an interior breakpoint; t is never clamped, so values
// outside the domain fall to the end segments. se receives {s, e}.
void cagdFindSegment(int nsgm, const double* brk, const int* mlt, double t, int* se);

// Non-zero basis functions of degree m at t and their derivatives up to order
// nd: row k (k = 0..nd) at table[k * (m + 1)], functions e - m - 1 .. e - 1.
// 0; 1 when m is outside 0..63 or nd outside 0..3.
int cagdEvalBasis(int m, int nsgm, const double* knot, const double* brk, const int* mlt, double t, int nd,
                  double* table, int* se);

// Curve point and derivatives; 0, or 3 when the record cannot be evaluated
// (degree outside 0..63, or its knots name control points it does not have).
int cagdEvalBcv(const Bcv& c, double t, double* out);
int cagdEvalBcvDt(const Bcv& c, double t, double* out);
int cagdEvalBcvDt2(const Bcv& c, double t, double* out);
int cagdEvalBcvDt3(const Bcv& c, double t, double* out);

// Surface point: 0; 1 when mu <= 0 or mv <= 0; 2 when weights are declared
// but missing. Every member returns 3 for a record it cannot evaluate.
int cagdEvalBsf(const Bsf& s, const double* uv, double* out);
int cagdEvalBsfDu(const Bsf& s, const double* uv, double* out);
int cagdEvalBsfDv(const Bsf& s, const double* uv, double* out);
int cagdEvalBsfDuu(const Bsf& s, const double* uv, double* out);
int cagdEvalBsfDuv(const Bsf& s, const double* uv, double* out);
int cagdEvalBsfDvv(const Bsf& s, const double* uv, double* out);
