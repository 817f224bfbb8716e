#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/OctreeNode3.h"

namespace Facetta {
class PolyHedronI;
}

// Depth to which a tree is split before any insertion, and the size below
// which a subtree is merged into one display chunk.
constexpr int kOctreeDepth = 5;
constexpr std::size_t kOctreeCollapseThreshold = 60000;

// Tree over packed triangles (nine floats each), inserted in input order with
// global indices 0, 1, ...; collapsed and pruned.
std::unique_ptr<OctreeNode3> buildTriangleArrayOctree(std::size_t count, const float* vertices, const float* boxMin,
                                                      const float* boxMax);

// Tree over the faces of one material group of a mesh, inserted in parallel.
// A quadrangle is stored as two adjacent entries of its face id (its two
// triangles, in corner order 0 1 2 then 0 2 3); unreadable faces are left
// out. Collapsed and pruned. box: minimum then maximum.
bool buildGroupOctree(const Facetta::PolyHedronI& mesh, const float* box, const std::vector<std::int32_t>& faces,
                      std::unique_ptr<OctreeNode3>& root);

// Which triangle of its face each entry of a list built by buildGroupOctree
// stands for: 0 for the first, 1 for the second half of a quadrangle.
std::vector<std::uint8_t> faceHalvesOfList(const OctreeNode3::TriangleList& list);

// Prints "octreeNodeCount = %d" and a line end to standard output.
void printOctreeNodeCount(std::size_t count);
