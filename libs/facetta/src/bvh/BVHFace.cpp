#include "bvh/BVHFace.h"

#include "bvh/BVHBoxTracer.h"
#include "bvh/BVHIntersectTracer.h"
#include "bvh/BVHMeasureThicknessConeTracer.h"
#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHWorkers.h"
#include "mesh/TraceScope.h"

#include <facetta/BVHFaceTracerI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <mutex>
#include <typeinfo>

namespace Facetta {

namespace {

using Box = Numerix::AABBT<double, 3>;
using Point = Numerix::PointT<double, 3>;

// Runs the walk with one of the library's own tracers: its box tests are
// direct calls and its leaves read the stored vertex ids and coordinates.
template <class Tracer>
int walkOwn(const BVHFace& tree, Tracer& tracer, void* userData) {
    const bvh::FaceLeafData data = tree.leafData();
    return bvh::walkWith(
        tree.core(), true, tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer.traceFaceLeaf(data, begin, count, userData); },
        [&](std::int32_t begin, std::int32_t count) {
            bvh::LeafBuffer buffer;
            return static_cast<BVHFaceTracerI&>(tracer).traceAll(buffer.fill(data.ids + begin, count));
        });
}

// The intersection tracer's box test is pure and its child order fixed
// (second child first): the walk that judges both children at once.
int walkLine(const BVHFace& tree, BVHIntersectTracer& tracer, void* userData) {
    struct Visitor {
        BVHIntersectTracer& tracer;
        const bvh::FaceLeafData data;
        void* userData;
        int checkBox(const Box& box) { return tracer.checkBox(box); }
        int leafItems(const bvh::CompactNode<3>& node) {
            return tracer.traceFaceLeaf(data, node.begin, node.count, userData);
        }
        void prefetchLeaf(const bvh::CompactNode<3>& node) const {
            const auto* corners = reinterpret_cast<const char*>(data.corners + 12 * static_cast<std::ptrdiff_t>(node.begin));
            for (std::int32_t k = 0; k < 12 * 8 * node.count; k += 64) __builtin_prefetch(corners + k);
        }
    } visitor{tracer, tree.leafData(), userData};
    return tree.core().walkPairs(visitor, true);
}

// The nearest tracer's box test is its squared box distance against a radius
// that only shrinks, and it takes the nearer child first: the walk that keeps
// each distance.
int walkNearest(const BVHFace& tree, BVHNearestTracer& tracer, void* userData) {
    struct Visitor {
        BVHNearestTracer& tracer;
        const bvh::FaceLeafData data;
        void* userData;
        double key(const Box& box) const { return tracer.boxKey(box); }
        double bound() const { return tracer.keyBound(); }
        int leafItems(const bvh::CompactNode<3>& node) {
            return tracer.traceFaceLeaf(data, node.begin, node.count, userData);
        }
    } visitor{tracer, tree.leafData(), userData};
    return tree.core().walkByKey(visitor);
}

// The thickness cone keeps one best candidate: nearer children first, each
// leaf traced with its tree position (which keeps ties as the fixed order
// would settle them).
int walkThickness(const bvh::TreeCore<3>& core, const std::int32_t* leafIds, BVHMeasureThicknessConeTracer& tracer,
                  void* userData) {
    struct Visitor {
        BVHMeasureThicknessConeTracer& tracer;
        const std::int32_t* ids;
        void* userData;
        int checkBox(const Box& box) { return tracer.checkBox(box); }
        int chooseOrder(const Box& a, bool, const Box& b, bool) { return tracer.nearerFirst(a, b) ? 1 : 0; }
        int leafItems(const bvh::CompactNode<3>& node) {
            return tracer.traceLeaf(ids + node.begin, node.begin, node.count, userData);
        }
        int leafAll(const bvh::CompactNode<3>& node) { return leafItems(node); }  // never asked: no take-all answer
    } visitor{tracer, leafIds, userData};
    return core.walk(visitor, true);
}

} // namespace

BVHFace::BVHFace(PolyHedronI* mesh, PointCloudI* cloud) : m_sourceKind(1), m_mesh(mesh), m_cloud(cloud) {}

BVHFace::BVHFace(PolyHedronI* mesh, PointCloudI* cloud, const std::vector<std::int32_t>& faceIds)
    : m_sourceKind(2), m_faceIds(faceIds), m_mesh(mesh), m_cloud(cloud) {}

int BVHFace::computeGeometry(const std::vector<std::int32_t>& ids, std::vector<Box>& boxes,
                             std::vector<Point>& centroids, std::vector<bvh::FaceVertices>& vertices,
                             std::vector<double>& corners) {
    const std::size_t n = ids.size();
    boxes.resize(n);
    centroids.resize(n);
    vertices.resize(n);
    corners.resize(12 * n);
    std::mutex merge;
    int failure = 0;
    bvh::forRanges(n, [&](std::size_t begin, std::size_t end) {
        int status = 0;
        for (std::size_t k = begin; k < end && status == 0; ++k) {
            PolygonFaceS face;
            status = m_mesh->getPolygonFace(ids[k], face);
            if (status != 0) break;
            const int count = face.isTriangle() ? 3 : 4;
            Box box = Box::emptyBox();
            Point sum(0.0, 0.0, 0.0);
            for (int c = 0; c < count; ++c) {
                const double* p = m_cloud->getPointerOfPoint(face.mVtxId[c]);
                if (!p) {
                    status = -1;
                    break;
                }
                const Point q(p);
                for (int a = 0; a < 3; ++a) corners[12 * k + static_cast<std::size_t>(3 * c + a)] = p[a];
                box.add(q);
                sum = sum + q;
            }
            if (count == 3)
                for (int a = 0; a < 3; ++a) corners[12 * k + static_cast<std::size_t>(9 + a)] = corners[12 * k + static_cast<std::size_t>(6 + a)];
            boxes[k] = box;
            centroids[k] = sum * (1.0 / count);
            vertices[k] = {face.mVtxId[0], face.mVtxId[1], face.mVtxId[2], face.mVtxId[3]};
        }
        std::lock_guard<std::mutex> lock(merge);
        if (status != 0 && failure == 0) failure = status;
    });
    return failure;
}

