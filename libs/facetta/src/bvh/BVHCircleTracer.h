#pragma once

#include <facetta/BVHCircleTracerI.h>

namespace Facetta {

class BVHCircleTracer final : public BVHCircleTracerI {
public:
    BVHCircleTracer() = default;

    // Closed overlap with the circle's square in the plane's two coordinates.
    int checkBox(const Numerix::AABBT<double, 3>& box) override {
        for (int axis : {m_first, m_second})
            if (box.getMax()[axis] < m_boxMin[axis] || m_boxMax[axis] < box.getMin()[axis]) return 0;
        return 1;
    }
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int traceAll(const std::vector<std::int32_t>& ids) override;
    int traceItems(const std::vector<std::int32_t>& ids) override;

    int setTarget(PointCloudI* cloud) override;
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;
    void setCenter(const Numerix::PointT<double, 3>& centre) override;
    void setCenter(double x, double y, double z) override;
    bool setRadius(double radius) override;
    void setResultContainer(std::vector<CircleResultS>* results) override;
    void setPlane(int plane) override;

private:
    // Coordinates of the point, null for an id outside the cloud's array.
    const double* coordinates(std::int32_t id) const;

    PointCloudI* m_cloud = nullptr;
    double m_boxMin[3] = {0.0, 0.0, 0.0};
    double m_boxMax[3] = {0.0, 0.0, 0.0};
    double m_radius = 0.0;
    double m_radiusSquared = 0.0;
    double m_centre[3] = {0.0, 0.0, 0.0};
    std::vector<CircleResultS>* m_results = nullptr;
    // The two compared coordinates of the plane (the xy plane until set).
    int m_first = 0;
    int m_second = 1;
};

} // namespace Facetta
