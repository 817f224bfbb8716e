#include "measure/PolyMeasureDistance.h"

#include "bvh/BVHIntersectTracer.h"
#include "bvh/BVHNearestTracer.h"
#include "measure/MeasureWorkers.h"
#include "measure/PointCloudAccessor.h"
#include "measure/RayHits.h"
#include "mesh/TraceScope.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MultiThreadProgressManagerI.h>
#include <numerix/PointArrayAccessorT.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

namespace {

// One tracer set up for the tool's range, with its own result buffer; a batch
// worker keeps one for its whole range.
class Searcher {
public:
    // False when the tracer cannot be made.
    bool setUp(bool rayForm, int rangeEnabled, double lower, double upper) {
        if (rayForm) {
            m_ray.reset(BVHFactory::createBVHIntersectTracer());
            if (!m_ray) return false;
            m_ray->setResultContainer(&m_rayHits);
            // Only the chosen hit's normal is wanted: with the library's own
            // tracer it is read once, below.
            m_rayOwn = dynamic_cast<BVHIntersectTracer*>(m_ray.get());
            m_ray->setNormalRequired(m_rayOwn == nullptr);
            m_ray->setRangeEnabled(rangeEnabled != 0);
            if (rangeEnabled != 0) {
                m_window = measure::RayWindow(lower, upper);
                m_ray->setRange(m_window.low, m_window.tracerHigh());
            }
            // The tracer keeps the hit the scan below would choose, and no other.
            if (m_rayOwn) m_rayOwn->setClosestOnly(true, m_window.filtered, m_window.low, m_window.high);
            return true;
        }
        m_nearest.reset(BVHFactory::createBVHNearestTracer());
        if (!m_nearest) return false;
        m_nearest->setResultContainer(&m_nearestHits);
        m_nearestOwn = dynamic_cast<BVHNearestTracer*>(m_nearest.get());
        m_nearest->setNormalRequired(m_nearestOwn == nullptr);  // else read once for the answer, below
        m_nearest->setPositionMode(1);  // the record names the nearest face
        if (rangeEnabled != 0) {
            m_nearest->setMaxDistanceEnabled(true);
            m_nearest->setMaxDistance(std::max(std::abs(lower), std::abs(upper)));
        } else {
            m_nearest->setMaxDistanceEnabled(false);  // seeded by a face: always finds one
        }
        return true;
    }

    // The nearest point of the mesh, or with a direction the ray hit of
    // smallest |t|; false when there is none (or the search failed).
    // The normal is read only when wantNormal is set.
    bool find(BVHFaceI& tree, const Point3& point, const double* direction, Point3& found, std::int32_t& face,
              Point3& normal, bool wantNormal) {
        if (m_ray) {
            m_rayHits.clear();
            m_ray->setLine(point.data(), direction, true);
            if (tree.search(m_ray.get(), nullptr) < 0) return false;
            const IntersectResultS* hit =
                measure::closestHit(m_rayHits, [this](double t) { return m_window.accepts(t); });
            if (!hit) return false;
            found = Point3(hit->point);
            face = hit->faceId;
            if (wantNormal)
                normal = m_rayOwn ? normalOf(m_rayOwn->tracedMesh(), face) : recorded(hit->hasNormal, hit->normal);
            return true;
        }
        m_nearestHits.clear();
        m_nearest->setQueryPoint(point);
        if (tree.search(m_nearest.get(), nullptr) < 0 || m_nearestHits.empty()) return false;
        const NearestResultS& r = m_nearestHits.front();
        found = Point3(r.point);
        face = r.id1;
        if (wantNormal)
            normal = m_nearestOwn ? normalOf(m_nearestOwn->tracedMesh(), face) : recorded(r.hasNormal, r.normal);
        return true;
    }

private:
    // The face's normal as the tracers record it; (0,0,0) when it cannot be read.
    static Point3 normalOf(PolyHedronI* mesh, std::int32_t face) {
        Point3 n;
        if (mesh && mesh->getNormalOfFace(face, n, nullptr) >= 0) return n;
        return Point3(0.0, 0.0, 0.0);
    }
    static Point3 recorded(bool has, const double* normal) { return has ? Point3(normal) : Point3(0.0, 0.0, 0.0); }

