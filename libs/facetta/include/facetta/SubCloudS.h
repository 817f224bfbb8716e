#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// A cloud and a list of its point ids; the cloud is not owned.
struct SubCloudS {
    std::vector<std::int32_t> mPointIds;
    PointCloudI* mCloudP = nullptr;
};

} // namespace Facetta
