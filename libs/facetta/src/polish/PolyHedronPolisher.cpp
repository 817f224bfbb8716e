// Region polishing: a plane plus radial-basis field fitted to the region, or
// local smoothing over a sphere covering.

#include "polish/PolyHedronPolisher.h"

#include "measure/PointCloudManifoldSurface.h"
#include "mesh/TraceScope.h"

#include <facetta/PointCloudI.h>
#include <facetta/PointCloudSurfaceGenerator.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>

#include <flexora/VolumeFunctionI.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ProgressManagerI.h>
#include <vectora/GeoPlaneI.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_set>

namespace Facetta {

namespace {

using Point2 = PolyHedronPolisher::Point2;
using Point3 = PolyHedronPolisher::Point3;

constexpr const char* kTraceName = "Facetta::PolyHedronPolisher::execute";
constexpr int kNoTarget = -1;
constexpr int kStepFailed = -9;
constexpr int kAllocationFailed = -10;
constexpr int kStopped = 256;

// Stop check, then the progress report; true when a stop was requested.
bool stopRequested(ProgressManagerI* progress, int percent) {
    if (!progress) return false;
    if (progress->checkStopRequest()) return true;
    progress->updateProgress(percent);
    return false;
}

// The weight factor of a strength; anything outside 0 to 4 smooths hardest.
double strengthFactor(int strength) {
    switch (strength) {
    case 0: return 0.0;
    case 1: return 1e-8;
    case 2: return 1e-7;
    case 3: return 1e-6;
    case 4: return 1e-5;
    default: return 1.0;
    }
}

} // namespace

PolyHedronPolisherI::~PolyHedronPolisherI() = default;

PolyHedronPolisherI* PolyHedronPolisherI::createPolyHedronPolisher() {
    return new (std::nothrow) PolyHedronPolisher();
}

PolyHedronPolisher::~PolyHedronPolisher() = default;

bool PolyHedronPolisher::setTargetPolygon(const SubPolyS& region) {
    if (region.mFaceIds.empty()) return false;
    m_target.mMasterSP = region.mMasterSP;
    m_target.mFaceIds = region.mFaceIds;
    // The caller's sub-cloud may not outlive this call.
    m_target.mSubCloudP = nullptr;
    m_subMeshTarget = true;
    return true;
}

bool PolyHedronPolisher::setTargetPolygon(PolyHedronI* mesh) {
    m_target.mMasterSP = mesh;
    m_subMeshTarget = false;
    return true;
}

bool PolyHedronPolisher::setFittingVertices(const std::vector<long>& vertexIds) {
    m_fittingVertices = vertexIds;
    return true;
}

bool PolyHedronPolisher::setPolishMode() {
    m_polishMode = true;
    return true;
}

bool PolyHedronPolisher::setBoundary(const std::vector<Point3>& points, const Point3& direction) {
    m_boundaryPoints = points;
    m_boundaryDirection = direction;
    return true;
}

bool PolyHedronPolisher::setFittingTolerance(double tolerance) {
    if (tolerance < 0.0) return false;
    m_fittingTolerance = tolerance;
    return true;
}

bool PolyHedronPolisher::setGridNumber(int gridNumber) {
    if (gridNumber <= 2) return false;
    m_gridNumber = gridNumber;
    return true;
}

bool PolyHedronPolisher::setRBFParameter(double parameter) {
    if (!(parameter > 0.0)) return false;
    m_rbfParameter = parameter;
    return true;
}

bool PolyHedronPolisher::setWeightE3(double weight) {
    if (weight < 0.0) return false;
    m_dWgtE3 = weight;
    return true;
}

void PolyHedronPolisher::setStrength(int strength) { m_nStrength = strength; }
void PolyHedronPolisher::setBoundaryBlending(bool blending) { m_boundaryBlending = blending; }
void PolyHedronPolisher::setFixBoundaryVertices(bool fix) { m_fixBoundaryVertices = fix; }
void PolyHedronPolisher::setInsideOnly(bool insideOnly) { m_insideOnly = insideOnly; }

bool PolyHedronPolisher::isInside(const std::vector<Point2>& polygon, double u, double v) {
    const std::size_t k = polygon.size();
    int crossings = 0;
    for (std::size_t i = 0; i < k; ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % k];
        if (!((a[1] <= v && v < b[1]) || (a[1] >= v && v > b[1]))) continue;
        const double da = std::abs(v - a[1]), db = std::abs(v - b[1]);
        const double x = (b[0] * da + a[0] * db) / (da + db);
        if (x >= u) ++crossings;
    }
    return crossings % 2 == 1;
}

double PolyHedronPolisher::distanceToPolygon(const std::vector<Point2>& polygon, double u, double v) {
    double best = 1e10;
    const std::size_t k = polygon.size();
    for (std::size_t i = 0; i < k; ++i) {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % k];
        best = std::min(best, std::hypot(u - a[0], v - a[1]));
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double length = std::hypot(ex, ey);
        if (length < 1e-14) continue;
        const double t = ((u - a[0]) * ex + (v - a[1]) * ey) / length;
        if (t < 0.0 || t > length) continue;
        best = std::min(best, std::abs((u - a[0]) * ey - (v - a[1]) * ex) / length);
    }
    return best;
}

