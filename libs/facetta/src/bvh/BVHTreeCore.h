#pragma once

// Shared body of the face, point, 2D point and edge trees: the node array,
// the build by the division tactics and the search walk.
//
// Nodes are compact (box and four 32-bit fields); the ids of all leaves lie
// in one array in tree order, each leaf naming its range. The walk keeps its
// own stack instead of recursing and allocates nothing for trees of ordinary
// depth.

#include <facetta/BVHNode.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <vector>

namespace Facetta::bvh {

// Aligned so that a node never straddles two cache lines.
template <int N>
struct alignas(N == 3 ? 64 : alignof(double)) CompactNode {
    Numerix::AABBT<double, N> box = Numerix::AABBT<double, N>::emptyBox();
    std::int32_t first = -1;  // first child (the second is first + 1); -1 in a leaf
    std::int32_t begin = 0;   // leaf: first position of its ids in the item array;
                              // inner: the first child's first child (-1: none), a prefetch hint
    std::int32_t count = 0;   // leaf: number of ids; 0 in an inner node
    std::int32_t later = -1;  // inner: the second child's first child (-1: none), a prefetch hint

    bool isLeaf() const { return first < 0; }
    bool holdsItems() const { return count > 0; }
};

static_assert(sizeof(CompactNode<3>) == 64, "a 3D node fills one cache line");

// How a kind of tree measures and splits its items.
enum class ItemKind {
    Face,   // WIDEST_AXIS splits at the middle of the sampled centroids' box
    Other   // WIDEST_AXIS splits at the middle of the node's box
};

constexpr double kHuge = 1.7976931348623157e308;

template <int N>
class TreeCore {
public:
    using Box = Numerix::AABBT<double, N>;
    using Point = Numerix::PointT<double, N>;
    using Node = CompactNode<N>;

    // Geometry of the items by position 0..n-1; boxes empty when the items
    // are points (each its own box).
    struct Items {
        const std::vector<Box>* boxes = nullptr;
        const std::vector<Point>* centroids = nullptr;

        Box box(std::int32_t k) const {
            if (boxes) return (*boxes)[static_cast<std::size_t>(k)];
            const Point& p = (*centroids)[static_cast<std::size_t>(k)];
            return Box(p, p);
        }
        void addTo(Box& b, std::int32_t k) const {
            if (boxes) b.add((*boxes)[static_cast<std::size_t>(k)]);
            else b.add((*centroids)[static_cast<std::size_t>(k)]);
        }
        double centroid(std::int32_t k, int axis) const { return (*centroids)[static_cast<std::size_t>(k)][axis]; }
    };

    const std::vector<Node>& nodes() const { return m_nodes; }
    // Threads of the next builds (1, the default: on the calling thread).
    // More build subtrees of large nodes as OpenMP tasks; the tree is the
    // same node for node.
    void setBuildThreads(int threads) { m_buildThreads = std::max(1, threads); }
    // Positions of the items (0..n-1) in leaf order.
    const std::vector<std::int32_t>& order() const { return m_order; }
    int maxDepth() const { return m_maxDepth; }
    std::int32_t maxLeafCount() const { return m_maxLeafCount; }
    bool built() const { return !m_nodes.empty(); }

    void clear() {
        m_nodes.clear();
        m_order.clear();
        m_maxDepth = 0;
        m_maxLeafCount = 0;
    }

