#pragma once

#include <arbex/TplBVHIntersectTracerI.h>
#include <numerix/TplBVHCylinderTracer_IntersectionPointT.h>

#include <vector>

namespace Arbex {

class ARBEX_EXPORT TplBVHIntersectTracer final : public TplBVHIntersectTracerI {
public:
    using Cylinder = Numerix::TplBVHCylinderTracer_IntersectionPointT<double, 3>;

    bool setLine(const Numerix::PointT<double, 3>& origin, const Numerix::PointT<double, 3>& direction,
                 bool raw) override;
    bool setLine(const double* origin, const double* direction, bool raw) override;
    void setResultContainer(std::vector<TplBVHIntersectResultS>* results) override { m_results = results; }
    void setMode(int mode) override { m_mode = mode; }
    void setComputeNormal(bool compute) override { m_computeNormal = compute; }
    bool setTolerance(double tolerance) override;

    int checkBox(const Numerix::AABBT<double, 3>& box) override { return m_cylinder.checkBox(box); }
    int chooseOrder(const Numerix::AABBT<double, 3>& a, bool ea, const Numerix::AABBT<double, 3>& b,
                    bool eb) override {
        return m_cylinder.chooseOrder(a, ea, b, eb);
    }
    int setPolygonAccessor(const Numerix::PolygonAccessorIT<int, 3>*, const Numerix::PointAccessorIT<double, 3>*,
                           std::int32_t) override {
        return -1;
    }
    int setPolygons(const std::vector<Numerix::PolygonT<int, 3>>* polygons,
                    const std::vector<Numerix::PointT<double, 3>>* points, std::int32_t seed) override;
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
                   TplBVHIntersectResultS& result) const;

    Point3 m_origin;
    Point3 m_direction = Point3(0.0, 0.0, 1.0);
    std::vector<TplBVHIntersectResultS>* m_results = nullptr;
    int m_mode = 7;
    bool m_computeNormal = false;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 0.0001;
    double m_objectTolerance = 0.0;
    double m_squaredObjectTolerance = 0.0;
    Cylinder m_cylinder;
    std::vector<Cylinder::Candidate> m_candidates;
    std::vector<Cylinder::Candidate> m_triangleCandidates;
};

} // namespace Arbex
