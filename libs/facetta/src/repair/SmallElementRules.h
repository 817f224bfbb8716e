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

} // namespace Facetta
