#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/TracerBridges.h"

#include <facetta/BVHSphereTracerI.h>

namespace Facetta {

class BVHSphereTracer final : public BVHSphereTracerI, private PointTraceBridge, private EdgeTraceBridge {
public:
    BVHSphereTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override {
        for (int i = 0; i < 3; ++i)
            if (box.getMax()[i] < m_boxMin[i] || m_boxMax[i] < box.getMin()[i]) return 0;
        return 1;
    }
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) override;

    int setTarget(PointCloudI* cloud) override;
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;
    void setCenter(const double* centre) override;
    void setCenter(const Numerix::PointT<double, 3>& centre) override;
    bool setRadius(double radius) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

    // Leaves of the library's own trees, read in place.
    int tracePointLeaf(const bvh::PointLeafData& data, std::int32_t begin, std::int32_t count);
    int traceEdgeLeaf(const bvh::EdgeLeafData& data, std::int32_t begin, std::int32_t count);

private:
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    int traceEdgesAll(const std::vector<std::int32_t>& ids) override;
    int traceEdges(const std::vector<std::int32_t>& ids) override;

    void derive();
    bool inside(std::int32_t pointId) const;
    bool inside(const double* p) const {
        const double dx = p[0] - m_centre[0], dy = p[1] - m_centre[1], dz = p[2] - m_centre[2];
        return dx * dx + dy * dy + dz * dz < m_radiusSquared;
    }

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
