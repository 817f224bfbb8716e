#pragma once
// Meshes and measures for the remesher's tests and benchmark: spheres, a
// box, a plate with a round hole (a part with sharp edges and a cylinder),
// the edge lengths of a mesh and a one-call remeshing run.

#include "BooleanTestMeshes.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/RemesherI.h>
#include <facetta/ResultRemeshingI.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace remeshtest {

using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

inline MeshPtr toMesh(const booltest::Solid& solid) {
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    for (const auto& p : solid.points) points.emplace_back(p[0], p[1], p[2]);
    for (const auto& t : solid.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

inline MeshPtr sphere(int level, double radius = 1.0) { return surftest::icoSphere(radius, level).build(); }
inline MeshPtr box(double size, double step) {
    return toMesh(booltest::box({0.0, 0.0, 0.0}, {size, size, size}, step));
}
inline MeshPtr plateWithHole(int segments) { return toMesh(booltest::plateWithHole(1.0, 0.45, 0.4, segments, 4, 2)); }

// Lengths of the distinct edges of the effective faces.
inline std::vector<double> edgeLengths(const Facetta::PolyHedronI& mesh) {
    std::set<Facetta::PolyEdgeS> edges;
    mesh.getEdges(edges);
    std::vector<double> out;
    out.reserve(edges.size());
    for (const auto& e : edges) {
        Point3 a, b;
        mesh.getCoordinatesOfPoint(e[0], a);
        mesh.getCoordinatesOfPoint(e[1], b);
        out.push_back((a - b).length());
    }
    return out;
}

// The share of edges within [0.8 L, 4/3 L].
inline double shareNearTarget(const std::vector<double>& lengths, double target) {
    if (lengths.empty()) return 0.0;
    const auto inside = std::count_if(lengths.begin(), lengths.end(), [&](double l) {
        return l >= 0.8 * target && l <= 4.0 / 3.0 * target;
    });
    return static_cast<double>(inside) / static_cast<double>(lengths.size());
}

// A uniform run to the target length; the status out, the mesh (owned by
// the caller) or null.
inline MeshPtr remesh(Facetta::PolyHedronI& input, double target, int& status, int iterations = 10,
                      double featureDegrees = 45.0) {
    std::unique_ptr<Facetta::RemesherI> remesher(Facetta::createRemesher());
    remesher->setTargetPolygon(&input);
    remesher->setTargetUpperEdgeLength(target);
    remesher->setTargetLowerEdgeLength(target);
    remesher->setDiffusionThreshold(0.8);
    remesher->setIterationCount(iterations);
    remesher->setFeatureAngle(featureDegrees, 0);
    std::unique_ptr<Facetta::ResultRemeshingI> result(remesher->execute(nullptr));
    status = result ? result->getStatus() : -10;
    Facetta::PolyHedronI* out = nullptr;
    if (!result || !result->getPolyHedron(out)) return nullptr;
    return MeshPtr(out);
}

} // namespace remeshtest
