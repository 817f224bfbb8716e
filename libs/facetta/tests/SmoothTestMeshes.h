#pragma once

// Meshes and measures for the smoothing and denoising tests: spheres and
// tiled cubes with seeded noise, distances to the clean shape and the angles
// between the cube's sides.

#include "HoleFillTestMeshes.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace smoothtest {

using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

inline std::vector<Point3> positions(const Facetta::PolyHedronI& mesh) {
    std::vector<Point3> out;
    mesh.getPointCloudI()->getAllPoints(out, false);
    return out;
}

// Bitwise equality of the coordinates.
inline bool identical(const std::vector<Point3>& a, const std::vector<Point3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (std::memcmp(&a[i][k], &b[i][k], sizeof(double)) != 0) return false;
    return true;
}

inline double meanEdge(const Facetta::PolyHedronI& mesh) {
    int count = 0;
    double mean = 0, maximum = 0, minimum = 0;
    mesh.getLengthOfEdges(count, mean, maximum, minimum);
    return mean;
}

// Every vertex moved by a seeded random vector of length up to
// `fraction` x the mean edge length.
inline void addNoise(Facetta::PolyHedronI& mesh, double fraction, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double amount = fraction * meanEdge(mesh);
    Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    for (std::int32_t v = 0; v < cloud.getNumberOfPoints(); ++v) {
        Point3 d(unit(random), unit(random), unit(random));
        while (d.squaredLength() > 1.0) d = Point3(unit(random), unit(random), unit(random));
        Point3 p;
        cloud.getPoint(v, p);
        cloud.setCoordinatesOfPoint(v, p + d * amount, true);
    }
}

// Root mean square of the distances of the vertices to the sphere.
inline double rmsToSphere(const Facetta::PolyHedronI& mesh, double radius) {
    double sum = 0;
    const auto points = positions(mesh);
    for (const Point3& p : points) sum += (p.length() - radius) * (p.length() - radius);
    return std::sqrt(sum / static_cast<double>(points.size()));
}

inline MeshPtr sphere(int level) { return surftest::icoSphere(1.0, level).build(); }

// The cube [0, 1]^3 tiled in cells of the given step.
inline MeshPtr cube(double step) {
    return std::move(HoleFillMeshes::boxWithHole(1, 1, 1, step, 2, 2, 2, 2).mesh);
}

// Root mean square of the distances of the vertices to the unit cube's surface.
inline double rmsToCube(const Facetta::PolyHedronI& mesh) {
    double sum = 0;
    const auto points = positions(mesh);
    for (const Point3& p : points) {
        double d = 1e300;
        for (int k = 0; k < 3; ++k) d = std::min({d, std::fabs(p[k]), std::fabs(p[k] - 1.0)});
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(points.size()));
}

// The largest deviation from 90 degrees, over the twelve edges of the unit
// cube, of the angle between the two sides next to the edge: the
// area-weighted normals of the faces of either side (told apart by their
// original centroids) within `band` of the edge and at least `cornerGap` from
// its ends.
inline double worstCubeEdgeDeviation(const Facetta::PolyHedronI& mesh, const std::vector<Point3>& original,
                                     double band = 0.3, double cornerGap = 0.15) {
    double worst = 0;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            if (a / 2 == b / 2) continue;
            const int third = 3 - a / 2 - b / 2;
            Point3 na(0, 0, 0), nb(0, 0, 0);
            std::int32_t f = -1;
            std::int32_t ids[4];
            while (mesh.getNextFace(f) == 0) {
                int count = 0;
                mesh.getVerticesOfFace(f, count, ids, true);
                Point3 g(0, 0, 0), p[3];
                for (int k = 0; k < 3; ++k) {
                    g += original[static_cast<std::size_t>(ids[k])] / 3.0;
                    mesh.getCoordinatesOfPoint(ids[k], p[k]);
                }
                const double toA = std::fabs(g[a / 2] - a % 2), toB = std::fabs(g[b / 2] - b % 2);
                if (g[third] < cornerGap || g[third] > 1.0 - cornerGap) continue;
                const Point3 c = (p[1] - p[0]).cross(p[2] - p[0]);
                if (toA < 1e-9 && toB < band) na += c;
                if (toB < 1e-9 && toA < band) nb += c;
            }
            const double cosine = na.dot(nb) / (na.length() * nb.length());
            worst = std::max(worst, std::fabs(std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi - 90.0));
        }
    return worst;
}

} // namespace smoothtest
