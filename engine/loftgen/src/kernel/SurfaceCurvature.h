// Normal, fundamental forms, principal curvatures and parameter-line radius
// of a B-spline surface.
#pragma once

#include "kernel/Records.h"

// Unit normal at uv; where the tangents collapse, walks toward the farthest
// domain corner for a usable one. 0; 1 when none of the samples gave one.
int cagdEvalBsfNorm(const Bsf& s, const double* uv, double* normal);
// first = (E, F, G), second = (L, M, N). 0, or a derivative status.
int cagdCalcBsfFundForm(const Bsf& s, const double* uv, double* first, double* second);
// frame: d1 (direction of the larger curvature), normal, d2 = d1 x n;
// curv: larger magnitude first. 0; 1 degenerate normal, tangent or direction.
int cagdCalcBsfCurvature(const Bsf& s, const double* uv, double* frame, double* curv, double* discriminant);
// Radius of curvature of the v parameter line (never negative).
int cagdCalcBsfVRadius(const Bsf& s, const double* uv, double* radius, double* dir);
// Radius from first and second derivative; negative when the curvature
// vector points along ref; 0 for a straight line.
int cagdCalcRadius(const double* d1, const double* d2, const double* ref, double* radius, double* dir);
