#pragma once

#include <numerix/AABBT.h>
#include <numerix/BVHPointTracerIT.h>
#include <numerix/PointT.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Numerix {

// Bounding-volume tree over a vector of points that the caller keeps alive and
// unchanged while the tree is used. Items are point indices. Nodes lie in one
// vector, root first; an inner node's two children are appended together.
template <typename T, int N>
class BVHPointTreeT {
public:
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;

    // Box, the item ids (leaves only) and the two child indices (-1 in a leaf).
    struct Node {
        BoxType box = BoxType::emptyBox();
        std::vector<std::int32_t> items;
        std::int32_t first = -1;
        std::int32_t second = -1;

        bool isLeaf() const { return first < 0; }
        bool holdsItems() const { return !items.empty(); }
    };

    // Split strategies: the longest axis at the box centre; the centre of the
    // axis with the least area cost; the sampled median with the least area cost.
    enum Strategy : int { eLongestAxis = 0, eCentreArea = 1, eMedianArea = 2 };

    // Parameters of an explicit build. The defaults are the ones the tracer
    // uses for its own trees: no depth limit and centre splits by area cost.
    struct BuildParameterS {
        int leafSize = 10;
        int maxDepth = INT_MAX;
        int strategy = eCentreArea;
        std::int32_t root = -1;
        std::vector<std::int32_t> items;
    };

    BVHPointTreeT() = default;
    explicit BVHPointTreeT(const std::vector<PointType>* points) : m_points(points) {}

    void setPoints(const std::vector<PointType>* points) {
        m_points = points;
        m_nodes.clear();
    }
    const std::vector<PointType>* getPoints() const { return m_points; }

    // Over every point: leaf size 10, depth limit 10 (the root has depth 0),
    // longest-axis splits. -3 when there is no point.
    int build() { return build(static_cast<int>(eLongestAxis)); }

    // Over every point with the given strategy: leaf size 10, depth limit 10.
    int build(int strategy) {
        BuildParameterS p;
        p.maxDepth = 10;
        p.strategy = strategy;
        const std::int32_t n = m_points ? static_cast<std::int32_t>(m_points->size()) : 0;
        p.items.resize(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) p.items[static_cast<std::size_t>(i)] = i;
        return build(p);
    }

    // Over the listed points with the given strategy: leaf size 10, depth limit 10.
    int build(const std::vector<std::int32_t>& ids, int strategy) {
        BuildParameterS p;
        p.maxDepth = 10;
        p.strategy = strategy;
        p.items = ids;
        return build(p);
    }

    // Over the listed items with the given parameters; -3 for an empty list.
    // Ids outside the point vector are refused with -3 as well.
    int build(const BuildParameterS& p) {
        m_nodes.clear();
        m_leafSize = p.leafSize;
        m_maxDepth = p.maxDepth;
        m_strategy = p.strategy;
        if (!m_points || p.items.empty()) return -3;
        const auto count = static_cast<std::int32_t>(m_points->size());
        for (std::int32_t id : p.items)
            if (id < 0 || id >= count) return -3;
        std::size_t m = p.items.size() / 10, reserve = 0;
        if (m == 0) reserve = 10;
        for (; m >= 1; m /= 2) reserve += m;
        m_nodes.reserve(reserve);
        m_nodes.emplace_back();
        return buildNode(0, p.items, 0);
    }

    const std::vector<Node>& getNodes() const { return m_nodes; }

    // Walks the tree with the tracer: -3 without points or nodes; otherwise
    // the tracer receives the points and the seed (first id), then the visit
    // orders children by chooseOrder. The first non-zero status ends the walk.
    int trace(BVHPointTracerIT<T, N>& tracer) const {
        if (!m_points || m_points->empty() || m_nodes.empty()) return -3;
        const std::int32_t seed = firstItem(0);
        const int status = tracer.setPoints(m_points, seed);
        if (status != 0) return status;
        return visit(0, tracer);
    }

private:
    static T area(const BoxType& b) {
        if (b.isEmpty()) return T(0);
        const PointType e = b.getExtent();
        if constexpr (N >= 3) return T(2) * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
        else if constexpr (N == 2) return e[0] * e[1];
        else return e[0];
    }

    std::int32_t firstItem(std::int32_t node) const {
        while (node >= 0) {
            const Node& n = m_nodes[static_cast<std::size_t>(node)];
            if (n.isLeaf()) return n.items.empty() ? -1 : n.items.front();
            node = n.first;
        }
        return -1;
    }

    const PointType& point(std::int32_t id) const { return (*m_points)[static_cast<std::size_t>(id)]; }

    // Every item when there are at most 100, else every (n / 100)-th in order.
    static std::size_t sampleStride(std::size_t n) { return n <= 100 ? 1 : n / 100; }

    // Cost of a split: the children's share of the node's surface area times
    // half the item count, plus a fixed traversal charge. A node without area
    // (all points on a line) cannot be judged and gets an infinite cost.
    T areaCost(const BoxType& lower, const BoxType& upper, T nodeArea, std::size_t n) const {
        if (!(nodeArea > T(0))) return std::numeric_limits<T>::infinity();
        return (area(lower) + area(upper)) / nodeArea * static_cast<T>(n / 2) + T(4);
    }

