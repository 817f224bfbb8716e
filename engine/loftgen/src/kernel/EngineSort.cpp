#include "kernel/EngineSort.h"

#include <algorithm>
#include <cmath>
#include <utility>

int engineSortEigenPairs(double* val, double* vec) {
    auto swapPair = [&](int a, int b) {
        std::swap(val[a], val[b]);
        for (int c = 0; c < 3; ++c) {
            std::swap(vec[3 * a + c], vec[3 * b + c]);
        }
    };
    const double a0 = std::fabs(val[0]);
    const double a1 = std::fabs(val[1]);
    const double a2 = std::fabs(val[2]);
    int k = 0;
    if (a2 > std::max(a0, a1)) {
        k = 2;
    } else if (a1 > a0) {
        k = 1;
    }
    if (k != 0) {
        swapPair(0, k);
    }
    if (std::fabs(val[2]) > std::fabs(val[1])) {
        swapPair(1, 2);
    }
    const double* u = vec;
    const double* v = vec + 3;
    const double* w = vec + 6;
    const double det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0]);
    if (det < 0.0) {
        for (int c = 0; c < 3; ++c) {
            vec[3 + c] = -vec[3 + c];
        }
    }
    return 0;
}
