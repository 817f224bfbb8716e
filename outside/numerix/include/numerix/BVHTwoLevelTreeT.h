#pragma once

#include <numerix/BVHCollideTracerIT.h>
#include <numerix/BVHTracerIT.h>
#include <numerix/BVHTreeBuilderT.h>
#include <numerix/ValueMaskerIT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Tree whose items are other trees (segment or polygon trees sharing one
// item source, e.g. one tree per polyline or per face). The item trees belong
// to the caller and must not change while this tree is used; empty ones are
// left out. Leaf size 3, depth limit 10; a node splits only when both sides
// keep three item trees. An optional masker skips item trees by index in
// every walk.
template <typename ItemTree, typename T = double, int N = 3>
class BVHTwoLevelTreeT {
public:
    using Box = AABBT<T, N>;
    using Point = PointT<T, N>;
    using Node = BVHTreeNodeT<T, N>;

    void setItemTrees(const std::vector<ItemTree>* trees) {
        m_trees = trees;
        m_nodes.clear();
    }
    void setMasker(const ValueMaskerIT<int>* masker) { m_masker = masker; }
    const ValueMaskerIT<int>* getMasker() const { return m_masker; }
    const std::vector<Node>& getNodes() const { return m_nodes; }
    void clear() { m_nodes.clear(); }

    // Over every non-empty item tree with a split mode (0 widest axis, 1 area
    // cost at midpoints, 2 sampled median): -3 without a non-empty item
    // tree; -50 under mode 0 for a node of more than three item trees whose
    // box has no extent (the tree is then unusable).
    int build(int splitMode = eSahMean) {
        m_nodes.clear();
        if (!m_trees) return -3;
        std::vector<Box> boxes(m_trees->size(), Box::emptyBox());
        std::vector<Point> centroids(m_trees->size());
        std::vector<std::int32_t> ids;
        for (std::size_t i = 0; i < m_trees->size(); ++i) {
            const auto& nodes = (*m_trees)[i].getNodes();
            if (nodes.empty()) continue;
            boxes[i] = nodes.front().box;
            centroids[i] = (boxes[i].getMin() + boxes[i].getMax()) * T(0.5);
            ids.push_back(static_cast<std::int32_t>(i));
        }
        if (ids.empty()) return -3;
        typename BVHTreeBuilderT<T, N>::Options options;
        options.leafSize = 3;
        options.depthLimit = 10;
        options.tactics = splitMode == eSahMean || splitMode == eSahMedian ? splitMode : eWidestAxis;
        options.widestFromNodeBox = true;
        options.minimumPerSide = 3;
        options.flatIsFailure = true;
        const int status = BVHTreeBuilderT<T, N>(boxes, centroids, options).build(m_nodes, std::move(ids));
        if (status != 0) m_nodes.clear();
        return status;
    }

    // Walk with a tracer of the item trees: -3 without a built tree, -4 when
    // every item tree is masked; otherwise the data call of the first
    // unmasked item tree, then the top tree walked in the order chooseOrder
    // gives, each unmasked item tree of a reached leaf walked from its root
    // (or handed over whole when the top node was taken whole). The first
    // non-zero status ends the walk. Extra arguments go to the item walks.
    template <typename Tracer, typename... Extra>
    int trace(Tracer& tracer, Extra... extra) const {
        if (!m_trees || m_nodes.empty()) return -3;
        const ItemTree* first = nullptr;
        for (std::size_t i = 0; i < m_trees->size() && !first; ++i)
            if (!hidden(static_cast<std::int32_t>(i)) && !(*m_trees)[i].getNodes().empty()) first = &(*m_trees)[i];
        if (!first) return -4;
        const int status = first->bindTracer(tracer);
        return status != 0 ? status : visit(0, tracer, extra...);
    }

    // Two-tree descent of this tree against a tree of the item tree kind
    // (e.g. all faces against one face): -3 / -4 as trace(), then the source
    // call of the first unmasked item tree with the other tree, and the
    // descent from both roots. Where both nodes are leaves every unmasked
    // item tree of this leaf is collided from its root with the other leaf.
    template <typename Tracer>
    int collide(const ItemTree& other, Tracer& tracer) const {
        if (!m_trees || m_nodes.empty() || other.getNodes().empty()) return -3;
        const ItemTree* first = nullptr;
        for (std::size_t i = 0; i < m_trees->size() && !first; ++i)
            if (!hidden(static_cast<std::int32_t>(i)) && !(*m_trees)[i].getNodes().empty()) first = &(*m_trees)[i];
        if (!first) return -4;
        const int status = first->bindCollide(other, tracer);
        return status != 0 ? status : visitPair(other, 0, 0, tracer);
    }

private:
    bool hidden(std::int32_t id) const { return m_masker && m_masker->isMasked(id); }
    const ItemTree& item(std::int32_t id) const { return (*m_trees)[static_cast<std::size_t>(id)]; }
    const Node& node(std::int32_t index) const { return m_nodes[static_cast<std::size_t>(index)]; }

    template <typename Tracer>
    int takeAll(std::int32_t index, Tracer& tracer) const {
        const Node& n = node(index);
        if (n.isLeaf()) {
            for (std::int32_t id : n.items) {
                if (hidden(id)) continue;
                const int status = item(id).walkAll(tracer);
                if (status != 0) return status;
            }
            return 0;
        }
        const int status = takeAll(n.first, tracer);
        return status != 0 ? status : takeAll(n.second, tracer);
    }

    template <typename Tracer, typename... Extra>
    int visit(std::int32_t index, Tracer& tracer, Extra... extra) const {
        const Node& n = node(index);
        const int r = tracer.checkBox(n.box);
        if (r == 2) return takeAll(index, tracer);
        if (r != 1) return 0;
        if (n.isLeaf()) {
            for (std::int32_t id : n.items) {
                if (hidden(id)) continue;
                const int status = item(id).walk(tracer, extra...);
                if (status != 0) return status;
            }
            return 0;
        }
        const Node& a = node(n.first);
        const Node& b = node(n.second);
        const int order = tracer.chooseOrder(a.box, !a.holdsItems(), b.box, !b.holdsItems());
        if (order != 0 && order != 1) return 0;
        const std::int32_t one = order == 1 ? n.first : n.second;
        const std::int32_t two = order == 1 ? n.second : n.first;
        const int status = visit(one, tracer, extra...);
        return status != 0 ? status : visit(two, tracer, extra...);
    }

    template <typename Tracer>
    int visitPair(const ItemTree& other, std::int32_t ia, std::int32_t ib, Tracer& tracer) const {
        const Node& a = node(ia);
        const auto& b = other.getNodes()[static_cast<std::size_t>(ib)];
        if (!tracer.isBoxOverlapped(a.box, b.box)) return 0;
        if (a.isLeaf() && b.isLeaf()) {
            for (std::int32_t id : a.items) {
                if (hidden(id)) continue;
                const int status = item(id).collideNodes(other, 0, ib, tracer);
                if (status != 0) return status;
            }
            return 0;
        }
        const bool descendThis = !a.isLeaf() && (b.isLeaf() || tracer.isFirstBoxLarger(a.box, b.box));
        if (descendThis) {
            const int status = visitPair(other, a.second, ib, tracer);
            return status != 0 ? status : visitPair(other, a.first, ib, tracer);
        }
        const int status = visitPair(other, ia, b.second, tracer);
        return status != 0 ? status : visitPair(other, ia, b.first, tracer);
    }

    const std::vector<ItemTree>* m_trees = nullptr;
    const ValueMaskerIT<int>* m_masker = nullptr;
    std::vector<Node> m_nodes;
};

} // namespace Numerix