    void chooseCentre(const BoxType& box, const std::vector<std::int32_t>& items, int& axis, T& value,
                      T& cost) const {
        const std::size_t stride = sampleStride(items.size());
        const T nodeArea = area(box);
        cost = std::numeric_limits<T>::infinity();
        for (int a = 0; a < N && a < 3; ++a) {
            const T centre = (box.getMin()[a] + box.getMax()[a]) / T(2);
            BoxType lower = BoxType::emptyBox(), upper = BoxType::emptyBox();
            for (std::size_t k = 0; k < items.size(); k += stride) {
                const PointType& p = point(items[k]);
                (p[a] < centre ? lower : upper).add(p);
            }
            const T c = areaCost(lower, upper, nodeArea, items.size());
            if (a == 0 || c < cost) {
                axis = a;
                value = centre;
                cost = c;
            }
        }
    }

    void chooseMedian(const BoxType& box, const std::vector<std::int32_t>& items, int& axis, T& value,
                      T& cost) const {
        const std::size_t stride = sampleStride(items.size());
        std::vector<std::int32_t> sample;
        for (std::size_t k = 0; k < items.size(); k += stride) sample.push_back(items[k]);
        const T nodeArea = area(box);
        cost = std::numeric_limits<T>::infinity();
        for (int a = 0; a < N && a < 3; ++a) {
            std::stable_sort(sample.begin(), sample.end(),
                             [&](std::int32_t x, std::int32_t y) { return point(x)[a] < point(y)[a]; });
            const std::size_t middle = sample.size() / 2;
            BoxType lower = BoxType::emptyBox(), upper = BoxType::emptyBox();
            for (std::size_t k = 0; k < sample.size(); ++k) (k < middle ? lower : upper).add(point(sample[k]));
            const T c = areaCost(lower, upper, nodeArea, items.size());
            if (a == 0 || c < cost) {
                axis = a;
                value = point(sample[middle])[a];
                cost = c;
            }
        }
    }

    int buildNode(std::int32_t index, const std::vector<std::int32_t>& items, int depth) {
        BoxType box = BoxType::emptyBox();
        for (std::int32_t id : items) box.add(point(id));
        m_nodes[static_cast<std::size_t>(index)].box = box;

        const auto count = items.size();
        if (depth <= m_maxDepth && count > static_cast<std::size_t>(std::max(m_leafSize, 0))) {
            int axis = 0;
            T value = T(0), cost = T(0);
            bool split = true;
            if (m_strategy == eLongestAxis) {
                const PointType extent = box.getExtent();
                for (int a = 1; a < N; ++a)
                    if (extent[a] > extent[axis]) axis = a;
                // Equal points cannot be separated.
                if (!(extent[axis] > T(0))) split = false;
                value = (box.getMin()[axis] + box.getMax()[axis]) / T(2);
            } else if (m_strategy == eCentreArea) {
                chooseCentre(box, items, axis, value, cost);
            } else if (m_strategy == eMedianArea) {
                chooseMedian(box, items, axis, value, cost);
            }
            if (split && cost < static_cast<T>(count)) {
                std::vector<std::int32_t> first, second;
                for (std::int32_t id : items) (point(id)[axis] > value ? first : second).push_back(id);
                if (!first.empty() && !second.empty()) {
                    const auto a = static_cast<std::int32_t>(m_nodes.size());
                    m_nodes.emplace_back();
                    m_nodes.emplace_back();
                    Node& node = m_nodes[static_cast<std::size_t>(index)];
                    node.first = a;
                    node.second = a + 1;
                    node.items.clear();
                    const int status = buildNode(a, first, depth + 1);
                    if (status != 0) return status;
                    return buildNode(a + 1, second, depth + 1);
                }
            }
        }
        Node& leaf = m_nodes[static_cast<std::size_t>(index)];
        leaf.items = items;
        leaf.first = -1;
        leaf.second = -1;
        return 0;
    }

    int takeAll(std::int32_t index, BVHPointTracerIT<T, N>& tracer) const {
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        if (n.isLeaf()) return tracer.traceAll(n.items);
        const int status = takeAll(n.first, tracer);
        return status != 0 ? status : takeAll(n.second, tracer);
    }

    int visit(std::int32_t index, BVHPointTracerIT<T, N>& tracer) const {
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        const int r = tracer.checkBox(n.box);
        if (r == 2) return takeAll(index, tracer);
        if (r != 1) return 0;
        if (n.isLeaf()) return tracer.traceItems(n.items);
        const Node& a = m_nodes[static_cast<std::size_t>(n.first)];
        const Node& b = m_nodes[static_cast<std::size_t>(n.second)];
        const int order = tracer.chooseOrder(a.box, a.holdsItems(), b.box, b.holdsItems());
        std::int32_t one, two;
        if (order == 1) {
            one = n.first;
            two = n.second;
        } else if (order == 0) {
            one = n.second;
            two = n.first;
        } else {
            return 0;
        }
        const int status = visit(one, tracer);
        return status != 0 ? status : visit(two, tracer);
    }

    const std::vector<PointType>* m_points = nullptr;
    std::vector<Node> m_nodes;
    int m_leafSize = 10;
    int m_maxDepth = 10;
    int m_strategy = eLongestAxis;
};

} // namespace Numerix
