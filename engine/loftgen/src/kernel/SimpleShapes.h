// Straight cubic curves, plane patches, frame transforms of a control net,
// single knot insertion and the polynomial form of cubic curves.
#pragma once

#include "kernel/PrimFit.h"
#include "kernel/Records.h"

// Per-segment cubic coefficients: segment k is c0 + c1 s + c2 s^2 + c3 s^3 with
// s = t - brk[k]; coef holds the four points c0..c3 (12 doubles) per segment.
// Both arrays are the caller's: nsgm + 1 breakpoints, 12 nsgm coefficients.
struct BcvPolyForm {
    std::int32_t nseg = 0;
    double* brk = nullptr;
    double* coef = nullptr;
};

// Straight one-segment cubic from p0 to p1 over [0, |p1 - p0|].
int cagdCre2PntBcv(const double* p0, const double* p1, Bcv* out);
// Straight cubic with n uniform segments; 2 when n <= 0.
int cagdCreLineBcv(const double* p0, const double* p1, int n, Bcv* out);
// One-segment cubic through the first and last of n points, its inner
// control points about their mean. 2 when n < 1.
int cagdCreFitLineBcv(int n, const double* pnts, Bcv* out);
// Bilinear patch origin + u axis0 + v axis1 over the ranges; axes are the
// three local axes as rows. done is 1 once the patch is built.
int cagdCreGeneralPlane(const double* origin, const double* axes, const double* urange, const double* vrange,
                        int* done, Bsf* out);
// The same patch in the frame of a fitted plane (axis0, axis1, axis2 rows).
int cagdCrePartialPlane(const PrimShape& plane, const double* urange, const double* vrange, int* done, Bsf* out);
// Control points into the local frame / back to global. 0.
int cagdTranLcBsf(const double* origin, const double* axes, Bsf* s);
int cagdTranGlBsf(const double* origin, const double* axes, Bsf* s);

// Inserts x once (Boehm). cp has room for cpRoom points, knot for knotRoom
// values. 0; 1 when x lies beyond the last knot; 2 when no span takes x; 3
// when the arrays have no room for one more entry or the order is outside 1..64.
int cagdInsertKnot(double x, int k, int* ncpOut, double* cp, int* nknotOut, double* knot, int ncp, int nknot,
                   int cpRoom, int knotRoom);
// Bezier control polygon of a curve: every interior breakpoint raised to
// multiplicity m. cp has room for cpRoom points (m nsgm + 1 suffice for a
// clamped curve). 0; 1 when a breakpoint lies before the first knot; 3 when
// the curve does not fit the room; or an insertion status.
int cagdCvtBezierCp(const Bcv& c, int* m, int* nsgm, int* ncp, double* cp, int cpRoom);
// Polynomial form of a cubic. 0; 1 when the curve is not cubic; or a status
// of cagdCvtBezierCp.
int cagdCvtBezierBcv(const Bcv& c, BcvPolyForm* out);
