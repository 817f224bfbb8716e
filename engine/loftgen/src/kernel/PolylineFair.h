// Cleaning of noisy point rows before a curve is fitted: moving-average
// smoothing with fixed ends, repeated smoothing, and outlier replacement by a
// moving-least-squares quadratic followed by thinning along the main axis.
#pragma once

// Window 3, 5 or 7. 0; 1 other window; 2 n < 2 (nothing written then).
int pntsSmoothPolyline(int window, int n, const double* in, double* out);
// Smooths until no point moves by tol (at most 10 n rounds). 0 or the
// smoothing status.
int pntsFairPolyline2(int n, const double* in, double tol, double* out);
// Twenty smoothing rounds. Returns 0.
int pntsFairPolyline3(int n, const double* in, double* out);
// Outliers replaced, then thinned to points advancing along the main axis;
// the last input point always ends the row. out has room for n points.
// 0 or mathPrincipalAxis's status.
int pntsFairPolyline(int n, const double* in, double tol, int* count, double* out);
// The same, recording the input index of every output point.
int pntsFairLine(int n, const double* in, double tol, int* count, double* out, int* index);
// Moving-least-squares point and residual at point k of a row in its
// principal frame. 0; 1 when a quadratic fit is singular or the weights
// vanish (radius not positive); the point is then not written.
int pntsMlsCrvOnVrtx(int n, const double* local, double radius, int k, double* pnt, double* residual);
// Weighted quadratic y = a0 + a1 x + a2 x^2 through (x, y) pairs. 0; 1 singular.
int pntsWeightPolyCrv(int n, const double* wgt, const double* xy, double* coef);
