// Base surfaces of a region: fits in a local frame (local x, y are the
// parameters, z the height), steadied by low-weight samples of a previous
// surface or of a height polynomial.
#pragma once

#include "kernel/Records.h"

// status = 1 once the surface is made. 0 or a passed-up status.
int cagdCreBaseBsf(int nump, const double* points, const double* origin, const double* axes, const double* xrange,
                   const double* yrange, double wu, double wv, int mu, int cu, int mv, int cv, int nbrku,
                   const double* brku, int nbrkv, const double* brkv, double sampleWeight, const Bsf& previous,
                   int* status, Bsf* surface, double* errors);
// Refits surface in place (mixed refit); status = the refit status.
int cagdCreFlexBsf(int nump, const double* points, const double* origin, const double* axes, const double* xrange,
                   const double* yrange, double wu, double wv, int mu, int cu, int mv, int cv, int nbrku,
                   const double* brku, int nbrkv, const double* brkv, double sampleWeight, const Bsf& previous,
                   int* status, Bsf* surface, double* errors);
// Steadied by samples of a height polynomial of type 1..4 (other types: 0).
int cagdCreLocalBaseBsf(int nump, const double* points, const double* origin, const double* axes,
                        const double* xrange, const double* yrange, double wu, double wv, int mu, int cu, int mv,
                        int cv, int nbrku, const double* brku, int nbrkv, const double* brkv, double sampleWeight,
                        int polyType, const double* coef, int* status, Bsf* surface, double* errors);
// nu x nv samples over a parameter range widened (by at most 25 steps of 2 %)
// until the surface covers the rectangle. 0 or an evaluation status.
int cagdGenGridPoint(const Bsf& s, const double* xrange, const double* yrange, int nu, int nv, int* count,
                     double* samples);
// Thins more than 4096 points to exactly 4096 in place. 0.
int pntsLimitNum(int* n, double* points);
// Small regular grid over the rectangle on the quadratic height polynomial
// of the points (the local plane z = 0 with fewer than 16 points); grid holds
// room for `target` points. errval is the mean height residual of the points.
// 0; the status of pntsGenPolySrf2; 10 when the rectangle has no area (zero
// pitch) or the target is below 25 (a grid has at least 5 x 5 points).
int pntsMiniGridPnt(int nump, const double* points, const double* origin, const double* axes, const double* xrange,
                    const double* yrange, int target, int* count, double* grid, double* errval);
// Height of a polynomial of type 1..4 at local (x, y); 0 for other types.
double cagdPolyHeight(int type, const double* coef, double x, double y);