int PolyHedronPolisher::execute(ProgressManagerI* progress, SandBox* box) {
    TraceScope trace(kTraceName, TraceScope::EnterExit);
    trace.info(L"BEGIN PolyHedronPolisher::execute");
    if (!m_target.mMasterSP) return kNoTarget;
    return m_polishMode ? executePolishMode(progress) : executePlaneMode(progress, box);
}

int PolyHedronPolisher::executePolishMode(ProgressManagerI* progress) {
    TraceScope trace(kTraceName, TraceScope::EnterExit);
    PolyHedronI& mesh = *m_target.mMasterSP;
    PointCloudManifoldSurface surface;
    // A negative strength wraps to a huge unsigned value and is refused like 5.
    const bool strengthSet = surface.setStrength(static_cast<unsigned int>(m_nStrength));
    trace.info(L"setStrength: m_nStrength = %d, stat = %d", m_nStrength, strengthSet ? 1 : 0);

    bool bound = false;
    if (m_subMeshTarget) {
        if (!m_target.mFaceIds.empty()) bound = surface.setTargetPolygon(m_target);
        trace.info(L"setTargetPolygon (subpoly): stat = %d", bound ? 1 : 0);
        std::unordered_set<std::int32_t> border;
        const int status = PolyHedronOperator::getExteriorVertices(m_target, border);
        if (status != 0) {
            GetLogger(nullptr).printLine(eLogLevelError, L"ERROR in PolyHedronOperator::getExteriorVertices");
            return status;
        }
        // The border holds the smoothing back; a border vertex that cannot be
        // read would be left free to move.
        const PointCloudI* cloud = mesh.getPointCloudI();
        if (!cloud) return kNoTarget;
        std::vector<Point3> regionPoints;
        regionPoints.reserve(border.size());
        for (std::int32_t id : border) {
            Point3 p;
            const int read = cloud->getCoordinatesOfPoint(id, p.data(), true);
            if (read != 0) return read;
            regionPoints.push_back(p);
        }
        surface.setRegionPoints(regionPoints);
        surface.useRegionPoints(true);
    } else {
        bound = surface.setTargetPolygon(mesh);
        trace.info(L"setTargetPolygon: stat = %d", bound ? 1 : 0);
    }
    // An unbound surface covers nothing, and a run over it would report a
    // polish that never happened.
    if (!bound) {
        GetLogger(nullptr).printLine(eLogLevelError, L"PolyHedronPolisher::execute: the target cannot be bound");
        return kStepFailed;
    }
    if (stopRequested(progress, 25)) return kStopped;

    trace.info(L"BEGIN createSphereCovering");
    if (!surface.createSphereCovering()) {
        GetLogger(nullptr).printLine(eLogLevelError, L"PolyHedronPolisher::execute: ERROR in createSphereCovering");
        return kStepFailed;
    }
    if (stopRequested(progress, 50)) return kStopped;

    trace.info(L"BEGIN computeDeformations");
    // A sphere whose field could not be made proposes no move, like one
    // judged dangerous; the others still smooth their vertices.
    if (!surface.computeDeformations())
        trace.line(eLogLevelFailure, L"PolyHedronPolisher::execute: some spheres got no deformation");
    if (stopRequested(progress, 75)) return kStopped;

    trace.info(L"BEGIN smoothTargetCloud");
    if (!surface.smoothTargetCloud()) {
        GetLogger(nullptr).printLine(eLogLevelError, L"PolyHedronPolisher::execute: ERROR in smoothTargetCloud");
        return kStepFailed;
    }
    if (stopRequested(progress, 100)) return kStopped;
    return 0;
}

