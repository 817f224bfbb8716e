#include "driver/EngineMath.h"

#include <cmath>
#include <utility>

double mathPntDist(const double* a, const double* b) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return sum > 1e-100 ? std::sqrt(sum) : 0.0;
}

namespace {

// Places value at heap position i (1-based) of a heap of size n.
void siftDown(double* heap1, std::int32_t i, std::int32_t n, double value) {
  while (2 * i <= n) {
    std::int32_t child = 2 * i;
    if (child < n && heap1[child + 1] > heap1[child]) ++child;
    if (!(heap1[child] > value)) break;
    heap1[i] = heap1[child];
    i = child;
  }
  heap1[i] = value;
}

}  // namespace

void mathHeapSort(std::int32_t n, double* values) {
  if (n < 2 || !values) return;
  double* heap1 = values - 1;  // heap element i is array element i - 1
  for (std::int32_t i = n / 2; i >= 1; --i) siftDown(heap1, i, n, heap1[i]);
  for (std::int32_t last = n; last > 1; --last) {
    const double displaced = heap1[last];
    heap1[last] = heap1[1];
    siftDown(heap1, 1, last - 1, displaced);
  }
}

int mathSortEgnVec(double* values, double* vectors) {
  auto swapPair = [&](int i, int j) {
    std::swap(values[i], values[j]);
    for (int c = 0; c < 3; ++c) std::swap(vectors[3 * i + c], vectors[3 * j + c]);
  };
  const double a0 = std::fabs(values[0]), a1 = std::fabs(values[1]), a2 = std::fabs(values[2]);
  int k = 0;
  if (a2 > std::fmax(a0, a1)) k = 2;
  else if (a1 > a0) k = 1;
  if (k != 0) swapPair(0, k);
  if (std::fabs(values[2]) > std::fabs(values[1])) swapPair(1, 2);
  const double* u = vectors;
  const double* v = vectors + 3;
  const double* w = vectors + 6;
  const double det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0]);
  if (det < 0.0)
    for (int c = 3; c < 6; ++c) vectors[c] = -vectors[c];
  return 0;
}
