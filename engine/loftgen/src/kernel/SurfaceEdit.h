// Knot insertion, refits and range expansion of B-spline surfaces.
#pragma once

#include "kernel/Records.h"

// Inserts nu knots in u and nv in v without changing the shape; the surface
// is remade in place. 0; 1 a u knot below the first, or a u row that did not
// grow by nu, or a v knot below the first; 2 a v column that did not grow by
// nv; or an insertion, allocation or fill status. A refused knot leaves the
// surface as it was.
int cagdInsertKnotBsf(int nu, const double* uknots, int nv, const double* vknots, Bsf* s);
// Re-approximates with uniform segment counts (8 samples per segment and
// direction, fairing 0.1). 0 or a passed-up status; 10 for counts below 1.
int cagdRefitBsf(const Bsf& s, int nsgmu, int nsgmv, Bsf* out);
// Re-approximates with new degrees and segment counts (1..65) in the local
// frame, from 33 x 33 samples; stats = min, max, mean distance.
int cagdCreLocalLsqBsf(const Bsf& s, const double* origin, const double* axes, int mu, int mv, int nsgmu,
                       int nsgmv, double wu, double wv, Bsf* out, double* stats);
// Moves the range ends to the given values by continuing or cutting back the
// end pieces, keeping the control-point counts. 0 or a passed-up status; 1
// when an end piece cannot be continued that far (a zero divisor).
int cagdExpandBsf(const double* urange, const double* vrange, Bsf* s);
// Reverses n points and nknot knots, negating every knot. 0.
int cagdReverseKnotPnt(int n, double* pnts, int nknot, double* knot);
// Continues the first piece of a clamped row of order k down by x. 0; 1 when
// a divisor vanishes (the row is then left as it was).
int cagdExtendKnotPnt(double x, int k, double* knot, double* pnts);
