#pragma once
// The brute-force peer of the lasso selection: every face's first three
// vertices projected along the view axis and tested against the lasso, in
// parallel with oneTBB.

#include <array>
#include <cstdint>
#include <vector>

namespace lassobench {

struct Lasso {
    std::array<double, 3> axis, u, v; // view axis and the two directions across it
    std::vector<std::array<double, 2>> polygon; // in (u, v) coordinates
};

// Ids (ascending) of the triangles that overlap the lasso: wholly inside or
// crossing its border.
std::vector<std::int32_t> bruteForceLasso(const std::vector<std::array<double, 3>>& points,
                                          const std::vector<std::array<std::int32_t, 3>>& triangles,
                                          const Lasso& lasso);

} // namespace lassobench
