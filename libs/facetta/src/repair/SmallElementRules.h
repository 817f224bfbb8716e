#pragma once

// Rules shared by the small-face, short-edge and skewed-face repairs: the
// degenerate-face tests, the face list an operation works on, the touched-face
// output and three mesh queries. The queries are exported for the tests only.

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Facetta {

class PolyHedronI;

// A triangle with two equal ids among its three.
inline bool isRepeatedTriangle(int count, const std::int32_t* ids) {
    return count == 3 && (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]);
}
// A quadrangle whose opposite corners coincide.
inline bool isFoldedQuadrangle(int count, const std::int32_t* ids) {
    return count == 4 && (ids[0] == ids[2] || ids[1] == ids[3]);
}
// A quadrangle with two equal neighbouring corners but distinct opposite
// ones. Ids 2 and 3 are never equal: such a record is a triangle.
inline bool isPinchedQuadrangle(int count, const std::int32_t* ids) {
    return count == 4 && ids[0] != ids[2] && ids[1] != ids[3] &&
           (ids[0] == ids[1] || ids[1] == ids[2] || ids[3] == ids[0]);
}

// Height of a triangle (twice its area over its longest edge); false for a
// quadrangle, a face that is not effective and a triangle shrunk to a point,
// whose height is 0 / 0.
bool heightOfTriangle(const PolyHedronI& mesh, std::int32_t faceId, double& height);

// The caller's target faces, or every effective face when there are none.
void takeWorkingFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>* targetFaces,
                      std::vector<std::int32_t>& faceIds);

// Replaces the output with the members of the set that are still effective faces.
void writeTouchedFaces(const PolyHedronI& mesh, const std::unordered_set<std::int32_t>& touched,
                       std::vector<std::int32_t>& faceIds);

// Distinct edges of the listed faces (every effective face without a list),
// larger id first, ascending. Unreadable listed faces are skipped; the edge of
// a repeated corner keeps its two equal ids.
FACETTA_EXPORT void getSortedEdgesOfFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>* faceIds,
                                          std::vector<PolyEdgeS>& edges);

// Neighbours of the removed vertex that are neighbours of the kept one too,
// in the removed vertex's neighbour order.
FACETTA_EXPORT void getCommonAdjacentVertices(const PolyHedronI& mesh, std::int32_t keptVertex,
                                              std::int32_t removedVertex, std::vector<std::int32_t>& vertexIds);

// Faces around the vertex with at least two corners among the candidates
// that lie on the vertices of another such face (same corner count), sorted,
// each once.
FACETTA_EXPORT void getOverlappedFaces(const PolyHedronI& mesh, std::int32_t vertexId,
                                       const std::vector<std::int32_t>& candidates,
                                       std::vector<std::int32_t>& faceIds);

// Keeps a repair from changing the shape of the surface: with a guard, an
// edit is made only when every face it reshapes stays in its own plane within
// the guard's distance. The boolean's seam clean-up needs this; the other
// callers repair freely (no guard).
struct ShapeGuard {
    double epsilon = 0.0;
};

// Whether moving the vertex to the target leaves each of its faces in its
// plane (faces without a plane, of zero area, are passed over): true without
// a guard.
bool keepsShapeOnMove(const PolyHedronI& mesh, std::int32_t vertexId, const double* target, const ShapeGuard* guard);

// Whether the point lies in the plane of the face (true without a guard or
// for a face without a plane).
bool keepsShapeInPlane(const PolyHedronI& mesh, std::int32_t faceId, const double* point, const ShapeGuard* guard);

// removeSmallEdge, removeSmallFace and removeSmallEdgeAndFace of
// PolyHedronOperator with an optional guard (null: the plain operations).
int removeSmallEdgeGuarded(PolyHedronI& mesh, double threshold, int& edgesRemoved, int& facesRemoved,
                           std::vector<std::int32_t>* touchedFaces, const std::vector<std::int32_t>* targetFaces,
                           const ShapeGuard* guard);
int removeSmallFaceGuarded(PolyHedronI& mesh, double threshold, int& count, std::vector<std::int32_t>* touchedFaces,
                           const std::vector<std::int32_t>* targetFaces, const double* dihedralAngle,
                           const ShapeGuard* guard);
int removeSmallEdgeAndFaceGuarded(PolyHedronI& mesh, double threshold, int& count,
                                  std::vector<std::int32_t>* touchedFaces,
                                  const std::vector<std::int32_t>* targetFaces, const double* dihedralAngle,
                                  const ShapeGuard* guard);

} // namespace Facetta
