// Choice of the least-squares fit by the kind of the receiving geometry.

#include <facetta/PointCloudI.h>
#include <facetta/PointCloudOperator.h>

#include <vectora/EGeometricType.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricI.h>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kUnsupportedKind = -13;

// normals is null where the caller has none; a cylinder needs them.
int dispatchFit(const std::vector<Point3>& points, const std::vector<Point3>* normals, Vectora::GeometricI& geometry) {
    switch (geometry.getGeometricType()) {
    case Vectora::eGeoCircle:
        if (auto* circle = dynamic_cast<Vectora::GeoCircleI*>(&geometry)) {
            return geometry.getDimension() == 2 ? PointCloudOperator::fitting2DCircleByLSM(points, *circle)
                                                : PointCloudOperator::fitting3DCircleByLSM(points, *circle);
        }
        break;
    case Vectora::eGeoPlane:
        if (auto* plane = dynamic_cast<Vectora::GeoPlaneI*>(&geometry))
            return PointCloudOperator::fitting3DPlaneByLSM(points, *plane);
        break;
    case Vectora::eGeoSphere:
        if (auto* sphere = dynamic_cast<Vectora::GeoSphereI*>(&geometry))
            return PointCloudOperator::fitting3DSphereByLSM(points, *sphere);
        break;
    case Vectora::eGeoCylinder:
        if (normals) {
            if (auto* cylinder = dynamic_cast<Vectora::GeoCylinderI*>(&geometry))
                return PointCloudOperator::fitting3DCylinderByLSM(points, *normals, *cylinder);
        }
        break;
    default:
        break;
    }
    return kUnsupportedKind;
}

} // namespace

int PointCloudOperator::fittingGeometryByLSM(const PointCloudI& cloud, double, Vectora::GeometricI& geometry,
                                             SandBox*) {
    return dispatchFit(cloud.getPointArray(), nullptr, geometry);
}

int PointCloudOperator::fittingGeometryByLSM(const SubCloudS& subCloud, double tolerance,
                                             Vectora::GeometricI& geometry, SandBox* box) {
    if (subCloud.mPointIds.empty() || !subCloud.mCloudP) return -1;
    std::vector<Point3> points;
    points.reserve(subCloud.mPointIds.size());
    for (std::int32_t id : subCloud.mPointIds) {
        // A 2D cloud leaves z as it was.
        double xyz[3] = {0.0, 0.0, 0.0};
        const int status = subCloud.mCloudP->getCoordinatesOfPoint(id, xyz, true);
        if (status < 0) return status;
        points.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    return fittingGeometryByLSM(points, tolerance, geometry, box);
}

int PointCloudOperator::fittingGeometryByLSM(const std::vector<Point3>& points, double, Vectora::GeometricI& geometry,
                                             SandBox*) {
    return dispatchFit(points, nullptr, geometry);
}

int PointCloudOperator::fittingGeometryByLSM(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                             double, Vectora::GeometricI& geometry, SandBox*) {
    return dispatchFit(points, &normals, geometry);
}

} // namespace Facetta
