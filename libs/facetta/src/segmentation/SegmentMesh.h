#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Facetta {

// Per-face data of a segmentation, one record per face slot of the mesh.
// A face measures its first triangle; one that cannot be read or has no area
// keeps area 0 and a zero normal.
struct SegmentFaceS {
    double area = 0.0;
    std::array<double, 3> centroid{};
    std::array<double, 3> normal{};
    std::vector<int> neighbours; // edge neighbours inside the region
};

// The face table (indexed by face id) and the region's face ids in order.
struct SegmentMeshS {
    std::vector<SegmentFaceS> faces;
    std::vector<int> region;

    const SegmentFaceS& face(int id) const { return faces[static_cast<std::size_t>(id)]; }
};

struct PlaneProxyS {
    std::array<double, 3> origin{};
    std::array<double, 3> normal{};
};

// Faces below this area count as degenerate everywhere in the segmentation.
inline constexpr double kSegmentMinArea = 1e-8;

// Fills the table for the whole mesh (faceList null) or for the listed faces.
// 0; -1 a listed id outside the face table or listed twice.
FACETTA_EXPORT int setUpSegmentMesh(const PolyHedronI& mesh, const std::vector<long>* faceList, SegmentMeshS& out);

// Area-weighted plane through the faces; false for an empty set, a set
// without area or normals that cancel out.
FACETTA_EXPORT bool fitPlane(const SegmentMeshS& mesh, const std::vector<int>& faces, PlaneProxyS& plane);

// First-stage proxies of the hybrid segmentation when none are given: four
// per wanted group, but no more than one per eight faces (at least the count).
inline int hybridFirstStageCount(int groups, int regionFaces) {
    const int perFaces = regionFaces / 8;
    return std::min(4 * groups, std::max(groups, perFaces));
}

} // namespace Facetta
