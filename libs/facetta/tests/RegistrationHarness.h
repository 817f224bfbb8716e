#pragma once

// The rigid registration fixture and its error measure, shared by the tests,
// the peer programs and the benchmark: a scan-like mesh (a noisy bumpy height
// field with a wall) and a copy of it moved by a known rigid motion with
// noise along the vertex normals.

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace RegistrationHarness {

using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

struct ScanPair {
    MeshPtr target;        // the scan
    MeshPtr source;        // the moved, noisy copy
    Eigen::Matrix4d truth; // carries the source onto the target
    double diagonal = 0.0; // of the target's bounding box
    std::vector<Point3> sourcePoints, targetPoints, targetNormals;
};

inline double heightAt(double x, double y) {
    return 5.0 * std::sin(x / 9.0) * std::cos(y / 7.0) + 4.0 * std::exp(-((x - 20.0) * (x - 20.0) + (y + 15.0) * (y + 15.0)) / 120.0);
}

// Height field over [-50, 50]^2 with cells x cells squares and a wall of
// wallRows rows rising 30 from its x = -50 edge; the two share that edge.
inline void scanMesh(int cells, int wallRows, std::vector<Point3>& points, std::vector<Facetta::PolygonFaceS>& faces,
                     std::mt19937& random, double noise) {
    std::normal_distribution<double> jitter(0.0, noise);
    const double step = 100.0 / cells;
    const int row = cells + 1;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const double x = -50.0 + i * step, y = -50.0 + j * step;
            points.emplace_back(x, y, heightAt(x, y) + jitter(random));
        }
    auto tri = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        faces.emplace_back(a, b, c);
    };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const std::int32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            tri(a, b, d);
            tri(a, d, c);
        }
    // Wall rows above the edge x = -50 (vertex j * row of the field).
    const std::int32_t base = static_cast<std::int32_t>(points.size());
    const double rise = 30.0 / wallRows;
    for (int k = 1; k <= wallRows; ++k)
        for (int j = 0; j <= cells; ++j) {
            const double y = -50.0 + j * step;
            points.emplace_back(-50.0 + jitter(random), y, heightAt(-50.0, y) + k * rise);
        }
    auto wallId = [&](int k, int j) -> std::int32_t { return k == 0 ? j * row : base + (k - 1) * row + j; };
    for (int k = 0; k < wallRows; ++k)
        for (int j = 0; j < cells; ++j) {
            const std::int32_t a = wallId(k, j), b = wallId(k, j + 1), c = wallId(k + 1, j), d = wallId(k + 1, j + 1);
            tri(a, d, b);
            tri(a, c, d);
        }
}

inline MeshPtr buildMesh(std::vector<Point3> points, std::vector<Facetta::PolygonFaceS> faces) {
    MeshPtr mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    if (!mesh) throw std::runtime_error("the registration fixture could not be built");
    return mesh;
}

inline std::vector<Point3> vertexPoints(const Facetta::PolyHedronI& mesh, std::vector<Point3>* normals = nullptr) {
    std::vector<std::int32_t> ids;
    mesh.getPointCloudI()->getAllIdOfPoint(ids);
    std::vector<Point3> out;
    out.reserve(ids.size());
    for (const std::int32_t id : ids) {
        Point3 p;
        mesh.getPointCloudI()->getCoordinatesOfPoint(id, p.data(), true);
        out.push_back(p);
        if (normals) {
            Point3 n(0.0, 0.0, 0.0);
            mesh.getNormalOfVertex(id, 0, n);
            normals->push_back(n);
        }
    }
    return out;
}

// A rigid motion by angle (degrees) about a fixed oblique axis through the
// origin and a shift of shiftShare of the diagonal along another direction.
inline Eigen::Matrix4d knownMotion(double degrees, double shift) {
    const Eigen::Vector3d axis = Eigen::Vector3d(0.3, -0.5, 0.81).normalized();
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m.block<3, 3>(0, 0) = Eigen::AngleAxisd(degrees * M_PI / 180.0, axis).toRotationMatrix();
    m.block<3, 1>(0, 3) = Eigen::Vector3d(0.6, 0.7, -0.39).normalized() * shift;
    return m;
}

