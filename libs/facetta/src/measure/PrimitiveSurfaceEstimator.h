#pragma once

#include <facetta/PrimitiveSurfaceEstimatorI.h>

#include <limits>
#include <vector>

namespace Vectora {
class GeoCylinderI;
class GeoSphereI;
} // namespace Vectora

namespace Facetta {

class PrimitiveSurfaceEstimator final : public PrimitiveSurfaceEstimatorI {
public:
    // When one kind of surface is tried and how closely it must follow the points.
    struct Condition {
        bool enabled = false;
        double distanceTolerance = std::numeric_limits<double>::max();
        double angleTolerance = std::numeric_limits<double>::max(); // radians
    };

    PrimitiveSurfaceEstimator() = default;
    ~PrimitiveSurfaceEstimator() override = default;

    bool setPoints(const std::vector<Point3>& points) override;
    bool setPoints(const std::vector<Point3>& points, const std::vector<Point3>& normals) override;
    void setPlaneCondition(bool enabled, double distanceTolerance, double angleTolerance, int inRadians) override;
    void setCylinderCondition(bool enabled, double distanceTolerance, double angleTolerance, int inRadians) override;
    void setSphereCondition(bool enabled, double distanceTolerance, double angleTolerance, int inRadians) override;
    int estimate(std::unique_ptr<Vectora::GeoSurfaceI>& surface) override;

private:
    // Whether every point passes the condition; the sum of squared distances.
    bool accept(const Vectora::GeoSurfaceI& surface, const Condition& condition, double& score) const;
    int setCylinderFrame(Vectora::GeoCylinderI& cylinder) const;
    int setSphereFrame(Vectora::GeoSphereI& sphere) const;

    Condition planeCondition;
    Condition cylinderCondition;
    Condition sphereCondition;
    std::vector<Point3> points;
    std::vector<Point3> normals;
    bool hasNormals = false;
    std::vector<bool> normalValid;
};

} // namespace Facetta
