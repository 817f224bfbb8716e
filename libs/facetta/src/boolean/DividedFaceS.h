#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {

// One face of a boolean pass replaced by new triangles: what the colour and
// UV transfer needs to place the vertices the division inserted.
struct DividedFaceS {
    std::vector<std::int32_t> newFaces;    // ids of the triangles that replace the face
    std::vector<std::int32_t> cornerIds;   // the divided face's three vertex ids
    std::int32_t faceId = -1;              // the divided face
};

} // namespace Facetta
