// Least-squares deformation height field over a grid of a local frame, and
// the selection of grid nodes pulled to zero (inside the loops, away from
// the fixed points).
#pragma once

#include "kernel/Records.h"

#include <cstdint>

// heights: nu nv values row by row. 0 or the status of the start surface or
// the refit; 10 for a grid of fewer than 2 x 2 nodes.
int cagdDeformLsqBsf(int nu, int nv, const double* xrange, const double* yrange, int npt, const std::uint8_t* loopEnd,
                     const double* points, int mu, int mv, int nsgmu, int nsgmv, double wu, double wv,
                     double freeWeight, double* heights);
// Flat surface with evenly spaced control points over the ranges.
int cagdCreGridBsf(int mu, int cu, int nsgmu, const double* xrange, int mv, int cv, int nsgmv, const double* yrange,
                   Bsf* out);
// Node selections; points are (x, y) pairs. Each returns 0.
int cagd2ExtraFixedGridPoint(int nu, int nv, const double* xrange, const double* yrange, int npt,
                             const std::uint8_t* loopEnd, const double* points, std::uint8_t* flags);
int cagd2ExtraInnerGridPoint(int nu, int nv, const double* xrange, const double* yrange, int npt,
                             const std::uint8_t* loopEnd, const double* points, std::uint8_t* classes);
int cagd2ExtraBoundGridPoint(int nu, int nv, const double* xrange, const double* yrange, double hx, double hy,
                             int npt, const double* points, std::uint8_t* flags);
