#pragma once

#include <facetta/BVHCompositePointTracerI.h>

namespace Facetta {

class BVHCompositePointTracer final : public BVHCompositePointTracerI {
public:
    BVHCompositePointTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int traceAll(const std::vector<std::int32_t>& ids) override;
    int traceItems(const std::vector<std::int32_t>& ids) override;

    bool addTracer(BVHCompositablePointTracerI* member) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

private:
    std::vector<BVHCompositablePointTracerI*> m_members;
    std::vector<VolumeResultS>* m_results = nullptr;
    PointCloudI* m_cloud = nullptr;
    std::vector<std::vector<bool>> m_flags;
};

} // namespace Facetta
