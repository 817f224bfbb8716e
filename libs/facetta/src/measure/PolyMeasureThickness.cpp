#include "measure/PolyMeasureThickness.h"

#include "measure/MeasureWorkers.h"
#include "measure/RayHits.h"
#include "mesh/TraceScope.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHMeasureThicknessConeTracerI.h>
#include <facetta/BVHMeasureThicknessSphereTracerI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MultiThreadProgressManagerI.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMaxDouble = 1.7976931348623157e308;
// The cone's apex lies this far outside the face, so that the face's own
// neighbours do not touch it.
constexpr double kApexOffset = 1e-6;

// One tracer of the chosen method, set up once for the tool's range; a batch
// worker keeps one for its whole range.
class Probe {
public:
    // 0; -10 when the tracer cannot be made; -9 when it refuses the range.
    int setUp(int method, double coneAngle, int rangeEnabled, double lower, double upper) {
        m_method = method;
        m_coneAngle = coneAngle;
        const bool ranged = rangeEnabled != 0;
        const double reach = std::max(std::abs(lower), std::abs(upper));
        switch (method) {
        case 1:
            m_cone.reset(BVHFactory::createBVHMeasureThicknessConeTracer());
            if (!m_cone) return -10;
            m_cone->setRangeEnabled(ranged);
            if (ranged && !m_cone->setRange(lower, upper)) return -9;
            return 0;
        case 2:
            m_sphere.reset(BVHFactory::createBVHMeasureThicknessSphereTracer());
            if (!m_sphere) return -10;
            m_sphere->setLimitEnabled(ranged);
            if (ranged && !m_sphere->setMaxThickness(reach)) return -9;
            return 0;
        default:
            m_ray.reset(BVHFactory::createBVHIntersectTracer());
            if (!m_ray) return -10;
            m_ray->setResultContainer(&m_hits);
            m_ray->setRangeEnabled(true);
            // Only hits in front of the face count.
            m_window = ranged ? measure::RayWindow(lower, upper) : measure::RayWindow(0.0, kMaxDouble);
            if (!m_ray->setRange(m_window.low, m_window.tracerHigh())) return -9;
            return 0;
        }
    }

    // The thickness at point p of face f with outward normal n; false when
    // a step fails or nothing is found.
    bool measureAt(BVHFaceI& tree, const Point3& p, std::int32_t f, const Point3& n, void* normals,
                   double& thickness, Point3& hitPoint, std::int32_t& hitFace) {
        const Point3 inward = -n;
        switch (m_method) {
        case 1:
            if (!m_cone->setCone(p + n * kApexOffset, inward, m_coneAngle, true)) return false;
            m_cone->setSourceFace(f);
            if (tree.search(m_cone.get(), normals) < 0) return false;
            return m_cone->getResult(thickness, &hitFace, &hitPoint);
        case 2:
            if (!m_sphere->setStartPoint(p, inward)) return false;
            m_sphere->setSourceFace(f);
            if (tree.search(m_sphere.get(), normals) < 0) return false;
            return m_sphere->getResult(thickness, &hitFace, &hitPoint);
        default: {
            if (!m_ray->setLine(p, inward, true)) return false;
            m_ray->setIgnoredFace(f);
            m_hits.clear();
            if (tree.search(m_ray.get(), normals) < 0) return false;
            // A wall behind the face never counts, whatever range was given.
            const IntersectResultS* hit =
                measure::closestHit(m_hits, [this](double t) { return t >= 0.0 && m_window.accepts(t); });
            if (!hit) return false;
            thickness = std::abs(hit->parameter);
            hitPoint = Point3(hit->point);
            hitFace = hit->faceId;
            return true;
        }
        }
    }

private:
    int m_method = 0;
    double m_coneAngle = 0.0;
    std::unique_ptr<BVHMeasureThicknessConeTracerI> m_cone;
    std::unique_ptr<BVHMeasureThicknessSphereTracerI> m_sphere;
    std::unique_ptr<BVHIntersectTracerI> m_ray;
    std::vector<IntersectResultS> m_hits;
    measure::RayWindow m_window;
};

