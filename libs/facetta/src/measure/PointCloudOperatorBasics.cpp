// Boxes, duplicate marking and the line through a point set.

#include <facetta/PointCloudOperator.h>

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/VolumeResultS.h>
#include <numerix/MathematicalOperator.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Facetta {

namespace {

constexpr double kHuge = std::numeric_limits<double>::max();

} // namespace

int PointCloudOperator::getBoundaryBox(const SubCloudS& points, Numerix::AABBT<double, 3>& box) {
    const PointCloudI* cloud = points.mCloudP;
    if (!cloud || points.mPointIds.empty()) return -1;
    box.reset();
    for (std::int32_t id : points.mPointIds) {
        double p[3] = {0.0, 0.0, 0.0};
        const int status = cloud->getCoordinatesOfPoint(id, p, false);
        if (status < 0) return status;
        box.add(p);
    }
    if (cloud->getDimension() == 2) {
        box.getMin()[2] = 0.0;
        box.getMax()[2] = 0.0;
    }
    return 0;
}

int PointCloudOperator::getBoundaryBox(const PointCloudI& cloud, Numerix::AABBT<double, 3>& box) {
    SubCloudS all;
    const int status = cloud.getAllIdOfPoint(all.mPointIds);
    if (status < 0) return status;
    // The sub-cloud only reads through the pointer.
    all.mCloudP = const_cast<PointCloudI*>(&cloud);
    return getBoundaryBox(all, box);
}

int PointCloudOperator::inactivateDuplicatePoints(const std::vector<Point3>& points, double tolerance,
                                                  std::vector<bool>& active) {
    if (active.size() != points.size()) return -1;
    // The sphere search takes no negative radius.
    if (!(tolerance >= 0.0)) return -1;
    if (points.empty()) return 0;

    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, 100000));
    if (!cloud) return -10;
    for (const Point3& p : points) {
        std::int32_t id = -1;
        if (cloud->createPoint(p.data(), id, -1) < 0) return -9;
    }
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(cloud.get()));
    if (!tree) return -10;
    if (tree->create(10, 2147483647, 1) < 0) return -9;
    std::unique_ptr<BVHSphereTracerI> tracer(BVHFactory::createBVHSphereTracer());
    if (!tracer) return -10;
    std::vector<VolumeResultS> found;
    tracer->setRadius(tolerance);
    tracer->setResultContainer(&found);

    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!active[j]) continue;
        tracer->setCenter(points[j]);
        found.clear();
        if (tree->search(tracer.get()) < 0) return -9;
        if (found.size() < 2) continue;
        for (const VolumeResultS& r : found) active[static_cast<std::size_t>(r.id)] = false;
        active[j] = true;
    }
    return 0;
}

int PointCloudOperator::getIntersectionPntBySIG(const double* origin, const double* direction,
                                                const std::vector<Point3>& points, Point3& result) {
    if (!origin || !direction || points.size() < 2) return -1;
    const Point3 o(origin), d(direction);
    double weightSum = 0.0;
    Point3 weighted(0.0, 0.0, 0.0);
    bool kept = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        double nearestLater = kHuge;
        for (std::size_t j = k + 1; j < points.size(); ++j) {
            const double s = points[k].squaredDistance(points[j]);
            if (s < nearestLater) nearestLater = s;
        }
        Point3 foot;
        double dist = 0.0;
        if (Numerix::MathematicalOperator::getNearestPntOfLine(o, d, points[k], foot, &dist) != Numerix::eMathSuccess)
            continue;
        if (!(nearestLater > dist * dist)) continue;
        // A point on the line is where the line meets the set.
        if (dist == 0.0 || !std::isfinite(1.0 / dist)) {
            result = foot;
            return 0;
        }
        weighted += foot / dist;
        weightSum += 1.0 / dist;
        kept = true;
    }
    if (!kept) return -2;
    result = weighted / weightSum;
    return 0;
}

int PointCloudOperator::getIntersectionPntBySIG(const double* origin, const double* direction,
                                                const PointCloudI& cloud, const std::vector<std::int32_t>& ids,
                                                Point3& result) {
    if (ids.size() < 2) return -1;
    std::vector<Point3> points(ids.size(), Point3(0.0, 0.0, 0.0));
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const int status = cloud.getCoordinatesOfPoint(ids[k], points[k].data(), true);
        if (status < 0) return status;
    }
    return getIntersectionPntBySIG(origin, direction, points, result);
}

} // namespace Facetta
