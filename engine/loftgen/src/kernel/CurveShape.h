// Shape operations on a curve that keep its degree and knots and move only
// its control points: new end points, blending two curves, mirroring about
// the chord. Results are copies owned by the caller (release with cagdFreBcv).
#pragma once

#include "kernel/Records.h"

// Moves the ends to p and q, spreading the change over the control polygon's
// legs by length (evenly when the polygon has no length). 0, or the copy's
// status.
int cagd2SimilarBcv(const Bcv& c, const double* p, const double* q, Bcv* out);
// The same in place. 0, or the status of the copy or the release.
int cagd2SimilarBcv2(const double* p, const double* q, Bcv* c);
// Control points (1 - w) B + w A on A's knots. 1 different degrees; 2
// different control-point counts; or the copy's status.
int cagd2BlendPairBcv(const Bcv& a, const Bcv& b, double w, Bcv* out);
// Inner control points turned half round the chord. 1 when the end control
// points are closer than 1e-10 (the plain copy stays in out).
int cagd2MirrorBcv(const Bcv& c, Bcv* out);