    // Builds over n items; reserve sizes the node array. Returns 0 or -9
    // (WIDEST_AXIS met a node it cannot divide).
    int build(const Items& items, std::size_t n, std::size_t reserve, int leafSize, int depthLimit, int tactics,
              ItemKind kind) {
        clear();
        m_items = items;
        m_leafSize = leafSize;
        m_depthLimit = depthLimit;
        m_tactics = tactics == 1 || tactics == 2 ? tactics : 0;
        m_kind = kind;
        m_order.resize(n);
        for (std::size_t k = 0; k < n; ++k) m_order[k] = static_cast<std::int32_t>(k);
        m_scratch.resize(n);
        Box box = Box::emptyBox();
        for (std::size_t k = 0; k < n; ++k) m_items.addTo(box, static_cast<std::int32_t>(k));
        int status = 0;
        if (m_buildThreads > 1 && n >= kParallelItems) {
            status = buildInParts(box, n, reserve);
        } else {
            Part part;
            part.nodes.reserve(reserve);
            part.nodes.emplace_back();
            status = buildNode(part, 0, 0, static_cast<std::int32_t>(n), box, 0);
            m_nodes.swap(part.nodes);
            m_maxDepth = part.maxDepth;
            m_maxLeafCount = part.maxLeafCount;
        }
        std::vector<std::int32_t>().swap(m_scratch);
        // Each inner node names its grandchildren, so that a walk can fetch
        // two levels at once.
        for (Node& node : m_nodes) {
            if (node.isLeaf()) continue;
            node.begin = m_nodes[static_cast<std::size_t>(node.first)].first;
            node.later = m_nodes[static_cast<std::size_t>(node.first + 1)].first;
        }
        return status;
    }

    // 1 when the box overlaps some leaf's box (closed intervals), else 0.
    int overlapsBox(const Box& query) const {
        if (m_nodes.empty()) return 0;
        StackBuffer buffer(m_maxDepth);
        std::int32_t* stack = buffer.data();
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = m_nodes[static_cast<std::size_t>(stack[--top])];
            bool apart = false;
            for (int i = 0; i < N && !apart; ++i)
                apart = node.box.getMin()[i] > query.getMax()[i] || query.getMin()[i] > node.box.getMax()[i];
            if (apart) continue;
            if (node.isLeaf()) return 1;
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
        }
        return 0;
    }

    // Copies of the item-holding nodes in node order; ids mapped by the caller's list.
    int getNodeBoxes(std::vector<BVHNodeBoxT<N>>& out, const std::vector<std::int32_t>& ids) const {
        out.clear();
        for (const Node& node : m_nodes) {
            if (!node.holdsItems()) continue;
            BVHNodeBoxT<N> record;
            record.box = node.box;
            record.ids.assign(ids.begin() + node.begin, ids.begin() + node.begin + node.count);
            out.push_back(std::move(record));
        }
        return static_cast<int>(out.size());
    }

    // Copies of the leaves that hold items, in node order; ids mapped by the
    // caller's list.
    int getLeafNodes(std::vector<BVHNodeBoxT<N>>& out, const std::vector<std::int32_t>& ids) const {
        out.clear();
        for (const Node& node : m_nodes) {
            if (!node.isLeaf() || !node.holdsItems()) continue;
            BVHNodeBoxT<N> record;
            record.box = node.box;
            record.ids.assign(ids.begin() + node.begin, ids.begin() + node.begin + node.count);
            out.push_back(std::move(record));
        }
        return static_cast<int>(out.size());
    }

