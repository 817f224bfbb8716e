// Ordering of eigenpairs the kernel relies on: decreasing absolute value,
// right-handed frame.
#pragma once

// val[3], vec[9] (vector k at 3k); moves the pair of largest magnitude (the
// earlier on a tie) first, swaps 1 and 2 when the third is larger than the
// second, negates vector 1 when the frame is left-handed. Returns 0.
int engineSortEigenPairs(double* val, double* vec);
