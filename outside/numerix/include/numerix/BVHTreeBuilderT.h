#pragma once

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Numerix {

// Node of the segment and polygon trees: box, item ids (leaves only) and the
// two child indices (-1 in a leaf). Nodes lie in one vector, root first.
template <typename T, int N>
struct BVHTreeNodeT {
    AABBT<T, N> box = AABBT<T, N>::emptyBox();
    std::vector<std::int32_t> items;
    std::int32_t first = -1;
    std::int32_t second = -1;

    bool isLeaf() const { return first < 0; }
    bool holdsItems() const { return !items.empty(); }
};

// Division tactics of the tree builds.
enum BVHDivisionTactics : int { eWidestAxis = 0, eSahMean = 1, eSahMedian = 2 };

// Top-down build over precomputed item boxes and centroids (indexed by item
// id). The node's box is the union of its items' boxes; a node is split on
// one axis at a value chosen by the tactics when the split's area cost is
// below the item count; the first child takes the items whose centroid lies
// above the value.
template <typename T, int N>
class BVHTreeBuilderT {
public:
    using Box = AABBT<T, N>;
    using Point = PointT<T, N>;
    using Node = BVHTreeNodeT<T, N>;

    struct Options {
        int leafSize = 10;
        int depthLimit = 10;
        int tactics = eSahMean;
        // Widest axis from the node's own box (else from the sampled centroids).
        bool widestFromNodeBox = true;
        // Both children must hold at least this many items.
        std::size_t minimumPerSide = 1;
        // Under the widest-axis rule a node of more than leafSize items whose
        // box has no extent fails the build (-50) instead of staying a leaf.
        bool flatIsFailure = false;
    };

    BVHTreeBuilderT(const std::vector<Box>& boxes, const std::vector<Point>& centroids, const Options& options)
        : m_boxes(boxes), m_centroids(centroids), m_options(options) {}

    // Node reservation of the numerics trees: m = n / 10, then m + m/2 + m/4
    // + ..., or 10 when m is 0.
    static std::size_t reserveFor(std::size_t n) {
        std::size_t m = n / 10, reserve = 0;
        if (m == 0) return 10;
        for (; m >= 1; m /= 2) reserve += m;
        return reserve;
    }

    // 0, or -50 from a flat node under flatIsFailure (the tree is then
    // partly built).
    int build(std::vector<Node>& nodes, std::vector<std::int32_t> items) const {
        nodes.clear();
        nodes.reserve(reserveFor(items.size() * 10 / static_cast<std::size_t>(std::max(m_options.leafSize, 1))));
        nodes.emplace_back();
        return buildNode(nodes, 0, std::move(items), 0);
    }

    // Box measure: area in 2D, surface area in 3D.
    static T area(const Box& b) {
        if (b.isEmpty()) return std::numeric_limits<T>::infinity();
        const Point e = b.getExtent();
        if constexpr (N == 2) return e[0] * e[1];
        else return T(2) * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
    }

private:
    static std::vector<std::int32_t> sampleOf(const std::vector<std::int32_t>& items) {
        const std::size_t stride = items.size() <= 100 ? 1 : items.size() / 100;
        std::vector<std::int32_t> sample;
        sample.reserve(items.size() / stride + 1);
        for (std::size_t k = 0; k < items.size(); k += stride) sample.push_back(items[k]);
        return sample;
    }

    const Point& centroid(std::int32_t id) const { return m_centroids[static_cast<std::size_t>(id)]; }
    const Box& boxOf(std::int32_t id) const { return m_boxes[static_cast<std::size_t>(id)]; }

    T cost(const Box& lower, const Box& upper, T nodeArea, std::size_t n) const {
        return (area(upper) / nodeArea + area(lower) / nodeArea) * static_cast<T>(n / 2) + T(4);
    }

    // Axis, split value and cost; false when no split can be judged.
    bool choose(const Box& nodeBox, const std::vector<std::int32_t>& items, int& axis, T& value, T& best) const {
        best = std::numeric_limits<T>::max();
        if (m_options.tactics == eSahMean || m_options.tactics == eSahMedian) {
            const T nodeArea = area(nodeBox);
            std::vector<std::int32_t> sample = sampleOf(items);
            bool found = false;
            for (int a = 0; a < N; ++a) {
                Box lower = Box::emptyBox(), upper = Box::emptyBox();
                T split;
                if (m_options.tactics == eSahMean) {
                    split = (nodeBox.getMin()[a] + nodeBox.getMax()[a]) / T(2);
                    for (std::int32_t id : sample) (centroid(id)[a] < split ? lower : upper).add(boxOf(id));
                } else {
                    std::stable_sort(sample.begin(), sample.end(),
                                     [&](std::int32_t x, std::int32_t y) { return centroid(x)[a] < centroid(y)[a]; });
                    const std::size_t middle = sample.size() / 2;
                    for (std::size_t k = 0; k < sample.size(); ++k) (k < middle ? lower : upper).add(boxOf(sample[k]));
                    split = centroid(sample[middle])[a];
                }
                const T c = cost(lower, upper, nodeArea, items.size());
                if (c < best) {
                    best = c;
                    axis = a;
                    value = split;
                    found = true;
                }
            }
            if (found) return true;
            // Every sampled split left a side empty: a regular stride can pick
            // items that all lie together (the same ring of a structured
            // mesh), and the node would stay one leaf of all its items. Split
            // the node's own box in the middle of its widest axis instead.
            const Point extent = nodeBox.getExtent();
            axis = 0;
            for (int a = 1; a < N; ++a)
                if (extent[a] > extent[axis]) axis = a;
            if (!(extent[axis] > T(0))) return false;
            value = (nodeBox.getMin()[axis] + nodeBox.getMax()[axis]) / T(2);
            best = T(0);
            return true;
        }
        Box range = Box::emptyBox();
        if (m_options.widestFromNodeBox) range = nodeBox;
        else
            for (std::int32_t id : sampleOf(items)) range.add(centroid(id));
        const Point extent = range.getExtent();
        axis = 0;
        for (int a = 1; a < N; ++a)
            if (extent[a] > extent[axis]) axis = a;
        if (!(extent[axis] > T(0))) return false;
        value = (range.getMin()[axis] + range.getMax()[axis]) / T(2);
        best = T(0);
        return true;
    }

    int buildNode(std::vector<Node>& nodes, std::int32_t index, std::vector<std::int32_t> items, int depth) const {
        Box box = Box::emptyBox();
        for (std::int32_t id : items) box.add(boxOf(id));
        nodes[static_cast<std::size_t>(index)].box = box;
        const std::size_t n = items.size();
        if (depth <= m_options.depthLimit && n > static_cast<std::size_t>(std::max(m_options.leafSize, 0))) {
            int axis = 0;
            T value = T(0), c = T(0);
            const bool chosen = choose(box, items, axis, value, c);
            if (!chosen && m_options.flatIsFailure && m_options.tactics == eWidestAxis) return -50;
            if (chosen && c < static_cast<T>(n)) {
                std::vector<std::int32_t> upper, rest;
                upper.reserve(n / 2);
                rest.reserve(n / 2);
                for (std::int32_t id : items) (centroid(id)[axis] > value ? upper : rest).push_back(id);
                const std::size_t least = std::max<std::size_t>(m_options.minimumPerSide, 1);
                if (upper.size() >= least && rest.size() >= least) {
                    const auto a = static_cast<std::int32_t>(nodes.size());
                    nodes.emplace_back();
                    nodes.emplace_back();
                    nodes[static_cast<std::size_t>(index)].first = a;
                    nodes[static_cast<std::size_t>(index)].second = a + 1;
                    const int status = buildNode(nodes, a, std::move(upper), depth + 1);
                    return status != 0 ? status : buildNode(nodes, a + 1, std::move(rest), depth + 1);
                }
            }
        }
        Node& leaf = nodes[static_cast<std::size_t>(index)];
        leaf.items = std::move(items);
        leaf.first = leaf.second = -1;
        return 0;
    }

    const std::vector<Box>& m_boxes;
    const std::vector<Point>& m_centroids;
    Options m_options;
};

} // namespace Numerix