    // The walk of one search. The visitor answers checkBox and chooseOrder and
    // takes leaves through leafAll (after a take-all answer above) and
    // leafItems. ordered: children in the order chooseOrder gives; otherwise
    // first child, then second.
    template <class Visitor>
    int walk(Visitor& visitor, bool ordered) const {
        StackBuffer buffer(m_maxDepth);
        std::int32_t* stack = buffer.data();
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const std::int32_t entry = stack[--top];
            if (entry < 0) {  // inside a taken subtree: no more box tests
                const Node& node = m_nodes[static_cast<std::size_t>(~entry)];
                if (node.isLeaf()) {
                    const int status = visitor.leafAll(node);
                    if (status != 0) return status;
                } else {
                    stack[top++] = ~(node.first + 1);
                    stack[top++] = ~node.first;
                }
                continue;
            }
            const Node& node = m_nodes[static_cast<std::size_t>(entry)];
            const int r = visitor.checkBox(node.box);
            if (r == 2) {
                stack[top++] = ~entry;
                continue;
            }
            if (r != 1) continue;
            if (node.isLeaf()) {
                const int status = visitor.leafItems(node);
                if (status != 0) return status;
                continue;
            }
            if (!ordered) {
                stack[top++] = node.first + 1;
                stack[top++] = node.first;
                continue;
            }
            const Node& a = m_nodes[static_cast<std::size_t>(node.first)];
            const Node& b = m_nodes[static_cast<std::size_t>(node.first + 1)];
            const int order = visitor.chooseOrder(a.box, a.holdsItems(), b.box, b.holdsItems());
            if (order == 1) {
                stack[top++] = node.first + 1;
                stack[top++] = node.first;
            } else if (order == 0) {
                stack[top++] = node.first;
                stack[top++] = node.first + 1;
            }
        }
        return 0;
    }

    // The walk of a tracer whose box test has no side effect and answers only
    // 0 (skip) or 1 (visit), and whose child order is fixed: second child
    // first when secondFirst, else first child first. Both children are
    // judged at their parent, as one pair of adjacent nodes, so that their
    // loads overlap and a rejected child is never pushed. It reaches the same
    // leaves in the same order as walk() with that order, and passes each to
    // visitor.leafItems; visitor.prefetchLeaf hears of each leaf beforehand.
    template <class Visitor>
    int walkPairs(Visitor& visitor, bool secondFirst) const {
        if (m_nodes.empty()) return 0;
        const Node* nodes = m_nodes.data();
        if (visitor.checkBox(nodes[0].box) != 1) return 0;
        StackBuffer buffer(m_maxDepth);
        std::int32_t* stack = buffer.data();
        int top = 0;
        std::int32_t current = 0;
        for (;;) {
            const Node& node = nodes[current];
            if (node.isLeaf()) {
                const int status = visitor.leafItems(node);
                if (status != 0) return status;
            } else {
                // The grandchildren, judged next, load while the children are judged.
                if (node.begin >= 0) prefetchPair(nodes + node.begin);
                if (node.later >= 0) prefetchPair(nodes + node.later);
                const std::int32_t nearIndex = secondFirst ? node.first + 1 : node.first;
                const std::int32_t farIndex = secondFirst ? node.first : node.first + 1;
                const Node& nearNode = nodes[nearIndex];
                const Node& farNode = nodes[farIndex];
                const bool nearIn = visitor.checkBox(nearNode.box) == 1;
                const bool farIn = visitor.checkBox(farNode.box) == 1;
                if (nearIn && nearNode.isLeaf()) visitor.prefetchLeaf(nearNode);
                if (farIn) {
                    if (farNode.isLeaf()) visitor.prefetchLeaf(farNode);
                    if (nearIn) {
                        stack[top++] = farIndex;
                        current = nearIndex;
                    } else {
                        current = farIndex;
                    }
                    continue;
                }
                if (nearIn) {
                    current = nearIndex;
                    continue;
                }
            }
            if (top == 0) return 0;
            current = stack[--top];
        }
    }

    // The walk of a tracer whose box test is key(box) <= bound() with a bound
    // that never grows during a search, and whose child order is the smaller
    // key first (the first child on equal keys). It reaches the same leaves
    // in the same order as walk() with those answers, but computes each key
    // once: a child's key is kept beside it on the stack and compared with
    // the bound of the time it is popped, and a child already beyond the
    // bound is never pushed.
    template <class Visitor>
    int walkByKey(Visitor& visitor) const {
        if (m_nodes.empty()) return 0;
        const Node* nodes = m_nodes.data();
        if (!(visitor.key(nodes[0].box) <= visitor.bound())) return 0;
        StackBuffer buffer(m_maxDepth);
        std::int32_t* stack = buffer.data();
        KeyBuffer keyBuffer(m_maxDepth);
        double* keys = keyBuffer.data();
        int top = 0;
        std::int32_t current = 0;
        for (;;) {
            const Node& node = nodes[current];
            if (node.isLeaf()) {
                const int status = visitor.leafItems(node);
                if (status != 0) return status;
            } else {
                if (node.begin >= 0) prefetchPair(nodes + node.begin);
                if (node.later >= 0) prefetchPair(nodes + node.later);
                const double firstKey = visitor.key(nodes[node.first].box);
                const double secondKey = visitor.key(nodes[node.first + 1].box);
                const bool firstNear = firstKey <= secondKey;
                const std::int32_t nearIndex = firstNear ? node.first : node.first + 1;
                const double nearKey = firstNear ? firstKey : secondKey;
                const double farKey = firstNear ? secondKey : firstKey;
                const double bound = visitor.bound();
                if (farKey <= bound) {
                    const std::int32_t farIndex = firstNear ? node.first + 1 : node.first;
                    if (nearKey <= bound) {
                        stack[top] = farIndex;
                        keys[top++] = farKey;
                        current = nearIndex;
                    } else {
                        current = farIndex;
                    }
                    continue;
                }
                if (nearKey <= bound) {
                    current = nearIndex;
                    continue;
                }
            }
            for (;;) {
                if (top == 0) return 0;
                --top;
                if (keys[top] <= visitor.bound()) break;
            }
            current = stack[top];
        }
    }

