// Dense and sparse linear solvers and B-spline basis functions: the numeric
// core under the least-squares fits. Plain functions, no state between calls.
#pragma once

#include <cstdint>

// Compressed-row square matrix. kind 1 marks a matrix built by mathGenSparseMat;
// the arrays are heap blocks owned by the holder (release with mathFreSparseMat).
struct SparseMat {
    std::int32_t kind = 0;
    std::int32_t n = 0;
    std::int32_t* nent = nullptr;
    std::int32_t* start = nullptr;
    std::int32_t* col = nullptr;
    double* val = nullptr;
};

// Largest ncp + order the basis evaluation handles (fixed stack scratch).
inline constexpr std::int32_t kBasisScratch = 2048;

// Values (nder 0) or first/second derivatives (nder 1, 2) of all ncp basis
// functions of order k at t. Returns 0; 1 when ncp + k exceeds the scratch or
// the arguments are out of range (k < 1, ncp < 1, nder outside 0..2); the
// output is then left as it was.
int cagdCalcBasisFunc(int k, int ncp, int nder, const double* knot, double t, double* out);

// Clamped knot vector from breakpoints. knot needs room for
// 2 * (degree + 1) + (nbrk - 2) * (degree - continuity) values.
// Returns 0; 1 on nbrk < 2, degree < 0 or continuity outside -1..degree-1.
int cagdBrkptToKnot(int degree, int continuity, int nbrk, const double* brk, int* nknot, double* knot);

// Gaussian elimination with row equilibration and partial pivoting; a is the
// n x n matrix in column order (overwritten), b holds m right-hand sides of n
// values each and is replaced by the solution.
// 0 solved; 1 a zero row; 2 no pivot in a column; 3 zero pivot after the exchange.
int mathSolveDenseEq(int n, double* a, int m, double* b);

// Triplets to compressed rows, summing duplicates.
// 0; 1 a row index outside 0..n-1; 2 a column index outside 0..n-1; 4 out of memory.
int mathGenSparseMat(int k, const int* row, const int* col, const double* val, int n, SparseMat* out);

// Releases the arrays of a sparse matrix or incomplete factor and zeroes it.
void mathFreSparseMat(SparseMat* m);

// Incomplete LDL^T on the matrix's own pattern. The factor's arrays are
// allocated here and released by the caller (mathFreSparseMat).
// 0; 1 row 0 has no diagonal entry; 2 a later row has none; 3 a factor row
// needs more entries than the matrix row has; 4 out of memory.
int mathCalcIcFactor(const SparseMat& a, SparseMat* factor, int* nlow, double* dinv);

// z = (L D L^T)^-1 r. 0; 1 row 0's pivot missing or ~0; 2 the same for a later row.
int mathSolveIcFactor(const SparseMat& factor, const int* nlow, const double* dinv, const double* r,
                      double* y, double* work, double* z);

// Preconditioned conjugate gradients that keeps the best iterate.
// 0 run done (see converged / ratio); 1 kind is not 1; 2 n differs;
// otherwise mathCalcIcFactor's status; 5 out of memory.
int mathSolveSparseEq(int n, const SparseMat& a, const double* b, int maxiter, double tol, double* x,
                      int* converged, int* iterations, double* residual, double* ratio);

int mathSparseMulVec(int n, const SparseMat& a, const double* x, double* work, double* y);
double mathDotVec(int n, const double* a, const double* b);
double mathLenVec(int n, const double* a);
void mathHeapSortIntIndex(int n, int* keys, int* companion);
