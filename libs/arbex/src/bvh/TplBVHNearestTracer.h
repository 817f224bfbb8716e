#pragma once

#include <arbex/TplBVHNearestTracerI.h>
#include <numerix/TplBVHSphereTracer_NearestPointT.h>

#include <cstdint>
#include <vector>

namespace Arbex {

class TplEdgeI;

class ARBEX_EXPORT TplBVHNearestTracer final : public TplBVHNearestTracerI {
public:
    TplBVHNearestTracer() = default;
    ~TplBVHNearestTracer() override = default;

    void setQueryPoint(const Numerix::PointT<double, 3>& point) override { m_query = point; }
    void setQueryPoint(double x, double y, double z) override { m_query = Numerix::PointT<double, 3>(x, y, z); }
    void setMode(int mode) override { m_mode = mode; }
    void setUseMaxDistance(bool use) override { m_useMaxDistance = use; }
    bool setMaxDistance(double distance) override;
    void setResultContainer(std::vector<TplBVHNearestResultS>* results) override { m_results = results; }
    void setComputeNormal(bool compute) override { m_computeNormal = compute; }
    bool setTolerance(double tolerance) override;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>& first, bool, const Numerix::AABBT<double, 3>& second,
                    bool) override;
    int setPolygonAccessor(const Numerix::PolygonAccessorIT<int, 3>*, const Numerix::PointAccessorIT<double, 3>*,
                           std::int32_t) override {
        return -101;
    }
    int setPolygons(const std::vector<Numerix::PolygonT<int, 3>>* polygons,
                    const std::vector<Numerix::PointT<double, 3>>* points, std::int32_t seed) override;
    int setSegments(const std::vector<Numerix::SegmentIndexPair>* segments,
                    const std::vector<Numerix::PointT<double, 3>>* points) override;
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override;
    int traceItems(const std::vector<std::int32_t>& ids) override;
    int beginTrace(double tolerance, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                   const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                   TopologicalManagerI& manager) override;
    int endTrace(double tolerance, const TplBVHTrianglesS& triangles, const TplBVHSegmentsS& segments,
                 const TplBVHTriangleTree* triangleTree, const TplBVHSegmentTree* segmentTree,
                 TopologicalManagerI& manager) override;

    // The best answer of one refinement.
    struct Answer {
        double squared = 1.7976931348623157e308;
        Numerix::PointT<double, 3> point;
        int id = -1;
        int cellType = 23;
        double parameters[2] = {0.0, 0.0};
        int faceRecord = -1;    // a face answer: its record, for the normal
        int surfaceRecord = -1; // a tessellated-surface answer
        bool found = false;
    };

private:
    using Point3 = Numerix::PointT<double, 3>;
    using Point2 = Numerix::PointT<double, 2>;
    using Hit = Numerix::TplBVHSphereTracer_NearestPointT<double, 3>::Hit;

    int refineFace(const TplBVHFaceRecordS& face, int faceIndex, const Hit& candidate);
    int projectBoundary(const TplBVHFaceRecordS& face, int faceIndex);
    int refineEdge(const TplBVHEdgeRecordS& edge, const Hit& candidate);
    int project(const TplBVHFaceRecordS& face, const Hit& candidate, double& squared, Point3& point, Point2& uv,
                bool& foot, bool& better);
    int nearestBoundarySegment(const TplBVHFaceRecordS& face, const Point3& point, int& segment) const;
    int curveNearest(const TplBVHFaceRecordS& face, int edge, int segment, double& t, Point2& uv,
                     Point3& onSurface) const;
    bool innerSide(const TplBVHFaceRecordS& face, int edge, double t, const Point2& uv, bool& inner) const;
    int classifyOnEdge(TplEdgeI& edge, const Point3& point, Answer& answer) const;
    bool vertexNear(TplEdgeI& edge, const Point3& point, Answer& answer) const;
    void offer(const Answer& answer);

    // Settings.
    Point3 m_query;
    int m_mode = 7;
    bool m_useMaxDistance = false;
    double m_maxDistance = 0.0;
    std::vector<TplBVHNearestResultS>* m_results = nullptr;
    bool m_computeNormal = false;
    double m_tolerance = 0.01;
    double m_squaredTolerance = 0.0001;

    // Coarse search.
    double m_running = 1.7976931348623157e308;
    std::int32_t m_nearestTriangle = -1;
    std::int32_t m_nearestSegment = -1;
    Point3 m_nearestTrianglePoint;
    Point3 m_nearestSegmentPoint;
    const std::vector<Numerix::PolygonT<int, 3>>* m_polygons = nullptr;
    const std::vector<Numerix::SegmentIndexPair>* m_segments = nullptr;
    const std::vector<Point3>* m_points = nullptr;
    const TplBVHTrianglesS* m_triangleData = nullptr;
    const TplBVHSegmentsS* m_segmentData = nullptr;

    // Refinement.
    double m_objectTolerance = 0.0;
    Answer m_best;
};

} // namespace Arbex
