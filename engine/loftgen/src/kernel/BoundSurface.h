// Surfaces fitted close to a region's boundary loop vertices, steadied by a
// grid of samples of an initial surface; plane fall-backs; enlargement of a
// surface to cover points.
#pragma once

#include "kernel/Records.h"

// Plane over the vertices' local extents widened by half on each side. With
// fewer than 3 vertices nothing is made (result 0, made 0).
int cagd2CreBoundBsf0(int nvx, const double* vertices, const double* origin, const double* axes, int* made, Bsf* out,
                      double* meanDist);
// Boundary fit on the initial surface that cagd2CrePolyBsf2 makes from the
// vertices themselves (8 vertices or more; else a plane over its ranges).
int cagd2CreBoundBsf2(int nvx, const double* vertices, const double* origin, const double* axes, int mu, int mv,
                      int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin, int* made,
                      Bsf* out, double* meanDist);
// Surface over a grid of the points' height polynomial (plane or quadratic)
// in the local frame, grid nodes given averaged chord-length parameters; comes
// out in global coordinates. urange / vrange: its parameter ranges. 0, the
// polynomial fit's or the surface fit's status; 10 for degrees or segment
// counts below 1.
int cagd2CrePolyBsf2(int n, const double* points, const double* origin, const double* axes, int mu, int mv,
                     int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin, int* made,
                     Bsf* out, double* urange, double* vrange);
// Boundary fit on an initial surface (8 vertices or more; else a plane).
int cagd2CreBoundBsf3(int nvx, const double* vertices, const double* origin, const double* axes, const Bsf& initial,
                      int mu, int mv, int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin,
                      int* made, Bsf* out, double* meanDist);
// As above, also the largest vertex distance.
int cagd2CreBoundBsf4(int nvx, const double* vertices, const double* origin, const double* axes, const Bsf& initial,
                      int mu, int mv, int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin,
                      int* made, Bsf* out, double* meanDist, double* maxDist);
// Extends s so that the feet of the points plus a margin lie inside its range.
int cagd2ExpandBoundBsf(int n, const double* points, double margin, int* made, Bsf* s);
