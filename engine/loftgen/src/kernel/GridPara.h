// Chord-length parameters of a structured point grid: one u per grid column
// and one v per grid row, spaced by the mean chord over the rows / columns.
// Point (i, j) is element j * nu + i; parameters are (u, v) pairs in the same
// order.
#pragma once

// Parameters centred on 0. 0; 1 when nu or nv is below 2.
int cagdCalcGridPara(int nu, int nv, const double* pnts, double* para, double* urange, double* vrange);
// The centre point (nu / 2, nv / 2) keeps its pair from `init`. 0; 1 when nu
// or nv is below 2.
int cagdCalcGridPara2(int nu, int nv, const double* pnts, const double* init, double* para,
                      double* urange, double* vrange);