    std::unique_ptr<BVHNearestTracerI> m_nearest;
    std::unique_ptr<BVHIntersectTracerI> m_ray;
    BVHNearestTracer* m_nearestOwn = nullptr;
    BVHIntersectTracer* m_rayOwn = nullptr;
    std::vector<NearestResultS> m_nearestHits;
    std::vector<IntersectResultS> m_rayHits;
    measure::RayWindow m_window;
};

} // namespace

void PolyMeasureDistance::setRangeEnabled(int enabled) { m_rangeEnabled = enabled; }

bool PolyMeasureDistance::setRange(double lower, double upper) {
    if (!(lower <= upper) || !(lower >= 0.0)) return false;
    m_lower = lower;
    m_upper = upper;
    return true;
}

bool PolyMeasureDistance::setRange(const Numerix::RangeT<double>& range) {
    if (!(range.getLower() >= 0.0)) return false;
    m_lower = range.getLower();
    m_upper = range.getUpper();
    return true;
}

void PolyMeasureDistance::setBVHFace(BVHFaceI* tree) { m_bvh = tree; }

int PolyMeasureDistance::measureIntersectionPoint(const Point3& origin, const Point3& direction, Point3& hitPoint,
                                                  std::int32_t* faceId, Point3* normal) {
    TraceScope trace("Facetta::PolyMeasureDistance::measureIntersectionPoint");
    if (!m_bvh) return trace.result(-1);
    Searcher searcher;
    if (!searcher.setUp(true, m_rangeEnabled, m_lower, m_upper)) return trace.result(-10);
    Point3 point, n;
    std::int32_t face = -1;
    if (!searcher.find(*m_bvh, origin, direction.data(), point, face, n, normal != nullptr)) return trace.result(-19);
    hitPoint = point;
    if (faceId) *faceId = face;
    if (normal) *normal = n;
    return trace.result(0);
}

int PolyMeasureDistance::measureNearestPoint(const Point3& query, Point3& nearestPoint, std::int32_t* faceId,
                                             Point3* normal) {
    TraceScope trace("Facetta::PolyMeasureDistance::measureNearestPoint");
    if (!m_bvh) return trace.result(-1);
    Searcher searcher;
    if (!searcher.setUp(false, m_rangeEnabled, m_lower, m_upper)) return trace.result(-10);
    Point3 point, n;
    std::int32_t face = -1;
    if (!searcher.find(*m_bvh, query, nullptr, point, face, n, normal != nullptr)) return trace.result(-19);
    nearestPoint = point;
    if (faceId) *faceId = face;
    if (normal) *normal = n;
    return trace.result(0);
}

int PolyMeasureDistance::executeIntersection(const std::vector<std::int32_t>& pointIds, const PointCloudI& cloud,
                                             const double direction[3], std::vector<Point3>& points,
                                             std::vector<bool>& found, std::vector<std::int32_t>* faceIds,
                                             std::vector<Point3>* normals, ProgressManagerI* progress) {
    if (!direction) return -1;
    const PointCloudAccessor source(&cloud, &pointIds);
    return runBatch("Facetta::PolyMeasureDistance::executeIntersection", source, direction, points, found, faceIds,
                    normals, progress);
}

int PolyMeasureDistance::execute(const std::vector<std::int32_t>& pointIds, const PointCloudI& cloud,
                                 std::vector<Point3>& points, std::vector<bool>& found,
                                 std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals,
                                 ProgressManagerI* progress) {
    const PointCloudAccessor source(&cloud, &pointIds);
    return runBatch("Facetta::PolyMeasureDistance::execute", source, nullptr, points, found, faceIds, normals,
                    progress);
}

