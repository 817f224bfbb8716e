#pragma once
// Small numeric helpers shared by the engine's geometric stages.

#include <cstdint>

// Distance of two points (three doubles each); 0 when the squared distance
// is 1e-100 or less.
double mathPntDist(const double* a, const double* b);

// Sorts n doubles ascending in place (heap sort, not stable).
void mathHeapSort(std::int32_t n, double* values);

// Orders the eigen-system of a symmetric 3x3 matrix by decreasing magnitude
// of the values (vector k belongs to value k) and makes the vectors a
// right-handed frame. Returns 0.
int mathSortEgnVec(double* values, double* vectors);
