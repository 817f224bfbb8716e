// Fair grid surfaces: a point grid fitted row by row, then column by column
// of the resulting net, with fair curves whose ends are pinned.
#pragma once

#include "kernel/Records.h"

#include <cstdint>

// Point (i, j) of the grid is pnts[j * nu + i]; upara / vpara ascending.
// 0; 1 nu < mu + nsgmu; 2 nv < mv + nsgmv; else the first failing status of
// the row / column fit, the allocation or the knot fill.
int cagdFairGridBsf(int mu, int nsgmu, int mv, int nsgmv, int nu, const double* upara, int nv, const double* vpara,
                    const double* pnts, Bsf* out);
// Height polynomial (kind 1..4, 15-slot coefficients) sampled eight times per
// knot span over the ranges and fitted by cagdFairGridBsf; a result without
// degrees gives the flat surface of cagdCreGridBsf. 10 for segment counts below 1.
int cagd2CrePolyFairBsf(int kind, const double* coef, int mu, int mv, int nsgmu, int nsgmv, const double* urange,
                        const double* vrange, Bsf* out);

// Pulls a height-field surface (local frame of the points) towards the points
// by deforming a grid sampled from it and refitting bicubic fair grids with
// more segments per pass, until the largest residual is below *target.
// flags: one byte per point (loop ends, see cagd2ExtraFixedGridPoint). A point
// whose projection onto the given surface fails (or gives no finite residual)
// is left out of the residuals and counted in the trace ("projfail="). out is the working surface (a copy of surface or
// the last accepted candidate), the caller's to release. 0; 10 npnt < 1; 11 no
// point could be projected; the status of the copy, the fixed-node selection
// or the correction grid.
int cagd2CalcFairGridSurface(int npnt, const std::uint8_t* flags, const double* points, const Bsf& surface,
                             int npass, double tolerance, const double* target, int* made, Bsf* out);
// Grid corrections (nu x nv, row by row) from point residuals at (u, v):
// nearest points seed nodes, fixed nodes pin 0, a weighted Laplacian spreads
// them; up to 5 passes while the mean residual does not grow. 0, 1 for a grid
// smaller than 2 x 2, or the status of pntsPlnGridSrf.
int cagd2CalcDiffGridPointBndZ(int nu, int nv, const double* urange, const double* vrange, int npnt,
                               const double* uv, const std::uint8_t* fixed, const double* residuals,
                               double* corrections);
// Ten sweeps: each value moves by (1 - weight) towards the mean of its
// 4-neighbours. A single row or column is left as it is (sweeps 0). 0.
int pntsSmoothWGridPointLap(int nu, int nv, const double* weights, double* values, int* sweeps);
// Grid value at (x, y) from the plane through the four corners of its cell
// (nearest border cell outside). second is 0. 0; 1 grid smaller than 2 x 2,
// an empty range or a vertical cell plane.
int pntsPlnGridSrf(int nu, int nv, const double* urange, const double* vrange, const double* values,
                   const double* xy, double* value, double* second);
