#pragma once

#include <numerix/BVHCollideTracerIT.h>
#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/BVHTreeBuilderT.h>
#include <numerix/UsableThreads.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace Numerix {

// Bounding-volume tree over triangles, given either as arrays (corner indices
// and points) or through accessors; the sources belong to the caller and must
// stay unchanged while the tree is used. Item boxes are the boxes of the three
// corners, centroids the centres of those boxes. Leaf size 10, depth limit
// 10, area-cost splits; a node is split only when both sides keep at least
// three triangles.
template <typename T, int N = 3>
class BVHPolygonTreeT {
public:
    static constexpr int P = 3;
    using PointType = PointT<T, N>;
    using BoxType = AABBT<T, N>;
    using PolygonType = PolygonT<int, P>;
    using Node = BVHTreeNodeT<T, N>;

    BVHPolygonTreeT() = default;

    void setPolygons(const std::vector<PolygonType>* polygons, const std::vector<PointType>* points) {
        m_polygons = polygons;
        m_points = points;
        m_polygonAccessor = nullptr;
        m_pointAccessor = nullptr;
        m_nodes.clear();
    }
    void setPolygonAccessor(const PolygonAccessorIT<int, P>* polygons, const PointAccessorIT<T, N>* points) {
        m_polygonAccessor = polygons;
        m_pointAccessor = points;
        m_polygons = nullptr;
        m_points = nullptr;
        m_nodes.clear();
    }

    // Over every item of the source: -2 without source, -3 without item, -50
    // for a polygon or corner that cannot be read.
    int build() {
        std::int32_t n = 0;
        if (m_polygons) n = static_cast<std::int32_t>(m_polygons->size());
        else if (m_polygonAccessor) n = m_polygonAccessor->getNumberOfPolygons();
        else return -2;
        std::vector<std::int32_t> ids(static_cast<std::size_t>(std::max(n, 0)));
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int32_t>(i);
        return build(ids);
    }

    // Over the listed items: the same statuses; -3 for an empty list.
    int build(const std::vector<std::int32_t>& ids) {
        m_nodes.clear();
        m_seed = -1;
        if (!m_polygons && !m_polygonAccessor) return -2;
        if (ids.empty()) return -3;
        std::int32_t largest = 0;
        for (std::int32_t id : ids) {
            if (id < 0) return -50;
            largest = std::max(largest, id);
        }
        std::vector<BoxType> boxes(static_cast<std::size_t>(largest) + 1, BoxType::emptyBox());
        std::vector<PointType> centroids(boxes.size());
        if (!computeItems(ids, boxes, centroids)) return -50;
        m_seed = ids.front();
        typename BVHTreeBuilderT<T, N>::Options options;
        options.leafSize = 10;
        options.depthLimit = 10;
        options.tactics = eSahMean;
        options.widestFromNodeBox = false;
        options.minimumPerSide = 3;
        BVHTreeBuilderT<T, N>(boxes, centroids, options).build(m_nodes, ids);
        return 0;
    }

    const std::vector<Node>& getNodes() const { return m_nodes; }

    // One-tree search: -3 for an empty source; the children are ordered by
    // chooseOrder, told whether each child holds no item.
    int trace(BVHPolygonTracerIT<T, N, P>& tracer, void* userData) const {
        int status;
        if (m_polygons) {
            if (m_polygons->empty() || !m_points || m_points->empty()) return -3;
            status = tracer.setPolygons(m_polygons, m_points, m_seed);
        } else if (m_polygonAccessor && m_pointAccessor && m_polygonAccessor->getNumberOfPolygons() > 0 &&
                   m_pointAccessor->getNumberOfPoints() > 0) {
            status = tracer.setPolygonAccessor(m_polygonAccessor, m_pointAccessor, m_seed);
        } else {
            return -3;
        }
        if (status != 0 || m_nodes.empty()) return status;
        return visit(0, tracer, userData);
    }

