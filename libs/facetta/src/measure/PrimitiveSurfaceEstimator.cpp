#include "measure/PrimitiveSurfaceEstimator.h"

#include <facetta/PointCloudOperator.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <new>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kPi = 3.141592653589793;
constexpr double kUsableNormal = 1e-14;
// A point closer to its foot than this share of its coordinates' size lies on
// the surface within rounding; its foot direction means nothing.
constexpr double kOnSurface = 1e-12;
// Below this length per point, the unit offsets of the points from the
// cylinder axis cancel out: the points stand all round the axis.
constexpr double kBalanced = 1e-9;

enum Kind { ePlane = 0, eCylinder = 1, eSphere = 2 };

bool usable(const Point3& n) {
    return std::abs(n[0]) >= kUsableNormal || std::abs(n[1]) >= kUsableNormal || std::abs(n[2]) >= kUsableNormal;
}

PrimitiveSurfaceEstimator::Condition makeCondition(bool enabled, double distance, double angle, int inRadians) {
    PrimitiveSurfaceEstimator::Condition c;
    c.enabled = enabled;
    c.distanceTolerance = distance;
    c.angleTolerance = inRadians != 0 ? angle : angle / 180.0 * kPi;
    return c;
}

Eigen::Vector3d toEigen(const Point3& p) { return {p[0], p[1], p[2]}; }
Point3 toPoint(const Eigen::Vector3d& v) { return Point3(v[0], v[1], v[2]); }

} // namespace

PrimitiveSurfaceEstimatorI* PrimitiveSurfaceEstimatorI::createPrimitiveSurfaceEstimator() {
    return new (std::nothrow) PrimitiveSurfaceEstimator();
}

bool PrimitiveSurfaceEstimator::setPoints(const std::vector<Point3>& newPoints) {
    points = newPoints;
    normals.clear();
    hasNormals = false;
    normalValid.assign(points.size(), false);
    return true;
}

bool PrimitiveSurfaceEstimator::setPoints(const std::vector<Point3>& newPoints, const std::vector<Point3>& newNormals) {
    if (newPoints.size() != newNormals.size()) return false;
    points = newPoints;
    normals = newNormals;
    normalValid.assign(points.size(), false);
    hasNormals = false;
    for (std::size_t i = 0; i < normals.size(); ++i) {
        normalValid[i] = usable(normals[i]);
        hasNormals = hasNormals || normalValid[i];
    }
    return true;
}

void PrimitiveSurfaceEstimator::setPlaneCondition(bool enabled, double distanceTolerance, double angleTolerance,
                                                  int inRadians) {
    planeCondition = makeCondition(enabled, distanceTolerance, angleTolerance, inRadians);
}

void PrimitiveSurfaceEstimator::setCylinderCondition(bool enabled, double distanceTolerance, double angleTolerance,
                                                     int inRadians) {
    cylinderCondition = makeCondition(enabled, distanceTolerance, angleTolerance, inRadians);
}

void PrimitiveSurfaceEstimator::setSphereCondition(bool enabled, double distanceTolerance, double angleTolerance,
                                                   int inRadians) {
    sphereCondition = makeCondition(enabled, distanceTolerance, angleTolerance, inRadians);
}

bool PrimitiveSurfaceEstimator::accept(const Vectora::GeoSurfaceI& surface, const Condition& condition,
                                       double& score) const {
    double distanceLimit = condition.distanceTolerance * condition.distanceTolerance;
    if (condition.distanceTolerance < 0.0 || !std::isfinite(distanceLimit))
        distanceLimit = std::numeric_limits<double>::max();
    const double angleLimit = std::abs(std::cos(condition.angleTolerance));
    const bool angleTest = condition.angleTolerance > 0.0;

    const auto* plane = dynamic_cast<const Vectora::GeoPlaneI*>(&surface);
    const auto* cylinder = dynamic_cast<const Vectora::GeoCylinderI*>(&surface);
    const auto* sphere = dynamic_cast<const Vectora::GeoSphereI*>(&surface);
    const int kind = surface.getGeometricType();
    auto project = [&](const Point3& p, Point3& foot) {
        if (kind == 11 && plane) return plane->projectPoint(p, foot);
        if (kind == 13 && cylinder) return cylinder->projectPoint(p, foot);
        if (kind == 15 && sphere) return sphere->projectPoint(p, foot);
        return false;
    };
    // A cylinder or sphere cannot project a point on its axis or at its
    // centre; such a point lies one radius away.
    const double fallback = cylinder ? cylinder->getRadius() : sphere ? sphere->getRadius() : 0.0;

    double sum = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point3& p = points[i];
        Point3 foot;
        if (!project(p, foot)) {
            const double d2 = fallback * fallback;
            if (d2 > distanceLimit) return false;
            sum += d2;
            continue;
        }
        const double d2 = p.squaredDistance(foot);
        if (d2 > distanceLimit) return false;
        sum += d2;
        if (!angleTest || !normalValid[i]) continue;
        Point3 direction = foot - p;
        const double scale = std::max(1.0, std::max(p.length(), foot.length()));
        if (!(direction.length() >= kOnSurface * scale) || !direction.normalize()) continue;
        Point3 normal = normals[i];
        normal.normalize();
        if (std::abs(direction.dot(normal)) < angleLimit) return false;
    }
    score = sum;
    return true;
}

