#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;
struct SubCloudS;

// A mesh and a list of its face ids, with an optional sub-cloud of its
// vertices. Neither the mesh nor the sub-cloud is owned.
struct SubPolyS {
    SubCloudS* mSubCloudP = nullptr;
    std::vector<std::int32_t> mFaceIds;
    PolyHedronI* mMasterSP = nullptr;
};

} // namespace Facetta