inline Point3 apply(const Eigen::Matrix4d& m, const Point3& p) {
    const Eigen::Vector3d q = m.block<3, 3>(0, 0) * Eigen::Vector3d(p[0], p[1], p[2]) + m.block<3, 1>(0, 3);
    return Point3(q[0], q[1], q[2]);
}

// The fixture: cells x cells field (plus its wall); the source is the scan
// moved by the inverse of `truth` (3 degrees, 1 % of the diagonal) with
// normal noise of 0.1 % of the diagonal.
inline ScanPair makeScanPair(int cells, unsigned seed = 7) {
    ScanPair pair;
    std::mt19937 random(seed);
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    const int wallRows = std::max(2, cells * 3 / 10);
    scanMesh(cells, wallRows, points, faces, random, 0.02);
    pair.target = buildMesh(points, faces);
    Eigen::Vector3d lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (const Point3& p : points)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    pair.diagonal = (hi - lo).norm();
    pair.truth = knownMotion(3.0, 0.01 * pair.diagonal);
    const Eigen::Matrix4d away = pair.truth.inverse();
    pair.targetPoints = vertexPoints(*pair.target, &pair.targetNormals);
    std::normal_distribution<double> noise(0.0, 0.001 * pair.diagonal);
    std::vector<Point3> moved(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point3& n = pair.targetNormals[i];
        const double e = noise(random);
        moved[i] = apply(away, Point3(points[i][0] + e * n[0], points[i][1] + e * n[1], points[i][2] + e * n[2]));
    }
    pair.source = buildMesh(moved, faces);
    pair.sourcePoints = moved;
    return pair;
}

struct Errors {
    double rotationDegrees = 0.0;
    double translationPerDiagonal = 0.0;
    double rmse = 0.0;
};

// Errors of an estimated motion against the fixture's truth: the angle of
// R_est R_true^T, the translation gap over the diagonal, and the RMSE of the
// moved source vertices to the target surface.
inline Errors measure(const ScanPair& pair, const Eigen::Matrix4d& estimated) {
    Errors e;
    const Eigen::Matrix3d gap = estimated.block<3, 3>(0, 0) * pair.truth.block<3, 3>(0, 0).transpose();
    // The angle from both the skew and the symmetric part: acos alone loses
    // small angles to rounding.
    const Eigen::Vector3d skew(gap(2, 1) - gap(1, 2), gap(0, 2) - gap(2, 0), gap(1, 0) - gap(0, 1));
    e.rotationDegrees = std::atan2(0.5 * skew.norm(), 0.5 * (gap.trace() - 1.0)) * 180.0 / M_PI;
    e.translationPerDiagonal =
        (estimated.block<3, 1>(0, 3) - pair.truth.block<3, 1>(0, 3)).norm() / pair.diagonal;
    std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(pair.target.get()));
    tree->create(10, 2147483647, 1);
    std::unique_ptr<Facetta::BVHNearestTracerI> tracer(Facetta::BVHFactory::createBVHNearestTracer());
    std::vector<Facetta::NearestResultS> hits;
    tracer->setResultContainer(&hits);
    tracer->setMaxDistanceEnabled(false);
    double sum = 0.0;
    for (const Point3& p : pair.sourcePoints) {
        tracer->setQueryPoint(apply(estimated, p));
        hits.clear();
        tree->search(tracer.get(), nullptr);
        if (!hits.empty()) sum += hits.front().distance * hits.front().distance;
    }
    e.rmse = std::sqrt(sum / static_cast<double>(pair.sourcePoints.size()));
    return e;
}

} // namespace RegistrationHarness