private:
    // The keys beside the walk's stack, likewise.
    class KeyBuffer {
    public:
        explicit KeyBuffer(int depth) {
            const std::size_t need = static_cast<std::size_t>(depth) + 2;
            if (need > kInline) {
                m_heap.resize(need);
                m_data = m_heap.data();
            }
        }
        double* data() { return m_data; }

    private:
        static constexpr std::size_t kInline = 128;
        double m_inline[kInline];
        double* m_data = m_inline;
        std::vector<double> m_heap;
    };

    static void prefetchPair(const Node* pair) {
        __builtin_prefetch(pair);
        __builtin_prefetch(pair + 1);
    }

    // The walk's stack: on the call stack for trees of ordinary depth.
    class StackBuffer {
    public:
        explicit StackBuffer(int depth) {
            const std::size_t need = static_cast<std::size_t>(depth) + 2;
            if (need > kInline) {
                m_heap.resize(need);
                m_data = m_heap.data();
            }
        }
        std::int32_t* data() { return m_data; }

    private:
        static constexpr std::size_t kInline = 128;
        std::int32_t m_inline[kInline];
        std::int32_t* m_data = m_inline;
        std::vector<std::int32_t> m_heap;
    };

    static double area(const Box& b) {
        if (b.isEmpty()) return std::numeric_limits<double>::infinity();
        const Point e = b.getExtent();
        if constexpr (N == 2) return e[0] * e[1];
        else return 2.0 * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
    }

    static std::size_t stride(std::size_t n) { return n <= 100 ? 1 : n / 100; }

    double cost(const Box& lo, const Box& hi, double nodeArea, std::size_t n) const {
        return (area(hi) / nodeArea + area(lo) / nodeArea) * static_cast<double>(n / 2) + 4.0;
    }

    std::int32_t* pos(std::int32_t i) { return m_order.data() + i; }

    // The nodes of one part of a build: the whole tree, or in a build of
    // several threads a subtree whose root is node 0. A node whose first is
    // kInPart stands for the subtree of part `begin`.
    struct Part {
        std::vector<Node> nodes;
        std::vector<double> coords;
        int maxDepth = 0;
        std::int32_t maxLeafCount = 0;
        int status = 0;
    };
    static constexpr std::int32_t kInPart = -2;
    static constexpr std::size_t kParallelItems = 65536;

    // The shared state of a build in parts.
    struct Parts {
        std::deque<Part> parts;
        std::mutex mutex;
        std::size_t split = 0;  // nodes of more items hand a subtree to a task
    };

    int makeLeaf(Part& part, std::int32_t index, std::int32_t lo, std::int32_t hi, int depth) {
        Node& node = part.nodes[static_cast<std::size_t>(index)];
        node.first = -1;
        node.begin = lo;
        node.count = hi - lo;
        part.maxDepth = std::max(part.maxDepth, depth);
        part.maxLeafCount = std::max(part.maxLeafCount, hi - lo);
        return 0;
    }

    // A build of several threads: large nodes hand their second subtree to a
    // task that builds it as a part of its own; the parts are then joined in
    // the order of a build on one thread (children numbered in pairs, first
    // child's subtree first), so the node array is the same.
    int buildInParts(const Box& box, std::size_t n, std::size_t reserve) {
        Parts shared;
        shared.split = std::max<std::size_t>(kParallelItems / 4, n / (8 * static_cast<std::size_t>(m_buildThreads)));
        shared.parts.emplace_back();
        shared.parts.front().nodes.emplace_back();
        m_shared = &shared;
#ifdef _OPENMP
#pragma omp parallel num_threads(m_buildThreads)
#endif
        {
#ifdef _OPENMP
#pragma omp single
#endif
            shared.parts.front().status =
                buildNode(shared.parts.front(), 0, 0, static_cast<std::int32_t>(n), box, 0);
        }
        m_shared = nullptr;
        int status = 0;
        for (const Part& part : shared.parts) {
            if (part.status != 0 && status == 0) status = part.status;
            m_maxDepth = std::max(m_maxDepth, part.maxDepth);
            m_maxLeafCount = std::max(m_maxLeafCount, part.maxLeafCount);
        }
        m_nodes.reserve(reserve);
        m_nodes.emplace_back();
        place(shared.parts, 0, 0, 0);
        return status;
    }

    // Copies node `index` of part `from` to m_nodes[at], its children to the
    // next pair of slots, and so on depth first.
    void place(std::deque<Part>& parts, std::size_t from, std::int32_t index, std::int32_t at) {
        Node node = parts[from].nodes[static_cast<std::size_t>(index)];
        while (node.first == kInPart) {
            from = static_cast<std::size_t>(node.begin);
            index = 0;
            node = parts[from].nodes[0];
        }
        const std::int32_t first = node.first;
        m_nodes[static_cast<std::size_t>(at)] = node;
        if (first < 0) return;
        const auto child = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.emplace_back();
        m_nodes.emplace_back();
        m_nodes[static_cast<std::size_t>(at)].first = child;
        place(parts, from, first, child);
        place(parts, from, first + 1, child + 1);
    }

    // Partitions [lo, hi) keeping the order into centroid > value, then the
    // rest; the boxes of both sides come back. Returns the first position of
    // the second side.
    std::int32_t partition(std::int32_t lo, std::int32_t hi, int axis, double value, Box& greater, Box& rest) {
        greater = Box::emptyBox();
        rest = Box::emptyBox();
        // The scratch of [lo, hi) is its own, as the range is.
        std::int32_t write = lo, spill = lo;
        for (std::int32_t i = lo; i < hi; ++i) {
            const std::int32_t k = m_order[static_cast<std::size_t>(i)];
            if (m_items.centroid(k, axis) > value) {
                m_order[static_cast<std::size_t>(write++)] = k;
                m_items.addTo(greater, k);
            } else {
                m_scratch[static_cast<std::size_t>(spill++)] = k;
                m_items.addTo(rest, k);
            }
        }
        std::copy(m_scratch.begin() + lo, m_scratch.begin() + spill, m_order.begin() + write);
        return write;
    }

    // A split for a node the chosen tactics could not divide although it holds
    // more items than a leaf should (a sample that missed the far items, or
    // every centroid on one side of a box middle): the median centroid on the
    // widest centroid axis, else the middle of the centroids' box. False when
    // every centroid coincides.
    bool fallbackSplit(Part& part, std::int32_t lo, std::int32_t hi, int& axis, double& value) {
        Point cmin = Point::filled(kHuge), cmax = Point::filled(-kHuge);
        for (std::int32_t i = lo; i < hi; ++i) {
            const std::int32_t k = m_order[static_cast<std::size_t>(i)];
            for (int a = 0; a < N; ++a) {
                const double c = m_items.centroid(k, a);
                cmin[a] = std::min(cmin[a], c);
                cmax[a] = std::max(cmax[a], c);
            }
        }
        axis = 0;
        for (int a = 1; a < N; ++a)
            if (cmax[a] - cmin[a] > cmax[axis] - cmin[axis]) axis = a;
        if (!(cmax[axis] - cmin[axis] > 0.0)) return false;
        const std::size_t n = static_cast<std::size_t>(hi - lo);
        std::vector<double>& coords = part.coords;
        coords.resize(n);
        for (std::size_t i = 0; i < n; ++i) coords[i] = m_items.centroid(*pos(lo + static_cast<std::int32_t>(i)), axis);
        std::nth_element(coords.begin(), coords.begin() + static_cast<std::ptrdiff_t>(n / 2), coords.end());
        value = coords[n / 2];
        if (!(value < cmax[axis])) value = 0.5 * (cmin[axis] + cmax[axis]);
        return true;
    }

    int buildNode(Part& part, std::int32_t index, std::int32_t lo, std::int32_t hi, const Box& box, int depth) {
        part.nodes[static_cast<std::size_t>(index)].box = box;
        const std::size_t n = static_cast<std::size_t>(hi - lo);
        if (depth > m_depthLimit || n <= static_cast<std::size_t>(std::max(m_leafSize, 0)))
            return makeLeaf(part, index, lo, hi, depth);

        int axis = 0;
        double value = 0.0, c = kHuge;
        const std::size_t step = stride(n);
        if (m_tactics == 0) {
            // Widest axis of the sampled centroids (faces) or of the node box.
            Point mn = box.getMin(), mx = box.getMax();
            if (m_kind == ItemKind::Face) {
                mn = Point::filled(kHuge);
                mx = Point::filled(-kHuge);
                for (std::size_t i = 0; i < n; i += step) {
                    const std::int32_t k = *pos(lo + static_cast<std::int32_t>(i));
                    for (int a = 0; a < N; ++a) {
                        const double v = m_items.centroid(k, a);
                        mn[a] = std::min(mn[a], v);
                        mx[a] = std::max(mx[a], v);
                    }
                }
            }
            for (int a = 1; a < N; ++a)
                if (mx[a] - mn[a] > mx[axis] - mn[axis]) axis = a;
            if (!(mx[axis] - mn[axis] > 0.0)) return -9;
            value = 0.5 * (mn[axis] + mx[axis]);
            c = 0.0;
        } else {
            const double nodeArea = area(box);
            if (m_tactics == 1) {
                for (int a = 0; a < N; ++a) {
                    const double middle = 0.5 * (box.getMin()[a] + box.getMax()[a]);
                    Box lower = Box::emptyBox(), upper = Box::emptyBox();
                    for (std::size_t i = 0; i < n; i += step) {
                        const std::int32_t k = *pos(lo + static_cast<std::int32_t>(i));
                        m_items.addTo(m_items.centroid(k, a) < middle ? lower : upper, k);
                    }
                    const double ca = cost(lower, upper, nodeArea, n);
                    if (ca < c) {
                        c = ca;
                        axis = a;
                        value = middle;
                    }
                }
            } else {
                // The node's own ids are reordered in place when they are the sample.
                std::vector<std::int32_t> copied;
                std::int32_t* first = pos(lo);
                std::int32_t* last = pos(hi);
                if (n > 100) {
                    copied.reserve(n / step + 1);
                    for (std::size_t i = 0; i < n; i += step) copied.push_back(*pos(lo + static_cast<std::int32_t>(i)));
                    first = copied.data();
                    last = copied.data() + copied.size();
                }
                const std::size_t m = static_cast<std::size_t>(last - first);
                for (int a = 0; a < N; ++a) {
                    std::stable_sort(first, last, [&](std::int32_t x, std::int32_t y) {
                        return m_items.centroid(x, a) < m_items.centroid(y, a);
                    });
                    Box lower = Box::emptyBox(), upper = Box::emptyBox();
                    for (std::size_t i = 0; i < m; ++i) m_items.addTo(i < m / 2 ? lower : upper, first[i]);
                    const double ca = cost(lower, upper, nodeArea, n);
                    if (ca < c) {
                        c = ca;
                        axis = a;
                        value = m_items.centroid(first[m / 2], a);
                    }
                }
            }
        }
        const bool noCost = !(c < kHuge);
        if (!noCost && !(c < static_cast<double>(n))) return makeLeaf(part, index, lo, hi, depth);

        Box greater, rest;
        std::int32_t middle = lo;
        if (!noCost) middle = partition(lo, hi, axis, value, greater, rest);
        if (middle == lo || middle == hi) {
            if (!fallbackSplit(part, lo, hi, axis, value)) return makeLeaf(part, index, lo, hi, depth);
            middle = partition(lo, hi, axis, value, greater, rest);
        }

        const auto child = static_cast<std::int32_t>(part.nodes.size());
        part.nodes.emplace_back();
        part.nodes.emplace_back();
        part.nodes[static_cast<std::size_t>(index)].first = child;
        if (m_shared && n > m_shared->split) {
            // The second subtree as a part of its own, built by a task.
            Part* other = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_shared->mutex);
                other = &m_shared->parts.emplace_back();
                part.nodes[static_cast<std::size_t>(child + 1)].first = kInPart;
                part.nodes[static_cast<std::size_t>(child + 1)].begin =
                    static_cast<std::int32_t>(m_shared->parts.size() - 1);
            }
            other->nodes.emplace_back();
            const Box second = rest;
