#pragma once

#include <facetta/BVHMeasureThicknessConeTracerI.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class BVHMeasureThicknessConeTracer final : public BVHMeasureThicknessConeTracerI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    BVHMeasureThicknessConeTracer();

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int traceAll(const std::vector<std::int32_t>& ids) override { return traceItems(ids, nullptr); }
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override;

    // The face tree's own walk: children nearer to the apex first, so that
    // the distance bound cuts early. The leaf at tree position begin is
    // traced with the rank the fixed order (second child first, hence
    // leaves by falling position) would have given its items, so that of
    // equally near candidates the one that order meets first still wins.
    bool nearerFirst(const Numerix::AABBT<double, 3>& first, const Numerix::AABBT<double, 3>& second) const;
    int traceLeaf(const std::int32_t* ids, std::int32_t begin, std::int32_t count, void* userData);

    bool setCone(const double* apex, const double* direction, double angle, bool angleInRadians) override;
    bool setCone(const Point3& apex, const Point3& direction, double angle, bool angleInRadians) override;
    void setSourceFace(std::int32_t faceId) override { m_sourceFace = faceId; }
    void setRangeEnabled(bool enabled) override { m_rangeEnabled = enabled; }
    bool setRange(double nearDistance, double farDistance) override;
    bool getResult(double& thickness, std::int32_t* face, Point3* point) const override;

private:
    bool boxEdgeInCone(const Numerix::AABBT<double, 3>& box) const;
    bool boxClearOfCone(const Numerix::AABBT<double, 3>& box, double margin) const;
    bool beyondBest(const double* lo, const double* hi, double margin) const;
    bool triangleClearOfCone(const Point3* v, const Point3& centre) const;
    bool coneHitsTriangle(const Point3* v) const;
    bool inCone(const Point3& onAxis, const Point3& other) const;
    int traceRun(const std::int32_t* ids, std::size_t count, std::int64_t rank, void* userData);
    void update(std::int32_t faceId, std::int64_t rank, const Point3* v, const Point3& centre,
                const std::vector<Point3>* normals);

    Point3 m_apex;
    Point3 m_direction;
    Point3 m_nearPoint;
    Point3 m_farPoint;
    double m_angle = 0.5235987755982988;
    double m_t;
    bool m_rangeEnabled = true;
    double m_near = 0.0;
    double m_far = 0.0;
    bool m_found = false;
    double m_best = 0.0;
    double m_bestRoot = 0.0;  // square root of m_best, for the distance bound
    std::int32_t m_bestFace = -1;
    // Visit rank of the best candidate and of the next item of traceItems:
    // smaller ranks come first in the fixed walk order.
    std::int64_t m_bestRank = 0;
    std::int64_t m_nextRank = 0;
    Point3 m_bestPoint;
    std::int32_t m_sourceFace = -1;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
    // Read once per search.
    Point3 m_sourceCentre;
    Point3 m_sourceNormal;
    // The region the edge test can reach, set by initTrace: the union of the
    // balls about the axis points whose radius grows by t per unit of
    // distance from the apex. For t < 1 it lies in the cone of half-angle
    // asin(t); with the range on also in the box bounds below.
    bool m_coneBound = false;
    double m_cosHalf = 0.0;
    Point3 m_reachMin;
    Point3 m_reachMax;
};

} // namespace Facetta
