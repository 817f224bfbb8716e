#pragma once

#include <cstdint>
#include <vector>

#include <facetta/FacettaExport.h>
#include <facetta/SubCloudS.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>

class SandBox;

namespace Vectora {
class GeometricI;
class GeoCircleI;
class GeoCylinderI;
class GeoPlaneI;
class GeoSphereI;
} // namespace Vectora

namespace Facetta {

class PointCloudI;

// Static operations on point sets: boxes, duplicate marking, the point where
// a line passes through a point set, and closed-form least-squares fits of
// circles, planes, spheres and cylinders. The class holds no state.
class FACETTA_EXPORT PointCloudOperator {
public:
    using Point3 = Numerix::PointT<double, 3>;

    PointCloudOperator& operator=(const PointCloudOperator&) { return *this; }
    PointCloudOperator& operator=(PointCloudOperator&&) { return *this; }

    // Box of the effective points (z = 0 for a 2D cloud): 0; -1 when no point
    // is effective; a failing read returns its status.
    static int getBoundaryBox(const PointCloudI& cloud, Numerix::AABBT<double, 3>& box);
    // Box of the listed points: 0; -1 without cloud or ids; a failing read
    // returns its status and leaves the box partly grown.
    static int getBoundaryBox(const SubCloudS& points, Numerix::AABBT<double, 3>& box);

    // Switches off every point strictly closer than the tolerance to an earlier
    // surviving point; points already off are never survivors. 0; -1 for a
    // flag count other than the point count or a negative tolerance; -9 or -10
    // when the search tree cannot be made.
    static int inactivateDuplicatePoints(const std::vector<Point3>& points, double tolerance,
                                         std::vector<bool>& active);

    // Where the line origin + t direction passes through the points: the mean
    // of the feet of the points nearer the line than to any later point,
    // weighted by the inverse distance (a point on the line gives its foot).
    // 0; -1 for fewer than two points; -2 when no point qualifies.
    static int getIntersectionPntBySIG(const double* origin, const double* direction,
                                       const std::vector<Point3>& points, Point3& result);
    // The same over listed points of a cloud; a failing read returns its status.
    static int getIntersectionPntBySIG(const double* origin, const double* direction, const PointCloudI& cloud,
                                       const std::vector<std::int32_t>& ids, Point3& result);

    // Least-squares fits. 0 on success; -1 for an output of the wrong
    // dimension (nothing changed); -20 for too few points (or normals not one
    // per point); -9 for a degenerate point set, a failed eigen-decomposition
    // or a value the output object refuses; -10 when a temporary object
    // cannot be made; -14 when the normals leave a cylinder axis undetermined.

    // Algebraic circle through x and y of at least 3 points; 2D output.
    static int fitting2DCircleByLSM(const std::vector<Point3>& points, Vectora::GeoCircleI& circle);
    // Circle in the least-squares plane of at least 3 points; 3D output.
    static int fitting3DCircleByLSM(const std::vector<Point3>& points, Vectora::GeoCircleI& circle);
    // Plane through the centroid of at least 3 points (not all on a line).
    static int fitting3DPlaneByLSM(const std::vector<Point3>& points, Vectora::GeoPlaneI& plane);
    // Algebraic sphere through at least 4 points not in one plane.
    static int fitting3DSphereByLSM(const std::vector<Point3>& points, Vectora::GeoSphereI& sphere);
    // Cylinder from at least 4 points and one normal per point: the axis is
    // the direction the normals avoid, the axis point the best meeting point
    // of the normal lines, the radius the mean distance from the axis.
    static int fitting3DCylinderByLSM(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                      Vectora::GeoCylinderI& cylinder);

    // Fits the primitive the geometry stands for (an empty plane, circle,
    // sphere or cylinder) and returns the status of that fit; -13 for any
    // other kind, and for a cylinder where no normals are given. The
    // tolerance and the scratch box are accepted for the callers' sake and
    // not used. The cloud form fits every slot of the coordinate table,
    // deleted points included; the sub-cloud form returns -1 without ids or
    // cloud and the status of a failing read.
    static int fittingGeometryByLSM(const PointCloudI& cloud, double tolerance, Vectora::GeometricI& geometry,
                                    SandBox* box);
    static int fittingGeometryByLSM(const SubCloudS& points, double tolerance, Vectora::GeometricI& geometry,
                                    SandBox* box);
    static int fittingGeometryByLSM(const std::vector<Point3>& points, double tolerance,
                                    Vectora::GeometricI& geometry, SandBox* box);
    static int fittingGeometryByLSM(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                    double tolerance, Vectora::GeometricI& geometry, SandBox* box);
};

} // namespace Facetta
