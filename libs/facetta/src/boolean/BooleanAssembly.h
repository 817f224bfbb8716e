#pragma once

// Steps of the graph boolean after the division: grouping faces into regions
// and copying the kept faces of the second mesh into the first.

#include "boolean/BooleanRecords.h"

#include <facetta/FacettaExport.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Groups the listed faces into regions connected across edges whose flag word
// lacks the intersection bit; faces in each region in the order reached.
FACETTA_EXPORT void collectRegions(const std::vector<std::int32_t>& faceIds, const PolyOverlayS& overlay,
                    const FaceEdgeIds& faceEdgeIds, const std::vector<std::vector<std::int32_t>>& incidence,
                    const SegmentTableS& segments, std::vector<std::vector<std::int32_t>>& regions);

// Appends the faces of B's overlay listed in faces to A's overlay as
// triangles (reversed for a difference), reusing A's vertex for every B
// vertex the map names and appending the others; their UV faces follow when
// B is parameterised. faceMap receives the overlay id of each copy. 0 or -9.
FACETTA_EXPORT int appendFaces(const std::vector<std::int32_t>& faces, const PolyOverlayS& overlayB, std::vector<std::int32_t>& faceMap,
                PolyOverlayS& overlayA, std::vector<std::int32_t>& vertexMapBToA, int operation);

// Gives the copies the face attribute values of their faces in B, enabling
// on the target every attribute B has. A face the division appended to B
// takes the values of the face it was cut from; the copies are found through
// the commit's face id map. 0 or -9.
FACETTA_EXPORT int copyFaceAttributes(const std::vector<std::int32_t>& faces, const PolyOverlayS& overlayB,
                       const std::vector<std::int32_t>& faceMap,
                       const std::unordered_map<std::int32_t, std::int32_t>& faceIdMap, PolyHedronI& target);

} // namespace Facetta
