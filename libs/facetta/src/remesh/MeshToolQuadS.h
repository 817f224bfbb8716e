#pragma once

#include <cstdint>

namespace Facetta {

// Four 64-bit values, made zero; shared by the simplifier and the remesher.
struct MeshToolQuadS {
    std::uint64_t values[4] = {0, 0, 0, 0};
};

} // namespace Facetta
