#include "bvh/BVHEdge.h"

#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHSphereTracer.h"
#include "bvh/BVHWorkers.h"
#include "mesh/TraceScope.h"

#include <facetta/BVHEdgeTracerI.h>
#include <facetta/PointCloudI.h>

#include <mutex>
#include <typeinfo>

namespace Facetta {

namespace {

using Box = Numerix::AABBT<double, 3>;
using Point = Numerix::PointT<double, 3>;

template <class Tracer>
int walkOwn(const BVHEdge& tree, Tracer& tracer) {
    const bvh::EdgeLeafData data = tree.leafData();
    return bvh::walkWith(
        tree.core(), false, tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer.traceEdgeLeaf(data, begin, count); },
        [&](std::int32_t begin, std::int32_t count) {
            bvh::LeafBuffer buffer;
            return static_cast<BVHEdgeTracerI&>(tracer).traceAll(buffer.fill(data.ids + begin, count));
        });
}

} // namespace

BVHEdge::BVHEdge(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud) : m_edges(edges), m_cloud(cloud) {}

int BVHEdge::create(int leafSize, int depthLimit, int divisionTactics) {
    TraceScope trace("Facetta::BVHEdge::create");
    if (!m_cloud || !m_edges) return -1;
    m_leafSize = leafSize;
    m_depthLimit = depthLimit;
    m_divisionTactics = divisionTactics;
    m_core.clear();
    m_leafIds.clear();
    m_points = nullptr;
    m_seedIndex = -1;

    const std::size_t m = m_edges->size();
    std::vector<Box> boxes(m);
    std::vector<Point> middles(m);
    std::mutex merge;
    int failure = 0;
    bvh::PointBaseProbe probe;
    bvh::forRanges(m, [&](std::size_t begin, std::size_t end) {
        bvh::PointBaseProbe local;
        int status = 0;
        for (std::size_t k = begin; k < end; ++k) {
            const PolyEdgeS& e = (*m_edges)[k];
            const double* a = m_cloud->getPointerOfPoint(e.mVtxIdA[0]);
            const double* b = m_cloud->getPointerOfPoint(e.mVtxIdA[1]);
            if (!a || !b) {
                status = -1;
                break;
            }
            local.offer(e.mVtxIdA[0], a);
            local.offer(e.mVtxIdA[1], b);
            Box box = Box::emptyBox();
            box.add(a);
            box.add(b);
            boxes[k] = box;
            middles[k] = (Point(a) + Point(b)) * 0.5;
        }
        std::lock_guard<std::mutex> lock(merge);
        if (status != 0 && failure == 0) failure = status;
        probe.merge(local);
    });
    if (failure != 0) return failure;

    const bvh::TreeCore<3>::Items items{&boxes, &middles};
    const int status = m_core.build(items, m, bvh::reserveFor(m, 5), leafSize, depthLimit, divisionTactics,
                                    bvh::ItemKind::Other);
    if (status != 0) {
        m_core.clear();
        return status;
    }
    m_leafIds = m_core.order();  // positions are the edge indices
    m_points = probe.base();
    m_seedIndex = m == 0 ? -1 : 0;

    if (trace.on())
        bvh::traceNodes(trace, m_core, L"\tnode[%d] box= (%g %g %g - %g %g %g), %d edges, left=%d, right= %d");
    return 0;
}

int BVHEdge::search(BVHEdgeTracerI* tracer) {
    if (m_seedIndex < 0 || !m_core.built()) return 0;
    if (!tracer) return -1;
    const int status = tracer->initTrace(m_edges, m_cloud, m_seedIndex);
    if (status != 0) return status;
    if (m_points) {
        const std::type_info& type = typeid(*tracer);
        if (type == typeid(BVHNearestTracer)) return walkOwn(*this, dynamic_cast<BVHNearestTracer&>(*tracer));
        if (type == typeid(BVHSphereTracer)) return walkOwn(*this, dynamic_cast<BVHSphereTracer&>(*tracer));
    }
    bvh::LeafBuffer buffer;
    const std::int32_t* ids = m_leafIds.data();
    return bvh::walkWith(
        m_core, false, *tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceItems(buffer.fill(ids + begin, count)); },
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceAll(buffer.fill(ids + begin, count)); });
}

int BVHEdge::overlapsBox(const Numerix::AABBT<double, 3>& box) { return m_core.overlapsBox(box); }

int BVHEdge::getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) { return m_core.getNodeBoxes(boxes, m_leafIds); }

} // namespace Facetta
