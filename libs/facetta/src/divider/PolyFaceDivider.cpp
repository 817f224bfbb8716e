#include <facetta/PolyFaceDivider.h>

#include <cmath>
#include <memory>

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/VolumeResultS.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include "divider/DividerGeometry.h"

namespace Facetta {

using divider::lineDistance;

PolyFaceDivider::PolyFaceDivider() = default;

PolyFaceDivider::PolyFaceDivider(PolyHedronI* mesh, double tolerance, const Point3& normal)
    : m_mesh(mesh), m_tolerance(tolerance), m_squaredTolerance(tolerance * tolerance) {
    setProjectionAxes(normal);
}

PolyFaceDivider::~PolyFaceDivider() { delete m_workMesh; }

void PolyFaceDivider::setProjectionAxes(const Point3& normal) {
    const double a = std::abs(normal[0]);
    const double b = std::abs(normal[1]);
    const double c = std::abs(normal[2]);
    if (a > b) {
        if (a > c) {
            m_axis0 = 1;
            m_axis1 = 2;
        } else {
            m_axis0 = 0;
            m_axis1 = 1;
        }
    } else if (c <= b) {
        m_axis0 = 0;
        m_axis1 = 2;
    } else {
        m_axis0 = 0;
        m_axis1 = 1;
    }
}

int PolyFaceDivider::addVertices(PolyHedronI* mesh, const std::vector<Point3>& points, double radius,
                                 BVHPointI* tree, std::vector<std::int32_t>& vertexIds) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFaceDivider::addVertices");
    if (trace && !points.empty())
        logger.printLine(4, L"enter PolyFaceDivider::addVertices. %d points to create.",
                         static_cast<int>(points.size()));
    vertexIds.clear();
    std::unique_ptr<BVHSphereTracerI> tracer(BVHFactory::createBVHSphereTracer());
    if (!tracer) {
        logger.printLine(6, L"PolyFaceDivider::addVertices->createBVHSphereTracer. result is NULL!!");
        return -10;
    }
    if (!mesh) return -1;
    tracer->setRadius(radius);
    std::vector<VolumeResultS> found;
    vertexIds.reserve(points.size());
    for (const Point3& p : points) {
        std::int32_t id = -1;
        found.clear();
        tracer->setResultContainer(&found);
        tracer->setCenter(p);
        const int status = tree ? tree->search(tracer.get()) : -1;
        if (status < 0) {
            logger.printLine(6, L"PolyFaceDivider::addVertices->BVHPoint::search. status= %d", status);
        } else {
            if (trace)
                logger.printLine(0, L" i_points(%g %g %g) has %d interferes.", p[0], p[1], p[2],
                                 static_cast<int>(found.size()));
            double best = 0.0;
            for (const VolumeResultS& hit : found) {
                const double* q = mesh->getPointerOfPoint(hit.id);
                if (!q) continue;
                const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
                const double d2 = dx * dx + dy * dy + dz * dz;
                if (id < 0 || d2 < best) {
                    id = hit.id;
                    best = d2;
                }
            }
        }
        if (id < 0) {
            const int created = mesh->createVertex(p, id, -1);
            if (created < 0) {
                logger.printLine(6, L"PolyFaceDivider::addVertices->PolyHedron::createVertex. status= %d", created);
                return -9;
            }
        }
        vertexIds.push_back(id);
    }
    if (trace && logger.getLogLevel() <= 2)
        for (std::size_t i = 0; i < points.size(); ++i)
            logger.printLine(1, L"o_vids[%d] = v%d (%g %g %g)", static_cast<int>(i), vertexIds[i], points[i][0],
                             points[i][1], points[i][2]);
    return 0;
}

bool PolyFaceDivider::isCrossing2D(const Point3& p1, const Point3& p2, const Point3& q1, const Point3& q2) const {
    if (m_axis0 < 0 || m_axis1 < 0) return false;
    const int i = m_axis0, j = m_axis1;
    const double ax = p2[i] - p1[i], ay = p2[j] - p1[j];
    const double bx = q1[i] - q2[i], by = q1[j] - q2[j];
    const double cx = p1[i] - q1[i], cy = p1[j] - q1[j];
    const double d = ay * bx - ax * by;
    const double alpha = by * cx - bx * cy;
    const double beta = ax * cy - ay * cx;
    if (d > 0.0) return alpha >= 0.0 && alpha <= d && beta >= -1e-14 && beta <= d;
    if (d < 0.0) return alpha >= d && alpha <= 0.0 && beta >= d && beta <= 1e-14;
    return false;
}

bool PolyFaceDivider::isProperCrossing(const Point3& p1, const Point3& p2, const Point3& q1,
                                       const Point3& q2) const {
    const double e = m_tolerance * 0.03125 * 0.25;
    if (!isCrossing2D(p1, p2, q1, q2)) return false;
    if (!((p2 - p1).length() > 1e-14)) return false;
    if (!(lineDistance(q1, p1, p2) > e) || !(lineDistance(q2, p1, p2) > e)) return false;
    if (!((q2 - q1).length() > 1e-14)) return false;
    return lineDistance(p1, q1, q2) > e && lineDistance(p2, q1, q2) > e;
}

bool PolyFaceDivider::isOneSidedCrossing(const Point3& p1, const Point3& p2, const Point3& q1,
                                         const Point3& q2) const {
    const double e = m_tolerance * 0.03125 * 0.25;
    if (!isCrossing2D(p1, p2, q1, q2)) return false;
    if (!((q2 - q1).length() > 1e-14)) return false;
    return lineDistance(p1, q1, q2) > e && lineDistance(p2, q1, q2) > e;
}

bool PolyFaceDivider::pointInTria(const Point3& p, std::int32_t face, int& edge, double* parameter) const {
    edge = -1;
    if (!m_mesh || !m_mesh->isEffectiveFace(face)) return false;
    const PolygonFaceS* record = m_mesh->getPointerOfFace(face);
    const std::int32_t v[3] = {record->mVtxId[0], record->mVtxId[1], record->mVtxId[2]};
    Point3 corner[3];
    for (int k = 0; k < 3; ++k) {
        const double* c = m_mesh->getPointerOfPoint(v[k]);
        if (!c) return false;
        corner[k] = Point3(c);
    }
    const double onLine = m_tolerance * 0.03125 * 0.25;
    double best = m_tolerance * 128.0;
    double bestParameter = 0.0;
    int found = -1;
    for (int k = 0; k < 3; ++k) {
        double t = 0.0, distance = 0.0;
        if (Numerix::MathematicalOperator::onLineSegment(p, corner[k], corner[(k + 1) % 3], onLine, &t, &distance) &&
            distance < best) {
            found = k;
            bestParameter = t;
            best = distance;
        }
    }
    bool inside = false;
    if (found >= 0) {
        edge = found;
        if (parameter) *parameter = bestParameter;
        inside = true;
    } else if (m_axis0 >= 0 && m_axis1 >= 0) {
        inside = divider::insideTriangle2D(corner[0], corner[1], corner[2], p, m_axis0, m_axis1);
    }
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyFaceDivider::pointInTria")) {
        if (inside)
            logger.printLine(3, L"PolyFaceDivider::pointInTria p(%g %g %g) in tria %d(%d %d %d), edge(%d)", p[0],
                             p[1], p[2], face, v[0], v[1], v[2], edge);
        else
            logger.printLine(3, L"PolyFaceDivider::pointInTria p(%g %g %g) is OUTSIDE of faces", p[0], p[1], p[2]);
    }
    return inside;
}

} // namespace Facetta