double reported(double value) { return std::abs(value) <= 1e-14 ? 0.0 : value; }

bool knownMethod(int method) { return method >= 0 && method <= 2; }

} // namespace

PolyMeasureThickness::~PolyMeasureThickness() { delete m_ownTree; }

void PolyMeasureThickness::setMethod(int method) { m_method = method; }

bool PolyMeasureThickness::setConeAngle(double angle, int radians) {
    if (radians != 0) {
        if (!(angle > 0.0 && angle < kPi)) return false;
        m_coneAngle = angle;
        return true;
    }
    if (!(angle > 0.0 && angle < 180.0)) return false;
    m_coneAngle = angle * kPi / 180.0;
    return true;
}

void PolyMeasureThickness::setRangeEnabled(int enabled) { m_rangeEnabled = enabled; }

bool PolyMeasureThickness::setRange(double lower, double upper) {
    if (!(lower <= upper) || !(lower >= 0.0)) return false;
    m_lower = lower;
    m_upper = upper;
    return true;
}

bool PolyMeasureThickness::setRange(const Numerix::RangeT<double>& range) {
    if (!(range.getLower() >= 0.0)) return false;
    m_lower = range.getLower();
    m_upper = range.getUpper();
    return true;
}

void PolyMeasureThickness::setTarget(PolyHedronI* mesh, BVHFaceI* tree) {
    delete m_ownTree;
    m_ownTree = nullptr;
    m_mesh = mesh;
    m_givenTree = tree;
}

BVHFaceI* PolyMeasureThickness::tree(int& status) {
    status = 0;
    if (m_givenTree) return m_givenTree;
    if (m_ownTree) return m_ownTree;
    // A tree that cannot be made or built is reported, never thrown.
    try {
        std::unique_ptr<BVHFaceI> built(BVHFactory::createBVHFace(m_mesh));
        if (!built) {
            logAlways(5, L"PolyMeasureThickness::getTree->createBVHFace. status= %d", -9);
            status = -9;
            return nullptr;
        }
        const int st = built->create(10, 2147483647, 1);
        if (st < 0) {
            logAlways(5, L"PolyMeasureThickness::getTree->BVHFaceI::create. status= %d", st);
            status = -9;
            return nullptr;
        }
        m_ownTree = built.release();
    } catch (const std::bad_alloc&) {
        logAlways(5, L"PolyMeasureThickness::getTree->BVHFaceI::create. status= %d", -10);
        status = -9;
        return nullptr;
    }
    return m_ownTree;
}

int PolyMeasureThickness::measure(const Point3& start, std::int32_t faceId, double* thickness, Point3* hitPoint,
                                  std::int32_t* hitFace) {
    TraceScope trace("Facetta::PolyMeasureThickness::measure");
    if (!m_mesh) return trace.result(-9);
    int status = 0;
    BVHFaceI* searchTree = tree(status);
    if (!searchTree) return trace.result(-9);
    if (!knownMethod(m_method)) {
        logAlways(5, L"PolyMeasureThickness::measure. unknown method= %d", m_method);
        return trace.result(-1);
    }
    Probe probe;
    status = probe.setUp(m_method, m_coneAngle, m_rangeEnabled, m_lower, m_upper);
    if (status != 0) {
        logAlways(5, L"PolyMeasureThickness::measure->setUpTracer. status= %d", status);
        return trace.result(status);
    }
    Point3 normal;
    status = m_mesh->getNormalOfFace(faceId, normal);
    if (status < 0) {
        trace.failure(L"PolyMeasureThickness::measure->getNormalOfFace. status= %d", status);
        return trace.result(-9);
    }
    double value = 0.0;
    Point3 point;
    std::int32_t face = -1;
    if (!probe.measureAt(*searchTree, start, faceId, normal, nullptr, value, point, face)) return trace.result(-9);
    if (thickness) *thickness = reported(value);
    if (hitPoint) *hitPoint = point;
    if (hitFace) *hitFace = face;
    return trace.result(0);
}