int BVHFace::create(int leafSize, int depthLimit, int divisionTactics) {
    TraceScope trace("Facetta::BVHFace::create");
    trace.info(L"leaf size:%d", leafSize);
    trace.info(L"depth limit:%d", depthLimit);
    trace.info(divisionTactics == 1   ? L"division tactics:SAH_MEAN"
               : divisionTactics == 2 ? L"division tactics:SAH_MEDIAN"
                                      : L"division tactics:WIDEST_AXIS");
    if (!m_mesh || !m_cloud) return -1;
    m_leafSize = leafSize;
    m_depthLimit = depthLimit;
    m_divisionTactics = divisionTactics;
    m_core.clear();
    m_leafIds.clear();
    m_leafVertices.clear();
    m_leafCorners.clear();
    m_seedId = -1;

    std::vector<std::int32_t> ids;
    if (m_sourceKind == 1) {
        const int status = m_mesh->getAllIdOfFace(ids);
        if (status < 0) return status;
    } else {
        ids = m_faceIds;  // kept: a later create rebuilds from the same list
    }

    std::vector<Box> boxes;
    std::vector<Point> centroids;
    std::vector<bvh::FaceVertices> vertices;
    std::vector<double> corners;
    int status = computeGeometry(ids, boxes, centroids, vertices, corners);
    if (status != 0) return status;

    const bvh::TreeCore<3>::Items items{&boxes, &centroids};
    status = m_core.build(items, ids.size(), bvh::reserveFor(ids.size(), 5), leafSize, depthLimit, divisionTactics,
                          bvh::ItemKind::Face);
    if (status != 0) {
        // A partial tree is never searched.
        m_core.clear();
        return status;
    }
    const std::vector<std::int32_t>& order = m_core.order();
    m_leafIds.resize(order.size());
    m_leafVertices.resize(order.size());
    m_leafCorners.resize(12 * order.size());
    const std::int64_t count = static_cast<std::int64_t>(order.size());
#pragma omp parallel for schedule(static) num_threads(m_buildThreads) if (m_buildThreads > 1 && count > 65536)
    for (std::int64_t index = 0; index < count; ++index) {
        const std::size_t k = static_cast<std::size_t>(index);
        const std::size_t at = static_cast<std::size_t>(order[k]);
        m_leafIds[k] = ids[at];
        m_leafVertices[k] = vertices[at];
        std::copy(corners.begin() + static_cast<std::ptrdiff_t>(12 * at),
                  corners.begin() + static_cast<std::ptrdiff_t>(12 * at + 12),
                  m_leafCorners.begin() + static_cast<std::ptrdiff_t>(12 * k));
    }
    m_seedId = ids.empty() ? -1 : ids.front();

    if (trace.on())
        bvh::traceNodes(trace, m_core, L"\tNode[%d] box= (%g %g %g - %g %g %g), %d faces, left=%d, right= %d");
    return 0;
}

int BVHFace::search(BVHFaceTracerI* tracer, void* userData) {
    if (m_seedId < 0 || !m_core.built()) return 0;
    if (!tracer) return -1;
    const int status = tracer->initTrace(m_mesh, m_cloud, m_seedId);
    if (status != 0) return status;
    {
        const std::type_info& type = typeid(*tracer);
        if (type == typeid(BVHNearestTracer))
            return walkNearest(*this, dynamic_cast<BVHNearestTracer&>(*tracer), userData);
        if (type == typeid(BVHIntersectTracer))
            return walkLine(*this, dynamic_cast<BVHIntersectTracer&>(*tracer), userData);
        if (type == typeid(BVHBoxTracer)) return walkOwn(*this, dynamic_cast<BVHBoxTracer&>(*tracer), userData);
        if (type == typeid(BVHMeasureThicknessConeTracer))
            return walkThickness(m_core, m_leafIds.data(), dynamic_cast<BVHMeasureThicknessConeTracer&>(*tracer),
                                 userData);
    }
    bvh::LeafBuffer buffer;
    const std::int32_t* ids = m_leafIds.data();
    return bvh::walkWith(
        m_core, true, *tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceItems(buffer.fill(ids + begin, count), userData); },
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceAll(buffer.fill(ids + begin, count)); });
}

int BVHFace::overlapsBox(const Numerix::AABBT<double, 3>& box) { return m_core.overlapsBox(box); }

int BVHFace::getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) { return m_core.getNodeBoxes(boxes, m_leafIds); }

} // namespace Facetta