#ifdef _OPENMP
#pragma omp task firstprivate(other, middle, hi, second, depth)
#endif
            other->status = buildNode(*other, 0, middle, hi, second, depth + 1);
            return buildNode(part, child, lo, middle, greater, depth + 1);
        }
        const int status = buildNode(part, child, lo, middle, greater, depth + 1);
        if (status != 0) return status;
        return buildNode(part, child + 1, middle, hi, rest, depth + 1);
    }

    Items m_items;
    int m_leafSize = 10;
    int m_depthLimit = 2147483647;
    int m_tactics = 1;
    ItemKind m_kind = ItemKind::Face;
    std::vector<Node> m_nodes;
    std::vector<std::int32_t> m_order;
    std::vector<std::int32_t> m_scratch;
    int m_buildThreads = 1;
    Parts* m_shared = nullptr;  // during a build in parts
    int m_maxDepth = 0;
    std::int32_t m_maxLeafCount = 0;
};

// Adapts a tracer and two leaf handlers (begin, count) to the walk. With a
// final tracer class the box tests are direct calls.
template <int N, class Tracer, class Items, class All>
struct LeafVisitor {
    Tracer& tracer;
    Items items;
    All all;
    int checkBox(const Numerix::AABBT<double, N>& b) { return tracer.checkBox(b); }
    int chooseOrder(const Numerix::AABBT<double, N>& a, bool aItems, const Numerix::AABBT<double, N>& b,
                    bool bItems) {
        return tracer.chooseOrder(a, aItems, b, bItems);
    }
    int leafItems(const CompactNode<N>& n) { return items(n.begin, n.count); }
    int leafAll(const CompactNode<N>& n) { return all(n.begin, n.count); }
};

