// Plane plus radial-basis field fitted to a point set.

#include <facetta/PointCloudI.h>
#include <facetta/PointCloudOperator.h>
#include <facetta/PointCloudSurfaceGenerator.h>

#include "deform/ApproxRBFDeformer.h"

#include <flexora/ConstraintStorage.h>
#include <flexora/MultiQuadricRBF.h>
#include <flexora/VolumeFunctionI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kStepFailed = -9;
constexpr int kAllocationFailed = -10;

struct ProjectedPoint {
    Point3 q;
    double u;
    double v;
};

} // namespace

PointCloudSurfaceGeneratorI::~PointCloudSurfaceGeneratorI() = default;

PointCloudSurfaceGeneratorI* createPointCloudSurfaceGenerator() {
    return new (std::nothrow) PointCloudSurfaceGenerator();
}

PointCloudSurfaceGenerator::~PointCloudSurfaceGenerator() = default;

bool PointCloudSurfaceGenerator::setSubCloud(const SubCloudS& points) {
    if (points.mPointIds.empty()) return false;
    pointIds = points.mPointIds;
    pointCloud = points.mCloudP;
    useIds = true;
    return true;
}

bool PointCloudSurfaceGenerator::setPointCloud(PointCloudI* cloud) {
    pointCloud = cloud;
    useIds = false;
    return true;
}

bool PointCloudSurfaceGenerator::setTolerance(double value) {
    if (value < 0.0) return false;
    tolerance = value;
    return true;
}

bool PointCloudSurfaceGenerator::setSelectionGridSize(int size) {
    if (size < 0) return false;
    selectionGridSize = size;
    return true;
}

bool PointCloudSurfaceGenerator::setSampleGridSize(int size) {
    if (size <= 0) return false;
    sampleGridSize = size;
    return true;
}

bool PointCloudSurfaceGenerator::setCenterGridSize(int size) {
    if (size <= 0) return false;
    centerGridSize = size;
    return true;
}

bool PointCloudSurfaceGenerator::setShapeParameter(double shape) {
    if (!(shape > 0.0)) return false;
    shapeParameter = shape;
    return true;
}

bool PointCloudSurfaceGenerator::setWeightE3(double weight) {
    if (weight < 0.0) return false;
    weightE3 = weight;
    return true;
}

bool PointCloudSurfaceGenerator::setAdditionalPoints(const std::vector<Point3>& points) {
    additionalPoints = points;
    return true;
}

int PointCloudSurfaceGenerator::selectConstraints(const Vectora::GeoPlaneI& plane, const std::vector<Point3>& points,
                                                  int n, std::vector<ConstraintPair>& pairs, double uRange[2],
                                                  double vRange[2]) {
    pairs.clear();
    const Point3 origin = plane.getOrigin();
    const Point3 normal = plane.getNormal();
    Point3 uAxis, vAxis;
    if (!plane.getAxes(uAxis, vAxis)) return kStepFailed;

    constexpr double kHuge = std::numeric_limits<double>::max();
    uRange[0] = vRange[0] = kHuge;
    uRange[1] = vRange[1] = -kHuge;
    std::vector<ProjectedPoint> projected;
    projected.reserve(points.size());
    for (const Point3& p : points) {
        Point3 q;
        const int status = Numerix::MathematicalOperator::getProjectPoint(origin, normal, p, normal, q);
        if (status != 0) return status;
        const Point3 d = q - origin;
        const double u = uAxis.dot(d), v = vAxis.dot(d);
        uRange[0] = std::min(uRange[0], u);
        uRange[1] = std::max(uRange[1], u);
        vRange[0] = std::min(vRange[0], v);
        vRange[1] = std::max(vRange[1], v);
        projected.push_back({q, u, v});
    }
    if (n <= 0) {
        pairs.reserve(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) pairs.push_back({projected[i].q, points[i]});
        return 0;
    }

    const double du = (uRange[1] - uRange[0]) / n;
    const double dv = (vRange[1] - vRange[0]) / n;
    // The first bin whose upper boundary lies above the value; a value in the
    // last half cell (or beyond) is not below any boundary and goes to bin 0.
    auto binOf = [n](double value, double low, double step) {
        for (int a = 0; a < n; ++a)
            if (value < low + (a + 0.5) * step) return a;
        return 0;
    };
    const std::size_t nodes = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<double> best(nodes, kHuge);
    std::vector<std::int64_t> chosen(nodes, -1);
    for (std::size_t i = 0; i < projected.size(); ++i) {
        const int a = binOf(projected[i].u, uRange[0], du);
        const int b = binOf(projected[i].v, vRange[0], dv);
        const std::size_t node = static_cast<std::size_t>(a) * n + b;
        const double eu = projected[i].u - (uRange[0] + a * du);
        const double ev = projected[i].v - (vRange[0] + b * dv);
        const double d = eu * eu + ev * ev;
        if (d < best[node]) {
            best[node] = d;
            chosen[node] = static_cast<std::int64_t>(i);
        }
    }
    for (std::size_t node = 0; node < nodes; ++node)
        if (chosen[node] >= 0) pairs.push_back({projected[chosen[node]].q, points[chosen[node]]});
    return 0;
}

