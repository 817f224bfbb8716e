#pragma once

#include "bvh/TracerBridges.h"

#include <facetta/BVHSphereTracerI.h>

namespace Facetta {

class BVHSphereTracer final : public BVHSphereTracerI, private PointTraceBridge, private EdgeTraceBridge {
public:
    BVHSphereTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>& firstBox, bool firstHoldsItems,
                    const Numerix::AABBT<double, 3>& secondBox, bool secondHoldsItems) override;

    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) override;

    int setTarget(PointCloudI* cloud) override;
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;
    void setCenter(const double* centre) override;
    void setCenter(const Numerix::PointT<double, 3>& centre) override;
    bool setRadius(double radius) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

private:
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    int traceEdgesAll(const std::vector<std::int32_t>& ids) override;
    int traceEdges(const std::vector<std::int32_t>& ids) override;

    void derive();
    bool inside(std::int32_t pointId) const;

    PointCloudI* m_cloud = nullptr;
    const std::vector<PolyEdgeS>* m_edges = nullptr;
    double m_boxMin[3] = {0.0, 0.0, 0.0};
    double m_boxMax[3] = {0.0, 0.0, 0.0};
    double m_radius = 0.0;
    double m_radiusSquared = 0.0;
    double m_centre[3] = {0.0, 0.0, 0.0};
    std::vector<VolumeResultS>* m_results = nullptr;
};

} // namespace Facetta
