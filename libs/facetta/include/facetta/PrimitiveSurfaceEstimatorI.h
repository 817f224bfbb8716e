#pragma once

#include <memory>
#include <vector>

#include <facetta/FacettaExport.h>
#include <numerix/PointT.h>

namespace Vectora {
class GeoSurfaceI;
} // namespace Vectora

namespace Facetta {

// Chooses the plane, cylinder or sphere that best describes a point set
// (optionally with one normal per point). Each enabled kind is fitted by least
// squares and accepted only when every point lies within its distance
// tolerance and, where the point has a usable normal, its foot direction
// within the angle tolerance of that normal; the accepted fit with the
// smallest sum of squared distances wins (ties: plane, cylinder, sphere).
//
// The order of the virtual operations is part of the binary contract between
// libraries: append, never reorder.
class FACETTA_EXPORT PrimitiveSurfaceEstimatorI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // A new estimator owned by the caller, or null when it cannot be made.
    static PrimitiveSurfaceEstimatorI* createPrimitiveSurfaceEstimator();

    virtual ~PrimitiveSurfaceEstimatorI() = default;

    // Copies the points; any earlier normals are dropped. Always true.
    virtual bool setPoints(const std::vector<Point3>& points) = 0;
    // Copies points and normals; false (nothing changed) when the counts
    // differ. A normal with every component below 1e-14 in magnitude is
    // unusable and exempts its point from the angle test.
    virtual bool setPoints(const std::vector<Point3>& points, const std::vector<Point3>& normals) = 0;
    // A negative distance tolerance accepts any distance; an angle tolerance of
    // 0 or below switches the angle test off. The angle is in radians when
    // inRadians is non-zero, else in degrees.
    virtual void setPlaneCondition(bool enabled, double distanceTolerance, double angleTolerance,
                                   int inRadians) = 0;
    virtual void setCylinderCondition(bool enabled, double distanceTolerance, double angleTolerance,
                                      int inRadians) = 0;
    virtual void setSphereCondition(bool enabled, double distanceTolerance, double angleTolerance,
                                    int inRadians) = 0;
    // 0 with the chosen surface in the output (its previous object deleted).
    // When no kind is accepted the output receives the plane as fitted (or
    // unfitted), or null when planes are not enabled; the status is still 0.
    // -10 when a surface object cannot be made, -9 when the chosen surface's
    // frame cannot be set; on failure the output is unchanged.
    virtual int estimate(std::unique_ptr<Vectora::GeoSurfaceI>& surface) = 0;

protected:
    PrimitiveSurfaceEstimatorI() = default;
    PrimitiveSurfaceEstimatorI(const PrimitiveSurfaceEstimatorI&) = default;
    PrimitiveSurfaceEstimatorI& operator=(const PrimitiveSurfaceEstimatorI&) = default;
};

} // namespace Facetta
