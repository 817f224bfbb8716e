#pragma once

#include <cstdint>

namespace Facetta {

// Hit of the circle tracer.
struct CircleResultS {
    std::int32_t id = -1;  // point id
    bool flag = false;     // always false
};

} // namespace Facetta
