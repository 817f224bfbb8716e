#pragma once
// Meshes shared by the query and measurement benchmarks, and their copy as
// our mesh (callers link Facetta).

#include "SyntheticMesh.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <memory>
#include <string>
#include <vector>

namespace bench {

// Outer sphere of radius 1 outwards, inner one of 0.9 turned inside out: a
// closed wall of 0.1 with about the requested number of triangles.
inline SyntheticMesh makeClosedShell(std::size_t triangles) {
    SyntheticMesh shell = makeSphere(triangles / 2, 1.0);
    const SyntheticMesh inner = makeSphere(triangles / 2, 0.9);
    const auto base = static_cast<std::int32_t>(shell.points.size());
    shell.points.insert(shell.points.end(), inner.points.begin(), inner.points.end());
    for (const auto& t : inner.triangles) shell.triangles.push_back({base + t[0], base + t[2], base + t[1]});
    return shell;
}

// "sphere", "shell" (makeClosedShell) or, for any other name, the height field.
inline SyntheticMesh makeNamedMesh(const std::string& shape, std::size_t triangles) {
    if (shape == "sphere") return makeSphere(triangles, 1.0);
    if (shape == "shell") return makeClosedShell(triangles);
    // Scan-like noise of a few grid steps on a gentle wave; stronger noise
    // turns the faces into near-vertical slivers.
    return makeNoisyHeightField(triangles, 0.005, 3);
}

inline std::unique_ptr<Facetta::PolyHedronI> makePolyHedron(const SyntheticMesh& mesh) {
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(mesh.points.size());
    for (const auto& p : mesh.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(mesh.triangles.size());
    for (const auto& t : mesh.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

}  // namespace bench
