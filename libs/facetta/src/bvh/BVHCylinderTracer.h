#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHCylinderTracerI.h>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>

namespace Facetta {

class BVHCylinderTracer final : public BVHCylinderTracerI,
                                private bvh::VolumeTraceSupport<BVHCylinderTracer, false>,
                                private bvh::FaceVolumeCalls<BVHCylinderTracer>,
                                private bvh::PointVolumeCalls<BVHCylinderTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;
    friend PointVolumeCalls;

public:
    BVHCylinderTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setCylinder(const double* axisPoint, const double* direction, double radius) override;
    bool setCylinder(const Numerix::PointT<double, 3>& axisPoint, const Numerix::PointT<double, 3>& direction,
                     double radius) override;
    void setRangeEnabled(bool enabled) override;
    bool setRange(double minimum, double maximum) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    // cutByRange: whether the nodes are culled by the range as well; faces
    // are judged against the uncut cylinder, so a face search is not.
    bool rebuild(bool cutByRange);
    bool inside(const double* p) const;
    // where 1 when the face meets the uncut cylinder, else 0; a non-zero result is an accessor status.
    int classifyFace(std::int32_t faceId, int& where) const;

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
};

} // namespace Facetta
