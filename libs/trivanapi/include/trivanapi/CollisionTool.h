#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Facetta {
class BVHFaceI;
class PolyHedronI;
} // namespace Facetta

namespace TrivanApi {

// What a face's probe found: level 0 nothing, 1 another face inside the probe
// sphere, 2 in addition a face across the probe segment; at levels 1 and 2
// the id the nearest search reported.
struct CollisionResult {
    std::int32_t level = 0;
    std::vector<std::int32_t> faceIds;
};

// A connected region of a face list: kind 1 a boundary with other than one
// loop, 2 exactly one loop, 3 a crease (no face sees another along its normal).
struct FeatureRegion {
    std::int32_t kind = 0;
    std::vector<std::int32_t> faceIds;
};

// Searches for other parts of the same mesh lying close in front of (d > 0)
// or behind (d < 0) faces, probing along each face's normal with a sphere of
// radius |d| - m centred at distance d and with the sphere's diameter along
// the normal. Face lists must name face slots of the mesh: repeated ids are
// tested once, an id outside the slots fails the call with -1. Lists handed
// back are in ascending id order. Statuses: 0; -1 a bad distance, margin,
// count or id; -3 no mesh or output; -9 a tree or a mesh query failed.
class TRIVANAPI_EXPORT CollisionTool {
public:
    static TvApiReturn judgeCollision(CollisionResult* result, const Facetta::PolyHedronI* mesh,
                                      const std::unique_ptr<Facetta::BVHFaceI>& tree, std::int32_t faceId,
                                      double distance, double margin);
    // Colliding faces closed over their near neighbours: grown by rings +
    // smoothing steps through near faces, shrunk back by smoothing steps
    // keeping colliding faces, split into connected groups.
    static TvApiReturn getCollisionFaces(std::vector<std::vector<std::int32_t>>* groups,
                                         const Facetta::PolyHedronI* mesh, const std::vector<std::int32_t>& faceIds,
                                         double distance, double margin, std::vector<std::int32_t>* nearFaceIds,
                                         std::vector<std::int32_t>* hitFaceIds, int rings, int smoothing);
    static TvApiReturn getSphereIntersectionFaces(std::vector<std::int32_t>* faceIdsOut,
                                                  const Facetta::PolyHedronI* mesh,
                                                  const std::vector<std::int32_t>& faceIds, double distance,
                                                  double margin);
    // Faces with a thin wall behind them and free space in front.
    static TvApiReturn detectDangerousSpot(std::vector<std::int32_t>* faceIdsOut, const Facetta::PolyHedronI* mesh,
                                           const std::vector<std::int32_t>& faceIds, double outsideDistance,
                                           double insideDistance, double margin);
    // progress, when it holds a callable, hears the number of regions once per
    // region.
    static TvApiReturn classifyRegions(std::vector<FeatureRegion>* regions, const Facetta::PolyHedronI* mesh,
                                       const std::vector<std::int32_t>& faceIds, double distance,
                                       const std::function<void(int)>& progress);
    // True when no face of the region sees another face of the tree along its
    // normal within 2 d.
    static bool isCreaseRegion(const Facetta::PolyHedronI* mesh, const Facetta::BVHFaceI* tree,
                               const std::vector<std::int32_t>& faceIds, double distance);
};

} // namespace TrivanApi