    // Two-tree search with this tree first.
    int collide(const BVHPolygonTreeT& other, BVHCollidePolygonTracerIT<T, N, P>& tracer) const {
        int status;
        if (m_polygons && other.m_polygons) {
            if (m_polygons->empty() || !m_points || m_points->empty()) return -3;
            status = tracer.setArrays(m_polygons, m_points, other.m_polygons, other.m_points);
        } else if (m_polygonAccessor && other.m_polygonAccessor) {
            if (m_polygonAccessor->getNumberOfPolygons() < 1 || !m_pointAccessor ||
                m_pointAccessor->getNumberOfPoints() < 1)
                return -3;
            status = tracer.setPolyHedrons(m_polygonAccessor, m_pointAccessor, other.m_polygonAccessor,
                                           other.m_pointAccessor);
        } else {
            return -3;
        }
        if (status != 0 || m_nodes.empty() || other.m_nodes.empty()) return status;
        return visitPair(other, 0, 0, tracer);
    }

    // The pieces of trace() and collide() for walks over many trees of the
    // same sources: the data call, the walk from the root, every leaf handed
    // over whole; the source call of a two-tree walk and its descent from
    // node a of this tree and node b of the other.
    int bindTracer(BVHPolygonTracerIT<T, N, P>& tracer) const {
        if (m_polygons) {
            if (m_polygons->empty() || !m_points || m_points->empty()) return -3;
            return tracer.setPolygons(m_polygons, m_points, m_seed);
        }
        if (m_polygonAccessor && m_pointAccessor && m_polygonAccessor->getNumberOfPolygons() > 0 &&
            m_pointAccessor->getNumberOfPoints() > 0)
            return tracer.setPolygonAccessor(m_polygonAccessor, m_pointAccessor, m_seed);
        return -3;
    }
    int walk(BVHPolygonTracerIT<T, N, P>& tracer, void* userData) const {
        return m_nodes.empty() ? 0 : visit(0, tracer, userData);
    }
    int walkAll(BVHPolygonTracerIT<T, N, P>& tracer) const { return m_nodes.empty() ? 0 : takeAll(0, tracer); }
    int bindCollide(const BVHPolygonTreeT& other, BVHCollidePolygonTracerIT<T, N, P>& tracer) const {
        if (m_polygons && other.m_polygons) {
            if (m_polygons->empty() || !m_points || m_points->empty()) return -3;
            return tracer.setArrays(m_polygons, m_points, other.m_polygons, other.m_points);
        }
        if (m_polygonAccessor && other.m_polygonAccessor) {
            if (m_polygonAccessor->getNumberOfPolygons() < 1 || !m_pointAccessor ||
                m_pointAccessor->getNumberOfPoints() < 1)
                return -3;
            return tracer.setPolyHedrons(m_polygonAccessor, m_pointAccessor, other.m_polygonAccessor,
                                         other.m_pointAccessor);
        }
        return -3;
    }
    int collideNodes(const BVHPolygonTreeT& other, std::int32_t a, std::int32_t b,
                     BVHCollidePolygonTracerIT<T, N, P>& tracer) const {
        if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= m_nodes.size() ||
            static_cast<std::size_t>(b) >= other.m_nodes.size())
            return 0;
        return visitPair(other, a, b, tracer);
    }

