// Leaf pairs of two meshes whose boxes meet: the broad phase of the mutual
// cross section for trimming (PolyHedronOperator::checkFaceFaceIntersectionForTrim).
#include <facetta/PolyHedronOperator.h>

#include "bvh/BVHFaceForTrim.h"

#include <facetta/PolyHedronI.h>

#include <iterator>
#include <map>

namespace Facetta {

namespace {

// Closed boxes: touching counts as overlapping.
bool overlap(const BVHNodeForTrim& a, const BVHNodeForTrim& b) {
    for (int i = 0; i < 3; ++i)
        if (b.box.getMin()[i] > a.box.getMax()[i] || a.box.getMin()[i] > b.box.getMax()[i]) return false;
    return true;
}

} // namespace

int PolyHedronOperator::checkFaceFaceIntersectionForTrim(
    const PolyHedronI& first, const PolyHedronI& second,
    std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>& candidates) {
    candidates.clear();
    BVHFaceForTrim treeA(&first);
    BVHFaceForTrim treeB(&second);
    // A tree that cannot be built would give no pair and look like two meshes
    // apart; its status is handed back instead.
    int status = treeA.create();
    if (status == 0) status = treeB.create();
    if (status != 0) return status;
    const std::vector<BVHNodeForTrim>& nodesA = treeA.mNodes;
    const std::vector<BVHNodeForTrim>& nodesB = treeB.mNodes;
    auto nodeA = [&](std::int32_t i) -> const BVHNodeForTrim& { return nodesA[static_cast<std::size_t>(i)]; };
    auto nodeB = [&](std::int32_t i) -> const BVHNodeForTrim& { return nodesB[static_cast<std::size_t>(i)]; };

    // Pairs by their combined subtree size; equal keys keep insertion order
    // (multimap::insert places a new entry after its equals).
    std::multimap<std::int32_t, std::pair<std::int32_t, std::int32_t>> queue;
    if (overlap(nodeA(0), nodeB(0))) queue.insert({nodeA(0).subtreeSize + nodeB(0).subtreeSize, {0, 0}});
    while (!queue.empty()) {
        const auto last = std::prev(queue.end());
        if (last->first <= 2) break;
        const auto [a, b] = last->second;
        const BVHNodeForTrim& na = nodeA(a);
        const BVHNodeForTrim& nb = nodeB(b);
        if (na.firstChild < 0 && nb.firstChild < 0) break;
        if (na.subtreeSize >= nb.subtreeSize) {
            for (const std::int32_t child : {na.firstChild, na.secondChild})
                if (child >= 0 && overlap(nodeA(child), nb))
                    queue.insert({nodeA(child).subtreeSize + nb.subtreeSize, {child, b}});
        } else {
            for (const std::int32_t child : {nb.firstChild, nb.secondChild})
                if (child >= 0 && overlap(na, nodeB(child)))
                    queue.insert({na.subtreeSize + nodeB(child).subtreeSize, {a, child}});
        }
        queue.erase(last);
    }

    candidates.reserve(queue.size());
    for (const auto& entry : queue)
        candidates.emplace_back(nodeA(entry.second.first).ids, nodeB(entry.second.second).ids);
    return 0;
}

} // namespace Facetta
