#pragma once

#include <facetta/PointCloudSurfaceGeneratorI.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// The surface generator; the library's own users construct it on the stack.
class FACETTA_EXPORT PointCloudSurfaceGenerator final : public PointCloudSurfaceGeneratorI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // One constraint of the field: move source (on the plane) to target.
    struct ConstraintPair {
        Point3 source;
        Point3 target;
    };

    PointCloudSurfaceGenerator() = default;
    ~PointCloudSurfaceGenerator() override;

    bool setSubCloud(const SubCloudS& points) override;
    bool setPointCloud(PointCloudI* cloud) override;
    bool setTolerance(double tolerance) override;
    bool setSelectionGridSize(int size) override;
    bool setSampleGridSize(int size) override;
    bool setCenterGridSize(int size) override;
    bool setShapeParameter(double shape) override;
    bool setWeightE3(double weight) override;
    bool setAdditionalPoints(const std::vector<Point3>& points) override;
    // The polisher's name for the additional points.
    bool setFixedPoints(const std::vector<Point3>& points) { return setAdditionalPoints(points); }

    int generate(Vectora::GeoPlaneI** plane, Flexora::VolumeFunctionI** field, SandBox* box, double* uRange,
                 double* vRange) override;

    // Constraint pairs and parameter ranges of the points over the plane:
    // every point with n = 0, else the point nearest to each node of an
    // n x n grid. Exposed for tests.
    static int selectConstraints(const Vectora::GeoPlaneI& plane, const std::vector<Point3>& points, int n,
                                 std::vector<ConstraintPair>& pairs, double uRange[2], double vRange[2]);

    std::vector<std::int32_t> pointIds;
    PointCloudI* pointCloud = nullptr;
    bool useIds = false;
    double tolerance = 0.1;
    std::int32_t selectionGridSize = 30;
    std::int32_t sampleGridSize = 50;
    std::int32_t centerGridSize = 20;
    double shapeParameter = 0.1;
    double weightE3 = 10000.0;
    std::vector<Point3> additionalPoints;
};

} // namespace Facetta
