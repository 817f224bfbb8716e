#pragma once

#include "bvh/TracerBridges.h"

#include <facetta/BVHNearestTracerI.h>

namespace Facetta {

class BVHNearestTracer final : public BVHNearestTracerI,
                               private FaceTraceBridge,
                               private PointTraceBridge,
                               private EdgeTraceBridge {
public:
    BVHNearestTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>& firstBox, bool firstHoldsItems,
                    const Numerix::AABBT<double, 3>& secondBox, bool secondHoldsItems) override;

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) override;

    void setQueryPoint(const double* point) override;
    void setQueryPoint(const Numerix::PointT<double, 3>& point) override;
    void setMaxDistanceEnabled(bool enabled) override;
    bool setMaxDistance(double distance) override;
    void setDirectionLimitEnabled(bool enabled) override;
    bool setDirectionLimit(const double* direction, double angle, int angleInRadians,
                           bool directionNormalized) override;
    void setPositionMode(int mode) override;
    void setNormalRequired(bool required) override;
    void setResultContainer(std::vector<NearestResultS>* results) override;

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) override;
    int traceFaces(const std::vector<std::int32_t>& ids, void* userData) override;
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    int traceEdgesAll(const std::vector<std::int32_t>& ids) override;
    int traceEdges(const std::vector<std::int32_t>& ids) override;

    void record(const double* point, double distance, std::int32_t kind, std::int32_t id1, std::int32_t id2);
    void setRadius(double radius);

    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
    const std::vector<PolyEdgeS>* m_edges = nullptr;
    double m_maxDistance = 0.0;
    double m_radius = 0.0;
    double m_radiusSquared = 0.0;
    double m_queryPoint[3] = {0.0, 0.0, 0.0};
    std::vector<NearestResultS>* m_results = nullptr;
    bool m_maxDistanceEnabled = true;
    int m_positionMode = 2;
    bool m_directionLimitEnabled = false;
    double m_direction[3] = {0.0, 0.0, 0.0};
    double m_limitAngle = 1.5707963267948966;
    double m_limitCosine = 0.0;
    bool m_normalRequired = false;
};

} // namespace Facetta
