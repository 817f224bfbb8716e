// Point distance, heap sort and eigen-system ordering.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "driver/EngineMath.h"

namespace {

TEST(EngineMath, PointDistanceHasAZeroFloor) {
  struct Case { double a[3]; double b[3]; double dist; };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 0.0},
      {{0, 0, 0}, {1e-51, 0, 0}, 0.0},
      {{0, 0, 0}, {1e-40, 0, 0}, 1e-40},
      {{1, 2, 3}, {4, 6, 3}, 5.0},
      {{-1, -1, -1}, {1, 1, 1}, std::sqrt(12.0)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(mathPntDist(c.a, c.b), c.dist);
}

TEST(EngineMath, HeapSortMatchesStdSort) {
  std::vector<double> small = {3, 1, 2};
  mathHeapSort(3, small.data());
  EXPECT_EQ(small, (std::vector<double>{1, 2, 3}));
  double one = 7;
  mathHeapSort(1, &one);
  EXPECT_EQ(one, 7);
  mathHeapSort(0, nullptr);

  std::mt19937 rng(5);
  for (int n : {2, 5, 64, 1001}) {
    std::vector<double> v(static_cast<std::size_t>(n));
    // few distinct values, so equal keys are common
    for (double& x : v) x = static_cast<double>(rng() % 17) - 8.0;
    std::vector<double> expected = v;
    std::sort(expected.begin(), expected.end());
    mathHeapSort(n, v.data());
    EXPECT_EQ(v, expected) << n;
  }
}

double det3(const double* f) {
  return f[0] * (f[4] * f[8] - f[5] * f[7]) - f[1] * (f[3] * f[8] - f[5] * f[6]) +
         f[2] * (f[3] * f[7] - f[4] * f[6]);
}

TEST(EngineMath, EigenSystemOrderedByMagnitudeAndRightHanded) {
  // Values (1, -3, 2) with the axes: -3 first, then 2, then 1.
  double values[3] = {1, -3, 2};
  double vectors[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(mathSortEgnVec(values, vectors), 0);
  EXPECT_EQ(values[0], -3);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 1);
  const double axes[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // y, z, x: right-handed, kept
  for (int i = 0; i < 9; ++i) EXPECT_EQ(vectors[i], axes[i]) << i;

  // Equal magnitudes keep their order; a left-handed frame loses it.
  double tie[3] = {2, -2, 1};
  double left[9] = {1, 0, 0, 0, 0, 1, 0, 1, 0};
  mathSortEgnVec(tie, left);
  EXPECT_EQ(tie[0], 2);
  EXPECT_EQ(tie[1], -2);
  EXPECT_EQ(left[3], 0);
  EXPECT_EQ(left[5], -1);  // second vector negated
  EXPECT_GT(det3(left), 0);

  // Any eigen-system of a symmetric matrix stays one after the ordering.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int trial = 0; trial < 20; ++trial) {
    const double angle = u(rng) * 3;
    const double c = std::cos(angle), s = std::sin(angle);
    double vec[9] = {c, s, 0, -s, c, 0, 0, 0, trial % 2 ? 1.0 : -1.0};
    double val[3] = {u(rng) * 10, u(rng) * 10, u(rng) * 10};
    double a[9] = {};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[3 * i + j] += val[k] * vec[3 * k + i] * vec[3 * k + j];
    mathSortEgnVec(val, vec);
    EXPECT_GE(std::fabs(val[0]), std::fabs(val[1]));
    EXPECT_GE(std::fabs(val[1]), std::fabs(val[2]));
    EXPECT_GT(det3(vec), 0);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) {
        double av = 0;
        for (int j = 0; j < 3; ++j) av += a[3 * i + j] * vec[3 * k + j];
        EXPECT_NEAR(av, val[k] * vec[3 * k + i], 1e-12);
      }
  }
}

}  // namespace