int PrimitiveSurfaceEstimator::setCylinderFrame(Vectora::GeoCylinderI& cylinder) const {
    const Point3 origin = cylinder.getOrigin();
    const Point3 axis = cylinder.getAxis();
    Point3 sum(0.0, 0.0, 0.0);
    for (const Point3& p : points) {
        Point3 d = origin - p;
        d -= axis * d.dot(axis);
        if (d.length() >= kEpsilon) sum += d / d.length();
    }
    // Rounding of the terms must not tilt the direction off the cross-section.
    sum -= axis * sum.dot(axis);
    // Points all round the axis single out no direction; the fitted one stays.
    if (!(sum.length() >= kBalanced * static_cast<double>(points.size())) || !sum.normalize()) return 0;
    return cylinder.setReferenceDirection(sum, false) ? 0 : -9;
}

int PrimitiveSurfaceEstimator::setSphereFrame(Vectora::GeoSphereI& sphere) const {
    const Point3 centre = sphere.getCenter();
    Eigen::Matrix3d m = Eigen::Matrix3d::Zero();
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const Point3& p : points) {
        Point3 u = centre - p;
        // A point at the centre has no direction.
        if (!u.normalize()) continue;
        const Eigen::Vector3d v = toEigen(u);
        m += v * v.transpose();
        sum += v;
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(m);
    if (es.info() != Eigen::Success) return -9;
    const Eigen::Vector3d axis = es.eigenvectors().col(0);
    Eigen::Vector3d reference = es.eigenvectors().col(2);
    const double sumLength = sum.norm();
    if (sumLength > 0.0 && reference.dot(sum / sumLength) < 0.0) reference = -reference;
    if (!sphere.setAxis(toPoint(axis))) return -9;
    if (!sphere.setReferenceDirection(toPoint(reference), false)) return -9;
    return 0;
}

int PrimitiveSurfaceEstimator::estimate(std::unique_ptr<Vectora::GeoSurfaceI>& surface) {
    double score[3] = {0.0, 0.0, 0.0};
    bool accepted[3] = {false, false, false};

    std::unique_ptr<Vectora::GeoPlaneI> plane;
    std::unique_ptr<Vectora::GeoCylinderI> cylinder;
    std::unique_ptr<Vectora::GeoSphereI> sphere;
    if (planeCondition.enabled) {
        plane = Vectora::GeometricFactory::createGeoPlane(3);
        if (!plane) return -10;
        if (PointCloudOperator::fitting3DPlaneByLSM(points, *plane) >= 0)
            accepted[ePlane] = accept(*plane, planeCondition, score[ePlane]);
    }
    if (cylinderCondition.enabled && hasNormals) {
        cylinder = Vectora::GeometricFactory::createGeoCylinder();
        if (!cylinder) return -10;
        if (PointCloudOperator::fitting3DCylinderByLSM(points, normals, *cylinder) == 0)
            accepted[eCylinder] = accept(*cylinder, cylinderCondition, score[eCylinder]);
    }
    if (sphereCondition.enabled) {
        sphere = Vectora::GeometricFactory::createGeoSphere();
        if (!sphere) return -10;
        if (PointCloudOperator::fitting3DSphereByLSM(points, *sphere) == 0)
            accepted[eSphere] = accept(*sphere, sphereCondition, score[eSphere]);
    }

    int chosen = ePlane;
    bool any = false;
    for (int k = ePlane; k <= eSphere; ++k) {
        if (!accepted[k]) continue;
        if (!any || score[k] < score[chosen]) chosen = k;
        any = true;
    }

    if (chosen == eCylinder) {
        const int status = setCylinderFrame(*cylinder);
        if (status < 0) return status;
        surface = std::move(cylinder);
    } else if (chosen == eSphere) {
        const int status = setSphereFrame(*sphere);
        if (status < 0) return status;
        surface = std::move(sphere);
    } else {
        surface = std::move(plane);
    }
    return 0;
}

} // namespace Facetta