private:
    bool readCorners(std::int32_t id, PointType* corners) const {
        PolygonType polygon;
        if (m_polygons) {
            if (static_cast<std::size_t>(id) >= m_polygons->size()) return false;
            polygon = (*m_polygons)[static_cast<std::size_t>(id)];
            for (int k = 0; k < P; ++k) {
                if (!m_points || polygon[k] < 0 || static_cast<std::size_t>(polygon[k]) >= m_points->size())
                    return false;
                corners[k] = (*m_points)[static_cast<std::size_t>(polygon[k])];
            }
            return true;
        }
        if (!m_pointAccessor || !m_polygonAccessor->getPolygon(id, polygon)) return false;
        for (int k = 0; k < P; ++k)
            if (!m_pointAccessor->getPoint(polygon[k], corners[k])) return false;
        return true;
    }

    // Item boxes and centroids; on (hardware threads - 1) workers for more
    // than 1000 items when that is more than one.
    bool computeItems(const std::vector<std::int32_t>& ids, std::vector<BoxType>& boxes,
                      std::vector<PointType>& centroids) const {
        std::atomic<bool> ok{true};
        auto work = [&](std::size_t from, std::size_t to) {
            PointType corners[P];
            for (std::size_t k = from; k < to && ok.load(std::memory_order_relaxed); ++k) {
                const std::int32_t id = ids[k];
                if (!readCorners(id, corners)) {
                    ok = false;
                    return;
                }
                BoxType box = BoxType::emptyBox();
                for (const PointType& c : corners) box.add(c);
                boxes[static_cast<std::size_t>(id)] = box;
                centroids[static_cast<std::size_t>(id)] = (box.getMin() + box.getMax()) * T(0.5);
            }
        };
        const unsigned hardware = usableThreadCount();
        const std::size_t workers = hardware > 0 ? hardware - 1 : 0;
        if (ids.size() > 1000 && workers > 1) {
            std::vector<std::thread> threads;
            const std::size_t chunk = ids.size() / workers;
            for (std::size_t w = 0; w < workers; ++w)
                threads.emplace_back(work, w * chunk, w + 1 == workers ? ids.size() : (w + 1) * chunk);
            for (std::thread& t : threads) t.join();
        } else {
            work(0, ids.size());
        }
        return ok;
    }

    int takeAll(std::int32_t index, BVHPolygonTracerIT<T, N, P>& tracer) const {
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        if (n.isLeaf()) return tracer.traceAll(n.items);
        const int status = takeAll(n.first, tracer);
        return status != 0 ? status : takeAll(n.second, tracer);
    }

    int visit(std::int32_t index, BVHPolygonTracerIT<T, N, P>& tracer, void* userData) const {
        const Node& n = m_nodes[static_cast<std::size_t>(index)];
        const int r = tracer.checkBox(n.box);
        if (r == 2) return takeAll(index, tracer);
        if (r != 1) return 0;
        if (n.isLeaf()) return tracer.traceItems(n.items, userData);
        const Node& a = m_nodes[static_cast<std::size_t>(n.first)];
        const Node& b = m_nodes[static_cast<std::size_t>(n.second)];
        const int order = tracer.chooseOrder(a.box, !a.holdsItems(), b.box, !b.holdsItems());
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
        const int status = visit(one, tracer, userData);
        return status != 0 ? status : visit(two, tracer, userData);
    }

    int visitPair(const BVHPolygonTreeT& other, std::int32_t ia, std::int32_t ib,
                  BVHCollidePolygonTracerIT<T, N, P>& tracer) const {
        const Node& a = m_nodes[static_cast<std::size_t>(ia)];
        const Node& b = other.m_nodes[static_cast<std::size_t>(ib)];
        if (!tracer.isBoxOverlapped(a.box, b.box)) return 0;
        if (a.holdsItems() && b.holdsItems()) return tracer.collideLeaves(a.box, a.items, b.box, b.items);
        const bool splitSecond =
            !b.isLeaf() && (a.holdsItems() || (!a.isLeaf() && !tracer.isFirstBoxLarger(a.box, b.box)));
        if (splitSecond) {
            const int status = visitPair(other, ia, b.second, tracer);
            return status != 0 ? status : visitPair(other, ia, b.first, tracer);
        }
        if (a.isLeaf()) return 0;
        const int status = visitPair(other, a.second, ib, tracer);
        return status != 0 ? status : visitPair(other, a.first, ib, tracer);
    }

    const std::vector<PolygonType>* m_polygons = nullptr;
    const std::vector<PointType>* m_points = nullptr;
    const PolygonAccessorIT<int, P>* m_polygonAccessor = nullptr;
    const PointAccessorIT<T, N>* m_pointAccessor = nullptr;
    std::vector<Node> m_nodes;
    std::int32_t m_seed = -1;
};

} // namespace Numerix
