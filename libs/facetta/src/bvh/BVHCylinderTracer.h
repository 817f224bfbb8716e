#pragma once

#include "bvh/TracerBridges.h"

#include <facetta/BVHCylinderTracerI.h>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>

namespace Facetta {

class BVHCylinderTracer final : public BVHCylinderTracerI,
                                private FaceTraceBridge,
                                private PointTraceBridge,
                                private FaceJudgeBridge,
                                private PointJudgeBridge {
public:
    BVHCylinderTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setCylinder(const double* axisPoint, const double* direction, double radius) override;
    bool setCylinder(const Numerix::PointT<double, 3>& axisPoint, const Numerix::PointT<double, 3>& direction,
                     double radius) override;
    void setRangeEnabled(bool enabled) override;
    bool setRange(double minimum, double maximum) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) override;
    int traceFaces(const std::vector<std::int32_t>& ids, void* userData) override;
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;
    void judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;

    // cutByRange: whether the nodes are culled by the range as well; faces
    // are judged against the uncut cylinder, so a face search is not.
    bool rebuild(bool cutByRange);
    bool insidePoint(const double* p) const;
    // Whether face i of the list meets the uncut cylinder; a non-zero result is an accessor status.
    int meetsFace(const std::vector<std::int32_t>& ids, std::size_t i, bool& meets) const;

    double m_axisPoint[3] = {0.0, 0.0, 0.0};
    double m_axis[3] = {0.0, 0.0, 0.0};
    double m_radius = 0.0;
    double m_radiusSquared = 0.0;
    bool m_rangeEnabled = false;
    bool m_cutNodes = false;
    double m_min = 0.0;
    double m_max = 0.0;
    Numerix::AABBT<double, 3> m_searchBox;
    Numerix::Matrix4 m_toLocal;
    Numerix::Matrix4 m_frame;
    std::vector<VolumeResultS>* m_results = nullptr;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
};

} // namespace Facetta
