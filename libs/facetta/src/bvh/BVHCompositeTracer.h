#pragma once

#include <facetta/BVHCompositeTracerI.h>

namespace Facetta {

class BVHCompositeTracer final : public BVHCompositeTracerI {
public:
    BVHCompositeTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int traceAll(const std::vector<std::int32_t>& ids) override;
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override;

    bool addFaceTracer(BVHCompositableFaceTracerI* member) override;
    bool addPointTracer(BVHCompositablePointTracerI* member) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;
    int initPointTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int tracePointAll(const std::vector<std::int32_t>& ids) override;
    int tracePointItems(const std::vector<std::int32_t>& ids) override;

private:
    int takeAll(const std::vector<std::int32_t>& ids);

    std::vector<BVHCompositableFaceTracerI*> m_faceMembers;
    std::vector<BVHCompositablePointTracerI*> m_pointMembers;
    std::vector<VolumeResultS>* m_results = nullptr;
    bool m_pointMode = false;
    std::vector<std::vector<bool>> m_flags;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
};

} // namespace Facetta