int PolyMeasureDistance::execute(const std::vector<Point3>& queryPoints, std::vector<Point3>& points,
                                 std::vector<bool>& found, std::vector<std::int32_t>* faceIds,
                                 std::vector<Point3>* normals, ProgressManagerI* progress) {
    const Numerix::PointArrayAccessorT<double, 3> source(&queryPoints);
    return runBatch("Facetta::PolyMeasureDistance::execute", source, nullptr, points, found, faceIds, normals,
                    progress);
}

int PolyMeasureDistance::runBatch(const char* traceName, const Numerix::PointAccessorIT<double, 3>& source,
                                  const double* direction, std::vector<Point3>& points, std::vector<bool>& found,
                                  std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals,
                                  ProgressManagerI* progress) {
    TraceScope trace(traceName);
    const std::int32_t n = source.getNumberOfPoints();
    if (n <= 0) return trace.result(-1);
    if (!m_bvh) {
        logAlways(5, L"PolyMeasureDistance::execute. no face tree set");
        return trace.result(-1);
    }
    const std::size_t count = static_cast<std::size_t>(n);
    points.resize(count);
    found.assign(count, false);
    if (faceIds) faceIds->resize(count);
    if (normals) normals->resize(count);

    const int available = measure::batchWorkerCount();
    const bool parallel = measure::runsParallel(n, available);
    const int workers = parallel ? available : 1;
    trace.info(L"points:%d workers:%d", n, workers);

    std::vector<std::unique_ptr<Searcher>> searchers;
    searchers.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        searchers.push_back(std::make_unique<Searcher>());
        if (!searchers.back()->setUp(direction != nullptr, m_rangeEnabled, m_lower, m_upper)) {
            logAlways(5, L"PolyMeasureDistance::execute->createTracer. status= %d", -10);
            return trace.result(-10);
        }
    }
    std::unique_ptr<MultiThreadProgressManagerI> splitter;
    if (progress) {
        splitter.reset(MultiThreadProgressManagerI::createMultiThreadProgressManager(progress));
        if (!splitter) return trace.result(-10);
        splitter->setNumberOfWorkers(workers);
    }

    // Flags are gathered a byte per point and packed after the join: two
    // workers never write one storage word of `found`.
    std::vector<unsigned char> hit(count, 0);
    BVHFaceI& tree = *m_bvh;
    auto pass = [&](int worker, std::int32_t begin, std::int32_t end) {
        Searcher& searcher = *searchers[static_cast<std::size_t>(worker)];
        measure::PassProgress marks(splitter.get(), worker, begin, end);
        for (std::int32_t i = begin; i < end; ++i) {
            if (marks.stopBefore(i)) return 256;
            Point3 query, point, normal;
            std::int32_t face = -1;
            if (!source.getPoint(i, query)) continue;
            if (!searcher.find(tree, query, direction, point, face, normal, normals != nullptr)) continue;
            const std::size_t at = static_cast<std::size_t>(i);
            points[at] = point;
            if (faceIds) (*faceIds)[at] = face;
            if (normals) (*normals)[at] = normal;
            hit[at] = 1;
        }
        return 0;
    };
    int status = 0;
    if (parallel) {
        const std::vector<int> statuses = measure::runChunks(n, workers, pass);
        // The first failure in worker order; a stopped worker makes the run stopped.
        for (int s : statuses)
            if (s < 0) {
                status = s;
                break;
            }
        if (status == 0 && std::find(statuses.begin(), statuses.end(), 256) != statuses.end()) status = 256;
    } else {
        status = pass(0, 0, n);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (hit[i]) found[i] = true;
    if (trace.on()) trace.info(L"found:%d", static_cast<int>(std::count(hit.begin(), hit.end(), 1)));
    return trace.result(status);
}

} // namespace Facetta
