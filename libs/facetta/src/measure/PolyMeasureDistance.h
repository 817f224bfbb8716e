#pragma once

#include <facetta/PolyMeasureDistanceI.h>

#include <numerix/PointAccessorIT.h>

namespace Facetta {

class PolyMeasureDistance final : public PolyMeasureDistanceI {
public:
    PolyMeasureDistance() = default;
    ~PolyMeasureDistance() override = default;

    void setRangeEnabled(int enabled) override;
    bool setRange(double lower, double upper) override;
    bool setRange(const Numerix::RangeT<double>& range) override;
    void setBVHFace(BVHFaceI* tree) override;

    int measureIntersectionPoint(const Point3& origin, const Point3& direction, Point3& hitPoint,
                                 std::int32_t* faceId, Point3* normal) override;
    int measureNearestPoint(const Point3& point, Point3& nearestPoint, std::int32_t* faceId,
                            Point3* normal) override;

    int executeIntersection(const std::vector<std::int32_t>& pointIds, const PointCloudI& cloud,
                            const double direction[3], std::vector<Point3>& points, std::vector<bool>& found,
                            std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals,
                            ProgressManagerI* progress) override;
    int execute(const std::vector<std::int32_t>& pointIds, const PointCloudI& cloud, std::vector<Point3>& points,
                std::vector<bool>& found, std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals,
                ProgressManagerI* progress) override;
    int execute(const std::vector<Point3>& queryPoints, std::vector<Point3>& points, std::vector<bool>& found,
                std::vector<std::int32_t>* faceIds, std::vector<Point3>* normals, ProgressManagerI* progress) override;

private:
    // One batch over the source: rays along direction when it is given,
    // nearest points otherwise.
    int runBatch(const char* traceName, const Numerix::PointAccessorIT<double, 3>& source, const double* direction,
                 std::vector<Point3>& points, std::vector<bool>& found, std::vector<std::int32_t>* faceIds,
                 std::vector<Point3>* normals, ProgressManagerI* progress);

    BVHFaceI* m_bvh = nullptr;
    int m_rangeEnabled = 0;
    double m_lower = 0.0;
    double m_upper = 0.0;
};

} // namespace Facetta
