#include "bvh/BVHPoint.h"

#include <facetta/BVHPointTracerI.h>
#include <facetta/PointCloudI.h>

#include <algorithm>
#include <limits>

namespace Facetta {

namespace {

using Box = Numerix::AABBT<double, 3>;

constexpr double kHuge = std::numeric_limits<double>::max();

// Surface area of a box; an empty box counts as infinitely large so that a
// split leaving one side without items never wins.
double surfaceArea(const Box& b) {
    if (b.isEmpty()) return std::numeric_limits<double>::infinity();
    const auto e = b.getExtent();
    return 2.0 * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
}

} // namespace

BVHPoint::BVHPoint(PointCloudI* cloud) : m_sourceKind(1), m_cloud(cloud) {}

BVHPoint::BVHPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds)
    : m_sourceKind(2), m_pointIds(pointIds), m_cloud(cloud) {}

const double* BVHPoint::coords(std::int32_t id) const { return m_cloud->getPointerOfPoint(id); }

int BVHPoint::create(int leafSize, int depthLimit, int divisionTactics) {
    if (!m_cloud || leafSize < 1) return -1;
    m_leafSize = leafSize;
    m_depthLimit = depthLimit;
    m_divisionTactics = divisionTactics;

    std::vector<std::int32_t> ids;
    if (m_sourceKind == 1) {
        const int status = m_cloud->getAllIdOfPoint(ids);
        if (status != 0) return status;
    } else {
        ids = m_pointIds;  // kept: a later create rebuilds from the same list
    }

    const std::size_t n = ids.size();
    std::size_t m = n / static_cast<std::size_t>(leafSize);
    std::size_t reserve = 0;
    for (std::size_t t = m; t > 0; t /= 2) reserve += t;
    m_nodes.clear();
    m_nodes.reserve(m == 0 ? 10 : reserve);
    m_nodes.emplace_back();
    m_seedId = ids.empty() ? -1 : ids.front();
    return buildNode(0, ids, 0);
}

int BVHPoint::buildNode(std::int32_t node, std::vector<std::int32_t>& ids, int depth) {
    const std::size_t n = ids.size();
    Box box = Box::emptyBox();
    for (std::int32_t id : ids) box.add(coords(id));
    m_nodes[node].box = box;

    auto makeLeaf = [&]() {
        m_nodes[node].ids = std::move(ids);
        m_nodes[node].firstChild = -1;
        m_nodes[node].secondChild = -1;
        return 0;
    };
    if (depth > m_depthLimit || n <= static_cast<std::size_t>(m_leafSize)) return makeLeaf();

    int axis = 0;
    double split = 0.0;
    double cost = kHuge;
    const double nodeArea = surfaceArea(box);
    const auto nodeExtent = box.getExtent();
    const bool flat = !(nodeArea > 0.0) && std::max({nodeExtent[0], nodeExtent[1], nodeExtent[2]}) > 0.0;
    if ((m_divisionTactics == 1 || m_divisionTactics == 2) && !flat) {
        const double area = nodeArea;
        const double half = static_cast<double>(n / 2);
        auto evaluate = [&](const Box& lo, const Box& hi) {
            return (surfaceArea(hi) / area + surfaceArea(lo) / area) * half + 4.0;
        };
        if (m_divisionTactics == 1) {
            const std::size_t step = n <= 100 ? 1 : n / 100;
            for (int a = 0; a < 3; ++a) {
                const double mid = 0.5 * (box.getMin()[a] + box.getMax()[a]);
                Box lo = Box::emptyBox(), hi = Box::emptyBox();
                for (std::size_t i = 0; i < n; i += step) {
                    const double* p = coords(ids[i]);
                    (p[a] < mid ? lo : hi).add(p);
                }
                const double c = evaluate(lo, hi);
                if (c < cost) {
                    cost = c;
                    axis = a;
                    split = mid;
                }
            }
        } else {
            std::vector<std::int32_t> copied;
            std::vector<std::int32_t>* sample = &ids;
            if (n > 100) {
                const std::size_t step = n / 100;
                copied.reserve(n / step + 1);
                for (std::size_t i = 0; i < n; i += step) copied.push_back(ids[i]);
                sample = &copied;
            }
            const std::size_t ms = sample->size();
            for (int a = 0; a < 3; ++a) {
                std::sort(sample->begin(), sample->end(), [&](std::int32_t x, std::int32_t y) {
                    return coords(x)[a] < coords(y)[a];
                });
                Box lo = Box::emptyBox(), hi = Box::emptyBox();
                for (std::size_t i = 0; i < ms; ++i) (i < ms / 2 ? lo : hi).add(coords((*sample)[i]));
                const double c = evaluate(lo, hi);
                if (c < cost) {
                    cost = c;
                    axis = a;
                    split = coords((*sample)[ms / 2])[a];
                }
            }
        }
    } else {
        // Widest axis; also for points on one line under the area heuristic,
        // whose zero surface area would otherwise keep them all in one leaf.
        const auto extent = nodeExtent;
        axis = 0;
        for (int a = 1; a < 3; ++a)
            if (extent[a] > extent[axis]) axis = a;
        if (!(extent[axis] > 0.0)) return -9;
        split = 0.5 * (box.getMin()[axis] + box.getMax()[axis]);
        cost = 0.0;
    }
    if (!(cost < static_cast<double>(n))) return makeLeaf();

    std::vector<std::int32_t> greater, rest;
    greater.reserve(n / 2);
    rest.reserve(n / 2);
    for (std::int32_t id : ids) (coords(id)[axis] > split ? greater : rest).push_back(id);
    if (greater.empty() || rest.empty()) return makeLeaf();

    std::vector<std::int32_t>().swap(ids);
    const auto first = static_cast<std::int32_t>(m_nodes.size());
    m_nodes.emplace_back();
    m_nodes.emplace_back();
    m_nodes[node].firstChild = first;
    m_nodes[node].secondChild = first + 1;
    const int status = buildNode(first, greater, depth + 1);
    if (status != 0) return status;
    return buildNode(first + 1, rest, depth + 1);
}