template <int N, class Tracer, class Items, class All>
int walkWith(const TreeCore<N>& core, bool ordered, Tracer& tracer, Items items, All all) {
    LeafVisitor<N, Tracer, Items, All> visitor{tracer, items, all};
    return core.walk(visitor, ordered);
}

// Node reserve of the face and edge trees: m = n / 5, then m + m/2 + m/4 + ...
// (10 when m is 0). The point trees divide by their leaf size instead.
inline std::size_t reserveFor(std::size_t n, std::size_t divisor) {
    std::size_t m = divisor > 0 ? n / divisor : 0;
    if (m == 0) return 10;
    std::size_t total = 0;
    for (; m > 0; m /= 2) total += m;
    return total;
}

// The node dump of a finished build on the create trace: `format` is the
// line of one node (index, box corners, item count, left, right).
template <class Trace, class Core>
void traceNodes(Trace& trace, const Core& core, const wchar_t* format) {
    trace.info(L"create %d node(s) created.", static_cast<int>(core.nodes().size()));
    trace.line(2, L"--- begin snapout Node infos ---");
    int index = 0;
    for (const auto& node : core.nodes()) {
        const auto& mn = node.box.getMin();
        const auto& mx = node.box.getMax();
        trace.line(2, format, index++, mn[0], mn[1], mn[2], mx[0], mx[1], mx[2], node.count, node.first,
                   node.isLeaf() ? -1 : node.first + 1);
    }
    trace.line(2, L"--- end snapout Node infos ---");
}

} // namespace Facetta::bvh
