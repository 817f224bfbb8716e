#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHSplitPlaneTracerI.h>

namespace Facetta {

class BVHSplitPlaneTracer final : public BVHSplitPlaneTracerI,
                                  private bvh::VolumeTraceSupport<BVHSplitPlaneTracer, false>,
                                  private bvh::FaceVolumeCalls<BVHSplitPlaneTracer>,
                                  private bvh::PointVolumeCalls<BVHSplitPlaneTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;
    friend PointVolumeCalls;

public:
    BVHSplitPlaneTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setPlane(const double* normal, const double* point) override;
    bool setPlane(const Numerix::PointT<double, 3>& normal, const Numerix::PointT<double, 3>& point) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    // Whether the point lies on the selected side.
    bool inside(const double* p) const {
        return (p[0] - m_origin[0]) * m_normal[0] + (p[1] - m_origin[1]) * m_normal[1] +
                   (p[2] - m_origin[2]) * m_normal[2] >= 0.0;
    }
    // By the face's first three vertices: 2 all selected, 1 some, 0 none.
    int classifyFace(std::int32_t faceId, int& where) const;

    double m_normal[3] = {0.0, 0.0, 1.0};
    double m_origin[3] = {0.0, 0.0, 0.0};
};

} // namespace Facetta
