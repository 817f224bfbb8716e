// Projection of points onto B-spline curves and surfaces: a coarse grid or
// sample search and a Newton refinement with a shrinking-grid fallback.
#pragma once

#include "kernel/Records.h"

// Six halving passes of a 3 x 3 grid over the domain. 0 or an evaluation status.
int cagdGridProjPntBsf(const Bsf& s, const double* p, double* uv, double* foot);
// Newton from the given uv (not clamped to the domain). 0, or the status of a
// failing evaluation or normal.
int cagdProjPntBsf(const Bsf& s, const double* p, double* uv, double* foot);
// Grid search, then Newton when the grid point is not already on p.
int cagdOnSrfProjPnt(const Bsf& s, const double* p, double* uv);
// 32 to 256 samples over the domain. 0 or an evaluation status.
int cagdGridProjPntBcv(const Bcv& c, const double* p, double* t, double* foot);
// Newton along the tangent from t. 0; 1 when the last tangent was degenerate;
// or an evaluation status.
int cagdProjPntBcv(const Bcv& c, const double* p, double* t, double* foot);