int PolyMeasureThickness::execute(const std::vector<std::int32_t>& faceIds, std::vector<double>& thickness,
                                  std::vector<bool>& found, std::vector<Point3>* hitPoints,
                                  std::vector<std::int32_t>* hitFaces, ProgressManagerI* progress) {
    TraceScope trace("Facetta::PolyMeasureThickness::execute");
    if (!m_mesh) return trace.result(-9);
    int status = 0;
    BVHFaceI* searchTree = tree(status);
    if (!searchTree) return trace.result(-9);
    if (!knownMethod(m_method)) {
        logAlways(5, L"PolyMeasureThickness::execute. unknown method= %d", m_method);
        return trace.result(-1);
    }
    // Computed once and handed to every search, so the tracers need not.
    std::vector<Point3> faceNormals;
    status = m_mesh->getNormalOfFaces(faceNormals);
    if (status < 0) {
        logAlways(5, L"PolyMeasureThickness::execute->getNormalOfFaces. status= %d", status);
        return trace.result(status);
    }

    const std::int32_t n = static_cast<std::int32_t>(faceIds.size());
    const std::size_t count = faceIds.size();
    thickness.resize(count);
    found.assign(count, false);
    if (hitPoints) hitPoints->resize(count);
    if (hitFaces) hitFaces->resize(count);

    const int available = measure::batchWorkerCount();
    const bool parallel = measure::runsParallel(n, available);
    const int workers = parallel ? available : 1;
    trace.info(L"faces:%d workers:%d method:%d", n, workers, m_method);

    std::vector<std::unique_ptr<Probe>> probes;
    probes.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        probes.push_back(std::make_unique<Probe>());
        status = probes.back()->setUp(m_method, m_coneAngle, m_rangeEnabled, m_lower, m_upper);
        if (status != 0) {
            logAlways(5, L"PolyMeasureThickness::execute->setUpTracer. status= %d", status);
            return trace.result(status);
        }
    }
    std::unique_ptr<MultiThreadProgressManagerI> splitter;
    if (progress) {
        splitter.reset(MultiThreadProgressManagerI::createMultiThreadProgressManager(progress));
        if (!splitter) return trace.result(-10);
        splitter->setNumberOfWorkers(workers);
    }

    // Flags are gathered a byte per face and packed after the join: two
    // workers never write one storage word of `found`.
    std::vector<unsigned char> measured(count, 0);
    BVHFaceI& searchIn = *searchTree;
    const PolyHedronI& mesh = *m_mesh;
    auto pass = [&](int worker, std::int32_t begin, std::int32_t end) {
        Probe& probe = *probes[static_cast<std::size_t>(worker)];
        measure::PassProgress marks(splitter.get(), worker, begin, end);
        for (std::int32_t i = begin; i < end; ++i) {
            if (marks.stopBefore(i)) return 256;
            const std::size_t at = static_cast<std::size_t>(i);
            const std::int32_t f = faceIds[at];
            Point3 centre, normal, point;
            if (mesh.getGravityPointOfFace(f, centre) < 0 || mesh.getNormalOfFace(f, normal) < 0) continue;
            double value = 0.0;
            std::int32_t face = -1;
            if (!probe.measureAt(searchIn, centre, f, normal, &faceNormals, value, point, face)) continue;
            thickness[at] = reported(value);
            if (hitPoints) (*hitPoints)[at] = point;
            if (hitFaces) (*hitFaces)[at] = face;
            measured[at] = 1;
        }
        return 0;
    };
    std::vector<int> statuses;
    if (parallel) statuses = measure::runChunks(n, workers, pass);
    else statuses.push_back(pass(0, 0, n));
    splitter.reset();

    status = 0;
    for (int s : statuses)
        if (s < 0) {
            status = s;
            break;
        }
    for (std::size_t i = 0; i < count; ++i)
        if (measured[i]) found[i] = true;
    const bool stopped = std::find(statuses.begin(), statuses.end(), 256) != statuses.end() ||
                         (progress && progress->checkStopRequest());
    if (stopped && status >= 0) status = 256;
    if (trace.on()) trace.info(L"found:%d", static_cast<int>(std::count(measured.begin(), measured.end(), 1)));
    return trace.result(status);
}

} // namespace Facetta
