#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace Facetta {
class PolyHedronI;
} // namespace Facetta

namespace TrivanApi {

// Static mesh operations of the region-editing commands.
class TRIVANAPI_EXPORT TvOperator {
public:
    // Deletes the faces and fills every hole this leaves with the mesh core's
    // hole filler; newFaceIds receives the faces of all fills. With
    // skipLoopsInSet a hole whose rim lies wholly on the mesh's border as it
    // was before the call stays open. onLoop runs once before each hole (also
    // for skipped ones) and may throw to stop. 0; -3 no mesh or output; -9
    // the border cannot be read or a fill failed (earlier fills stay).
    static TvApiReturn deleteFaceAndFill(std::vector<std::int32_t>* newFaceIds, Facetta::PolyHedronI* mesh,
                                         const std::vector<std::int32_t>& faceIds, bool fair, bool skipLoopsInSet,
                                         const std::function<void()>& onLoop);
    // The same with the caller's protected vertex set.
    static TvApiReturn deleteFaceAndFill(std::vector<std::int32_t>* newFaceIds, Facetta::PolyHedronI* mesh,
                                         const std::vector<std::int32_t>& faceIds,
                                         const std::unordered_set<std::int32_t>& keepVertices, bool fair,
                                         bool skipLoopsInSet, const std::function<void()>& onLoop);

    // One smoothing step of a face region's outline: outside faces bordered by
    // the region on two or more edges join it, listed faces touching the
    // region on at most one edge (and having other neighbours) leave it.
    // Result in ascending id order. 0; -3 no mesh or output; -9 a neighbour
    // query failed (result empty).
    static TvApiReturn fairContour(std::vector<std::int32_t>* resultFaceIds, const Facetta::PolyHedronI* mesh,
                                   const std::vector<std::int32_t>& faceIds);
};

} // namespace TrivanApi
