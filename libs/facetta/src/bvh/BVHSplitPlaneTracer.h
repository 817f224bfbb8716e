#pragma once

#include "bvh/TracerBridges.h"

#include <facetta/BVHSplitPlaneTracerI.h>

namespace Facetta {

class BVHSplitPlaneTracer final : public BVHSplitPlaneTracerI,
                                  private FaceTraceBridge,
                                  private PointTraceBridge,
                                  private FaceJudgeBridge,
                                  private PointJudgeBridge {
public:
    BVHSplitPlaneTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setPlane(const double* normal, const double* point) override;
    bool setPlane(const Numerix::PointT<double, 3>& normal, const Numerix::PointT<double, 3>& point) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) override;
    int traceFaces(const std::vector<std::int32_t>& ids, void* userData) override;
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;
    void judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;

    bool selected(const double* p) const {
        return (p[0] - m_origin[0]) * m_normal[0] + (p[1] - m_origin[1]) * m_normal[1] +
                   (p[2] - m_origin[2]) * m_normal[2] >= 0.0;
    }
    // How many of the face's first three vertices are selected.
    int countSelected(std::int32_t faceId, int& selectedCount) const;
    int takeAll(const std::vector<std::int32_t>& ids);

    double m_normal[3] = {0.0, 0.0, 1.0};
    double m_origin[3] = {0.0, 0.0, 0.0};
    std::vector<VolumeResultS>* m_results = nullptr;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
};

} // namespace Facetta
