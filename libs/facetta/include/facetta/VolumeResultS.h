#pragma once

#include <cstdint>

namespace Facetta {

// Hit of a volume tracer.
struct VolumeResultS {
    std::int32_t id = -1;       // face id or point id (edge index for edge trees)
    std::int32_t crossing = 0;  // 0: wholly inside; 1: also reaches outside
};

} // namespace Facetta