int BVHPoint::search(BVHPointTracerI* tracer) {
    if (m_seedId < 0 || m_nodes.empty()) return 0;
    if (!tracer) return -1;
    const int status = tracer->initTrace(m_cloud, m_seedId);
    if (status != 0) return status;
    return visit(tracer, 0);
}

int BVHPoint::visit(BVHPointTracerI* tracer, std::int32_t index) {
    const BVHNode& node = m_nodes[index];
    const int r = tracer->checkBox(node.box);
    if (r == 2) return takeAll(tracer, index);
    if (r != 1) return 0;
    if (node.isLeaf()) return tracer->traceItems(node.ids);
    const BVHNode& a = m_nodes[node.firstChild];
    const BVHNode& b = m_nodes[node.secondChild];
    const int order = tracer->chooseOrder(a.box, a.holdsItems(), b.box, b.holdsItems());
    std::int32_t first, second;
    if (order == 1) {
        first = node.firstChild;
        second = node.secondChild;
    } else if (order == 0) {
        first = node.secondChild;
        second = node.firstChild;
    } else {
        return 0;
    }
    const int status = visit(tracer, first);
    if (status != 0) return status;
    return visit(tracer, second);
}

int BVHPoint::takeAll(BVHPointTracerI* tracer, std::int32_t index) {
    const BVHNode& node = m_nodes[index];
    if (node.isLeaf()) return tracer->traceAll(node.ids);
    const int status = takeAll(tracer, node.firstChild);
    if (status != 0) return status;
    return takeAll(tracer, node.secondChild);
}

int BVHPoint::overlapsBox(const Numerix::AABBT<double, 3>& box) {
    if (m_nodes.empty()) return 0;
    std::vector<std::int32_t> stack{0};
    while (!stack.empty()) {
        const BVHNode& node = m_nodes[stack.back()];
        stack.pop_back();
        if (node.box.isEmpty() || !node.box.intersects(box)) continue;
        if (node.isLeaf()) return 1;
        stack.push_back(node.secondChild);  // popped after the first child's subtree
        stack.push_back(node.firstChild);
    }
    return 0;
}

int BVHPoint::getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) {
    boxes.clear();
    for (const BVHNode& node : m_nodes)
        if (node.holdsItems()) boxes.push_back(BVHNodeBoxS{node.box, node.ids});
    return static_cast<int>(boxes.size());
}

} // namespace Facetta
