// Curves carried between model space and a surface's parameter plane by
// sampling, projecting or mapping the samples and refitting a fair curve. A
// UV curve holds (u, v, 0) control points.
#pragma once

#include "kernel/Records.h"

// 3D curve -> UV curve (cubic C2, nsgm .. 2 nsgm - 1 segments tried, tol in
// parameter units). Samples whose evaluation or projection fails are left out
// and counted in the trace ("sampfail="). Returns 0; found and maxdist say
// whether a curve was made and how close it keeps to the samples.
int cagd2OnSrfProjUVbcv(const Bsf& s, const Bcv& curve, double tol, Bcv* out, int* found, double* maxdist);
// UV curve -> 3D curve of the UV curve's degree, continuity m - 1 (eight
// samples per segment) resp. max(1, m - 2) (ten); maxdist is the largest
// distance of the new curve from the surface at 4 (nsgm + 2) + 1 stations.
// Failing samples are left out as above. Returns 0.
int cagd2OnSrfProjBcv(const Bsf& s, const Bcv& uvCurve, double tol, Bcv* out, int* found, double* maxdist);
int cagd2OnSrfProjBcv2(const Bsf& s, const Bcv& uvCurve, double tol, Bcv* out, int* found, double* maxdist);
// Replaces curve by a fair curve of its degree and segment count through the
// feet of a nsgm + 1 of its samples on the surface (a sample without a coarse
// foot is left out). 0; 10 when a < 1 or the curve has no segment (the curve
// is then kept); else the status of the copy or of cagdFairBcv (the curve is
// then left cleared).
int cagdProjFairBcvOnBsf(const Bsf& s, int a, Bcv* curve);
