// Eigen solvers: cyclic Jacobi for symmetric 3 x 3 matrices; smallest
// eigenpair of a small general matrix by Hessenberg reduction, unshifted QR
// steps and inverse iteration.
#pragma once

// Symmetric matrix, entry (i, j) at 3i + j. Eigenvector k at 3k .. 3k + 2;
// values unsorted. Always 0.
int mathEgnEq3(const double* mat, double* val, double* vec);
// Column-order n x n matrix. count 1 with the eigenvalue of smallest
// magnitude and its unit eigenvector; count 0 when n < 1. 0; 2 out of memory.
int mathEgnGenEq(int n, const double* mat, int* count, double* val, double* vec);
// Householder reduction to upper Hessenberg form, in place. 0; 2 out of memory.
int mathMatExHessen(int n, double* mat);
