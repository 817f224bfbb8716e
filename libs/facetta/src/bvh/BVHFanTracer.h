#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHFanTracerI.h>
#include <facetta/OutlineS.h>

#include <numerix/Matrix4.h>

namespace Facetta {

class BVHFanTracer final : public BVHFanTracerI,
                           private bvh::VolumeTraceSupport<BVHFanTracer, true>,
                           private bvh::FaceVolumeCalls<BVHFanTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;

public:
    BVHFanTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;

    bool setFan(const std::vector<Numerix::PointT<double, 3>>& points, const Numerix::PointT<double, 3>& apex,
                const Numerix::PointT<double, 3>& direction) override;
    bool setFan(const PolyLineI& polyline, const Numerix::PointT<double, 3>& apex,
                const Numerix::PointT<double, 3>& direction) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    bool rebuild();
    // Projects n local points from the apex onto the polyline's plane into
    // the scratch outline; false when one is at or behind the apex.
    bool project(const double (*local)[3], int n);
    // 0 and `where` set (1 meets, else 0), or the status of a failed read.
    int classifyFace(std::int32_t faceId, int& where);

    OutlineS m_line;  // the flattened polyline: its bound and segments
    double m_apex[3] = {0.0, 0.0, 0.0};
    std::vector<Numerix::PointT<double, 3>> m_points;
    double m_direction[3] = {0.0, 0.0, 0.0};
    double m_depth = 0.0;  // from the apex ahead to the polyline's plane
    bool m_changed = true;
    Numerix::Matrix4 m_toLocal;
    Numerix::Matrix4 m_frame;
    OutlineS m_item;  // scratch outline of the projected face or box side
};

} // namespace Facetta
