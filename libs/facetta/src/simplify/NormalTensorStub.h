#pragma once

// TEMPORARY stand-in for the shared normal voting tensor, until it lands.
// The simplifier reaches it only through classifyVertexByNormalTensor, which
// the real tensor replaces with
//     NormalTensor(&mesh, vertex, saliency, true) and a read of its type.

#include <facetta/PolyHedronI.h>
#include <numerix/SymmetricEigenSolver.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Facetta {
namespace SimplifyTensorSeam {

// Classification of a vertex: 0 invalid, 1 surface, 2 crease, 3 corner.
enum VertexKind : int { kInvalid = 0, kSurface = 1, kCrease = 2, kCorner = 3 };

inline int classifyVertexByNormalTensor(const PolyHedronI& mesh, std::int32_t vertex, double saliency) {
    std::vector<std::int32_t> faces;
    if (mesh.getAdjacentFacesOfVertex(vertex, faces) != 0 || faces.empty()) return kInvalid;
    double t[6] = {0, 0, 0, 0, 0, 0};  // packed upper triangle
    double weight = 0.0;
    for (std::int32_t f : faces) {
        int count = 0;
        std::int32_t ids[4];
        if (mesh.getVerticesOfFace(f, count, ids, true) != 0 || count < 3) continue;
        PolyHedronI::Point3 p0, p1, p2;
        if (mesh.getCoordinatesOfPoint(ids[0], p0) != 0 || mesh.getCoordinatesOfPoint(ids[1], p1) != 0 ||
            mesh.getCoordinatesOfPoint(ids[2], p2) != 0)
            continue;
        const PolyHedronI::Point3 a = p1 - p0, b = p2 - p0;
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double g = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (g <= 2.220446049250313e-16) continue;
        const double n[3] = {c[0] / g, c[1] / g, c[2] / g};
        t[0] += g * n[0] * n[0];
        t[1] += g * n[0] * n[1];
        t[2] += g * n[0] * n[2];
        t[3] += g * n[1] * n[1];
        t[4] += g * n[1] * n[2];
        t[5] += g * n[2] * n[2];
        weight += g;
    }
    if (weight < 2.220446049250313e-16) return kInvalid;
    for (double& v : t) v /= weight;
    const Numerix::SymmetricEigenSolver solver(std::vector<double>(t, t + 6));
    const double l1 = std::max(0.0, solver.getEigenValue(0));
    const double l2 = std::max(0.0, solver.getEigenValue(1));
    const double l3 = std::max(0.0, solver.getEigenValue(2));
    const double s = l1 - l2, e = saliency * (l2 - l3), k = saliency * l3;
    if (e > s) return k > e ? kCorner : kCrease;
    return k > s ? kCorner : kSurface;
}

} // namespace SimplifyTensorSeam
} // namespace Facetta
