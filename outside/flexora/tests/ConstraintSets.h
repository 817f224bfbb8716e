#pragma once

// Constraint sets shared by the solver tests.

#include <numerix/PointT.h>

#include <cmath>
#include <random>
#include <vector>

namespace FlexoraTest {

using P3 = Numerix::PointT<double, 3>;

// Points in the cube [-1, 1]^3 at least minDistance apart, for systems that
// are well conditioned.
inline std::vector<P3> spreadPoints(std::mt19937& rng, int count, double minDistance)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<P3> points;
    while (static_cast<int>(points.size()) < count) {
        const P3 p(u(rng), u(rng), u(rng));
        bool apart = true;
        for (const P3& q : points)
            if ((p - q).length() < minDistance) apart = false;
        if (apart) points.push_back(p);
    }
    return points;
}

// A smooth map of space, the targets the solvers interpolate.
inline P3 smoothTarget(const P3& p)
{
    return P3(p[0] + 0.3 * std::sin(2 * p[1]), p[1] + 0.2 * p[0] * p[2], p[2] - 0.25 * std::cos(p[0] + p[1]));
}

} // namespace FlexoraTest
