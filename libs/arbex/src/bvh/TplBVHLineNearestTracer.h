#pragma once

#include <arbex/TplBVHNearestTracerI.h>
#include <numerix/TplBVHCylinderTracer_IntersectionPointT.h>

#include <vector>

namespace Arbex {

class ARBEX_EXPORT TplBVHLineNearestTracer final : public TplBVHLineNearestTracerI {
public:
    using Cylinder = Numerix::TplBVHCylinderTracer_IntersectionPointT<double, 3>;

    bool setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                 bool raw) override;
    bool setLine(const double* origin, const double* direction, bool raw) override;
    void setResultContainer(std::vector<TplBVHNearestResultS>* results) override { m_results = results; }
    void setMode(int mode) override { m_mode = mode; }
    void setUseMaxDistance(bool use) override { m_useMaxDistance = use; }
    bool setMaxDistance(double distance) override;
    void setComputeNormal(bool compute) override { m_computeNormal = compute; }
    bool setTolerance(double tolerance) override;
    bool usesMaxDistance() const { return m_useMaxDistance; }
    double getMaxDistance() const { return m_maxDistance; }

    int checkBox(const Numerix::AABBT<double, 3>& box) override { return m_cylinder.checkBox(box); }
    int chooseOrder(const Numerix::AABBT<double, 3>& a, bool ea, const Numerix::AABBT<double, 3>& b,
                    bool eb) override {
        return m_cylinder.chooseOrder(a, ea, b, eb);
    }
    int setPolygonAccessor(const Numerix::PolygonAccessorIT<int, 3>*, const Numerix::PointAccessorIT<double, 3>*,
                           std::int32_t) override {
        return -101;
    }
    int setPolygons(const std::vector<Numerix::PolygonT<int, 3>>* polygons,
                    const std::vector<Numerix::PointT<double, 3>>* points, std::int32_t seed) override {
        return m_cylinder.setPolygons(polygons, points, seed);
    }
    int setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                    const std::vector<Numerix::PointT<double, 3>>* points) override;
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override {
        return m_cylinder.traceItems(ids, userData);
    }
    int traceItems(const std::vector<std::int32_t>& ids) override { return m_cylinder.traceItems(ids); }
    int beginTrace(double tolerance, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                   const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                   TopologicalManagerI& manager) override;
    int endTrace(double tolerance, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                 const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                 TopologicalManagerI& manager) override;

private:
    using Point3 = Numerix::PointT<double, 3>;
    int refineFace(const TplBVHTrianglesS& triangles, const Cylinder::Candidate& candidate,
                   TplBVHNearestResultS& result) const;
    void keep(const TplBVHNearestResultS& record);

    Point3 m_origin;
    Point3 m_direction = Point3(0.0, 0.0, 1.0);
    std::vector<TplBVHNearestResultS>* m_results = nullptr;
    int m_mode = 7;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 0.0001;
    bool m_computeNormal = false;
    bool m_useMaxDistance = false;
    double m_maxDistance = 0.0;
    double m_objectTolerance = 0.0;
    Cylinder m_cylinder;
    std::vector<Cylinder::Candidate> m_candidates;
    std::vector<Cylinder::Candidate> m_triangleCandidates;
};

} // namespace Arbex
