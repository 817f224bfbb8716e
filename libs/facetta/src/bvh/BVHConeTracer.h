#pragma once

#include "bvh/ProjectedPolygon.h"
#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHConeTracerI.h>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>

namespace Facetta {

class BVHConeTracer final : public BVHConeTracerI,
                            private bvh::VolumeTraceSupport<BVHConeTracer, false>,
                            private bvh::FaceVolumeCalls<BVHConeTracer>,
                            private bvh::PointVolumeCalls<BVHConeTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;
    friend PointVolumeCalls;

public:
    BVHConeTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setCone(const double* apex, const double* direction, double angle, bool angleInRadians) override;
    void setRangeEnabled(bool enabled) override;
    bool setRange(double nearDistance, double farDistance) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    bool rebuild();
    // Central projection from the apex onto the plane at unit height; false
    // when a corner lies on or behind the apex plane.
    bool project(const double* const* corners, int count, bvh::ProjectedPolygon& polygon) const;
    bool inside(const double* p) const;
    // where 1 when the face meets the uncut cone, else 0; a non-zero result is an accessor status.
    int classifyFace(std::int32_t faceId, int& where) const;

    double m_apex[3] = {0.0, 0.0, 0.0};
    double m_axis[3] = {0.0, 0.0, 0.0};
    double m_angle = 0.0;
    bool m_rangeEnabled = true;
    double m_near = 0.0;
    double m_far = 0.0;
    Numerix::AABBT<double, 3> m_searchBox;
    Numerix::Matrix4 m_toLocal;
    double m_t = 0.0;
    double m_tSquared = 0.0;
};

} // namespace Facetta
