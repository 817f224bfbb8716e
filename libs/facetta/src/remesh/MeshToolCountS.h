#pragma once

#include <cstdint>

namespace Facetta {

// A count of work done out of a total, for progress reports of the
// simplifier and the remesher.
struct MeshToolCountS {
    std::int64_t total = 0;
    std::int64_t part = 0;

    // part * 100 / total in integer arithmetic; 0 while there is no total.
    std::int64_t percentage() const { return total == 0 ? 0 : part * 100 / total; }
};

} // namespace Facetta
