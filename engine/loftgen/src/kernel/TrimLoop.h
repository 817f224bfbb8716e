// Trim loops: UV trim curves regenerated from the 3D trim curves of a trimmed
// surface, closed loops joined from cyclic lists of 3D curves, and the filling
// of a trim curve record.
#pragma once

#include "kernel/Records.h"

// Fills a cleared trim curve without weights. 0; 10 degree below 1 or a knot
// count other than ncp + m + 1; or the status of cagdAlcBcv / cagdKnotToBrkpt.
int cagdSetTbcvData(int m, int nknot, const double* knot, int ncp, const double* cp, const double* para, Tbcv* out);
// UV curves of every loop (outer first, then the inner ones), consecutive
// curves pinned to the same start and end (u, v). A loop's old UV curves are
// released first. 0; 10 a loop table that is missing or a curve without
// segments; or the first failing status (the UV curves made so far stay in
// the loop and are counted in its nuv, so its release finds them).
int cagdGenTbsfUVCurve(Tbsf* s, const double* tol);
// Cubic UV curve of the 3D trim curve over its range: dense projected samples
// fitted on reference knots, the reference doubled (at most twice) while the
// UV deviation is not below tol. deviation: the largest 3D distance of the
// mapped UV curve from the 3D curve. pin[0] / pin[1] fix the first / last
// sample to startUV / endUV. 0; 1 no breakpoint beyond the range start; 2 the
// range covers no span; or the status of a step.
int cagdGenTbcvUVCurve(const Bsf& s, const Tbcv& curve, const int* pin, const double* startUV, const double* endUV,
                       double tol, double* deviation, Tbcv* out);
// Closed loop of n curves: each curve's last control point is set to the next
// one's first (the curves change in place), then copied into the loop's 3D
// trim curves over their full ranges. Attributes cleared resp. taken from the
// five arrays. 0; 10 n < 1 or a curve without control points or breakpoints
// (nothing changed); or the status of cagdSetTbcvData (the loop keeps the
// curves built so far, counted in n3d).
int cagdJoinLoopBcv(int n, Bcv* curves, Tloop* loop);
int cagdJoinLoopBcv2(int n, const int* attr1, const int* attr2, const int* attr3, const int* attr4,
                     const int* attr5, Bcv* curves, Tloop* loop);