int PointCloudSurfaceGenerator::generate(Vectora::GeoPlaneI** planeOut, Flexora::VolumeFunctionI** fieldOut,
                                         SandBox* box, double* uRangeOut, double* vRangeOut) {
    if (!pointCloud) return -1;

    std::vector<Point3> points;
    if (useIds) {
        points.reserve(pointIds.size());
        for (std::int32_t id : pointIds) {
            double xyz[3] = {0.0, 0.0, 0.0};
            const int status = pointCloud->getCoordinatesOfPoint(id, xyz, true);
            if (status != 0) return status;
            points.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
    } else {
        const int status = pointCloud->getAllPoints(points, false);
        if (status != 0) return status;
    }

    std::unique_ptr<Vectora::GeoPlaneI> plane = Vectora::GeometricFactory::createGeoPlane(3);
    if (!plane) return kAllocationFailed;
    int status = PointCloudOperator::fittingGeometryByLSM(points, tolerance, *plane, box);
    if (status < 0) return status;

    double uRange[2], vRange[2];
    std::vector<ConstraintPair> pairs;
    status = selectConstraints(*plane, points, selectionGridSize, pairs, uRange, vRange);
    if (status < 0) return status;
    // A positive status of the plane projection is a failure too.
    if (status != 0) return status;

    std::unique_ptr<Flexora::ConstraintStorageI> storage(Flexora::ConstraintStorage::create());
    std::unique_ptr<Flexora::RBFI> kernel(Flexora::MultiQuadricRBF::create(shapeParameter));
    if (!storage || !kernel) return kAllocationFailed;
    std::unique_ptr<Flexora::ApproxRBFDeformerI> solver(Flexora::ApproxRBFDeformer::create(kernel.get()));
    if (!solver) return kAllocationFailed;

    for (const ConstraintPair& pair : pairs) storage->addG0Constraint(pair.source, pair.target, nullptr);
    const Point3 origin = plane->getOrigin();
    const Point3 normal = plane->getNormal();
    for (const Point3& p : additionalPoints) {
        Point3 q;
        status = Numerix::MathematicalOperator::getProjectPoint(origin, normal, p, normal, q);
        if (status != 0) return status;
        storage->addG0Constraint(q, p, nullptr);
    }

    const double du = uRange[1] - uRange[0];
    const double dv = vRange[1] - vRange[0];
    const int m = sampleGridSize;
    std::vector<Flexora::SurfaceSampleS> samples;
    samples.reserve(static_cast<std::size_t>(m + 1) * static_cast<std::size_t>(m + 1));
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= m; ++j) {
            Flexora::SurfaceSampleS sample{};
            if (plane->evalDeriv1(uRange[0] + du / m * i, vRange[0] + dv / m * j, sample.S, sample.Su, sample.Sv,
                                  -1, -1) != 0)
                return kStepFailed;
            samples.push_back(sample);
        }
    }
    const int k = centerGridSize;
    std::vector<Point3> centres;
    centres.reserve(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
    for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
            Point3 c;
            if (plane->evalPoint(uRange[0] - du / k / 2 + i * (du / k), vRange[0] - dv / k / 2 + j * (dv / k), c) != 0)
                return kStepFailed;
            centres.push_back(c);
        }
    }

    if (!solver->setE3EnergyWeight(weightE3)) return kStepFailed;
    Flexora::VolumeFunctionI* raw = nullptr;
    status = solver->solve(0, storage.get(), samples, centres, &raw, false);
    std::unique_ptr<Flexora::VolumeFunctionI> field(raw);
    if (status != 0 || !field || !field->isValid()) return kStepFailed;

    if (uRangeOut) {
        uRangeOut[0] = uRange[0];
        uRangeOut[1] = uRange[1];
    }
    if (vRangeOut) {
        vRangeOut[0] = vRange[0];
        vRangeOut[1] = vRange[1];
    }
    if (planeOut) *planeOut = plane.release();
    if (fieldOut) *fieldOut = field.release();
    return 0;
}

} // namespace Facetta
