// Fair grid surfaces: a point grid fitted row by row, then column by column
// of the resulting net, with fair curves whose ends are pinned.
#pragma once

#include "kernel/Records.h"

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
