// Height polynomials z = f(x, y) of degree 1 to 4 over a local frame: least-
// squares fits, degree choice and evaluation. Coefficients follow the quartic
// basis x^4, x^3 y, x^2 y^2, x y^3, y^4, x^3, x^2 y, x y^2, y^3, x^2, x y,
// y^2, x, y, 1; a lower degree uses the tail of that list (cubic the last 10,
// quadratic the last 6, plane the last 3).
#pragma once

// Normal-equation sums over the quartic basis w: G = sum w w^T (15 x 15, row
// by row), h = sum z w. Returns 0.
int pntsPolySrfCalc(int n, const double* pnts, double* g, double* h);

// Plane z = a x + b y + c from the points (3 x 3 normal equations).
// Returns the 3 x 3 solver's status (1 singular).
int pntsGenPolySrf1(int n, const double* pnts, double* coef);
// Quadratic from the points; status of mathSolveLinEq6.
int pntsGenPolySrf2(int n, const double* pnts, double* coef);
// Quadratic / cubic from the trailing blocks of the sums (copied, not changed).
int pntsGenPolySrf2Quick(const double* g, const double* h, double* coef);
int pntsGenPolySrf3Quick(const double* g, const double* h, double* coef);

// Plane or quadratic, whichever has the smaller mean height residual (the
// quadratic needs at least 8 points and wins ties). kind 1 or 2; 0 and the
// solver's status when a solve failed.
int pntsGenPolySrfSimple(int n, const double* pnts, int* kind, double* coef, double* err);
// Degree 1 to 4 (tried with at least 3, 9, 27, 81 points) with the smallest
// mean normal deviation; lowest degree wins ties. 0 chosen; 1 none fitted.
// The sums G, h are built inside; the quartic solve runs last.
int pntsGenPolySrfNorm(int n, const double* pnts, const double* nrms, int* kind, double* coef,
                       double* err);

// Value of a 15-term (quartic) coefficient array at (x, y).
double pntsPolySrfValue(const double* xy, const double* coef);
// Unit normal (-fx, -fy, 1) of a cubic (10 coefficients) / quartic array.
int pntsPolySrfNorm3(const double* xy, const double* coef, double* nrm);
int pntsPolySrfNorm(const double* xy, const double* coef, double* nrm);

// Fixed-size solvers with row and column equilibration and partial pivoting.
// Matrix row by row and right-hand side are overwritten.
// 0 solved; 1 a zero row; 2 a zero column; 3 a zero pivot (the last one too).
int mathSolveLinEq6(double* mat, double* rhs, double* x);
int mathSolveLinEq10(double* mat, double* rhs, double* x);
int mathSolveLinEq15(double* mat, double* rhs, double* x);
