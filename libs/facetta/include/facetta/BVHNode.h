#pragma once

#include <numerix/AABBT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// One node of a bounding-volume tree. Nodes lie in one array with the root at
// index 0; inner nodes carry no ids, leaves carry their item ids and -1 as both
// child indices.
template <int N>
struct BVHNodeT {
    Numerix::AABBT<double, N> box = Numerix::AABBT<double, N>::emptyBox();
    std::vector<std::int32_t> ids;
    std::int32_t firstChild = -1;
    std::int32_t secondChild = -1;

    bool isLeaf() const { return firstChild < 0; }
    bool holdsItems() const { return !ids.empty(); }
};

using BVHNode = BVHNodeT<3>;
using BVH2DNode = BVHNodeT<2>;

// A copy of one item-holding node, as handed out by getNodeBoxes.
template <int N>
struct BVHNodeBoxT {
    Numerix::AABBT<double, N> box;
    std::vector<std::int32_t> ids;
};

using BVHNodeBoxS = BVHNodeBoxT<3>;
using BVH2DNodeBoxS = BVHNodeBoxT<2>;

} // namespace Facetta