int PolyHedronPolisher::executePlaneMode(ProgressManagerI* progress, SandBox* box) {
    TraceScope trace(kTraceName, TraceScope::EnterExit);
    PolyHedronI& mesh = *m_target.mMasterSP;
    PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return kNoTarget;

    if (stopRequested(progress, 25)) return kStopped;

    std::vector<std::int32_t> regionVertices;
    int status = PolyHedronOperator::getVerticesIncludedInFaces(m_target, regionVertices);
    if (status != 0) return status;

    std::vector<std::int32_t> fitVertices;
    if (!m_fittingVertices.empty()) {
        fitVertices.reserve(m_fittingVertices.size());
        for (long id : m_fittingVertices) fitVertices.push_back(static_cast<std::int32_t>(id));
    } else {
        fitVertices = regionVertices;
    }
    if (fitVertices.empty()) return kStepFailed;

    PointCloudSurfaceGenerator generator;
    if (!generator.setSubCloud(SubCloudS{fitVertices, cloud})) return kStepFailed;
    if (!generator.setTolerance(m_fittingTolerance) || !generator.setSelectionGridSize(m_gridNumber) ||
        !generator.setShapeParameter(m_rbfParameter) || !generator.setWeightE3(m_dWgtE3))
        return kStepFailed;

    // A sub-mesh target is measured on a copy of its faces alone.
    std::unique_ptr<PolyHedronI> ownWork;
    PolyHedronI* work = &mesh;
    if (m_subMeshTarget) {
        ownWork.reset(PolyHedronFactory::createPolyHedron(m_target, nullptr, false));
        if (!ownWork) return kAllocationFailed;
        work = ownWork.get();
    }

    if (m_fixBoundaryVertices) {
        std::unordered_set<std::int32_t> boundary;
        status = work->getExteriorVertices(boundary);
        if (status != 0) return status;
        std::vector<std::int32_t> ordered(boundary.begin(), boundary.end());
        std::sort(ordered.begin(), ordered.end());
        const PointCloudI* workCloud = work->getPointCloudI();
        std::vector<Point3> fixed;
        fixed.reserve(ordered.size());
        for (std::int32_t id : ordered) {
            Point3 p;
            status = workCloud->getCoordinatesOfPoint(id, p.data(), true);
            if (status != 0) return status;
            fixed.push_back(p);
        }
        generator.setFixedPoints(fixed);
    }

    std::vector<Point3> normals;
    std::vector<double> areas;
    status = work->getNormalOfFaces(normals, &areas);
    if (status != 0) return status;
    double area = 0.0;
    for (double a : areas) area += a;

    const double factor = strengthFactor(m_nStrength);
    m_dWgtE3 = std::min(factor * area * area * area, 1e7);
    const double eps = std::max(0.01, 1.0 / std::sqrt(area / 3.14));
    trace.info(L"dFactor = %g, dTotalArea = %g, m_dWgtE3 = %g, dEps = %g", factor, area, m_dWgtE3, eps);
    if (eps > 0.0 && !generator.setShapeParameter(eps)) return kStepFailed;
    if (!generator.setWeightE3(m_dWgtE3)) return kStepFailed;

    if (stopRequested(progress, 50)) return kStopped;

    Vectora::GeoPlaneI* rawPlane = nullptr;
    Flexora::VolumeFunctionI* rawField = nullptr;
    status = generator.generate(&rawPlane, &rawField, box, nullptr, nullptr);
    std::unique_ptr<Vectora::GeoPlaneI> plane(rawPlane);
    std::unique_ptr<Flexora::VolumeFunctionI> field(rawField);
    if (status != 0) return status;
    if (!plane || !field) return kStepFailed;

    if (stopRequested(progress, 75)) return kStopped;

    const Point3 origin = plane->getOrigin();
    const Point3 normal = plane->getNormal();
    Point3 uAxis, vAxis;
    if (!plane->getAxes(uAxis, vAxis)) return kStepFailed;

    m_boundaryPolygon.clear();
    m_boundaryPolygon.reserve(m_boundaryPoints.size());
    for (Point3 p : m_boundaryPoints) {
        plane->projectPoint(p);
        const Point3 d = p - origin;
        m_boundaryPolygon.emplace_back(uAxis.dot(d), vAxis.dot(d));
    }
    double boundLength = 0.0;
    for (std::size_t i = 0; i < m_boundaryPolygon.size(); ++i) {
        const Point2& a = m_boundaryPolygon[i];
        const Point2& b = m_boundaryPolygon[(i + 1) % m_boundaryPolygon.size()];
        boundLength += std::hypot(b[0] - a[0], b[1] - a[1]);
    }
    // An empty loop has no length; the distance then hits its upper clamp.
    const double boundDist = std::min(std::max(1e-5, area * 0.5 / boundLength), 10.0);
    trace.info(L"dBoundLength = %g, dBoundDist = %g", boundLength, boundDist);

    for (std::int32_t id : regionVertices) {
        Point3 p;
        status = cloud->getCoordinatesOfPoint(id, p.data(), true);
        if (status != 0) return status;
        Point3 q;
        status = Numerix::MathematicalOperator::getProjectPoint(origin, normal, p, normal, q);
        if (status != 0) return status;
        const Point3 d0 = q - origin;
        const double u = uAxis.dot(d0), v = vAxis.dot(d0);
        if (m_insideOnly && !isInside(m_boundaryPolygon, u, v)) continue;

        Point3 image;
        if (!field->evalPoint(q, image)) return kStepFailed;
        if (m_boundaryBlending) {
            const double r = distanceToPolygon(m_boundaryPolygon, u, v);
            if (boundDist > r) {
                const double t = r / boundDist;
                const double w = 3.0 * t * t - 2.0 * t * t * t;
                p = p + (image - p) * w;
            } else {
                p = image;
            }
        } else {
            p = image;
        }
        status = cloud->setCoordinatesOfPoint(id, p, true);
        if (status != 0) return status;
    }

    if (stopRequested(progress, 100)) return kStopped;
    return 0;
}

} // namespace Facetta
