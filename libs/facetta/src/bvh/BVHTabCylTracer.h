#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHTabCylTracerI.h>
#include <facetta/OutlineS.h>

#include <numerix/Matrix4.h>

namespace Facetta {

class BVHTabCylTracer final : public BVHTabCylTracerI,
                              private bvh::VolumeTraceSupport<BVHTabCylTracer, true>,
                              private bvh::FaceVolumeCalls<BVHTabCylTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;

public:
    BVHTabCylTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;

    bool setPolyLine(const std::vector<Numerix::PointT<double, 3>>& points,
                     const Numerix::PointT<double, 3>& direction) override;
    bool setPolyLine(const PolyLineI& polyline, const Numerix::PointT<double, 3>& direction) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    bool prepare();
    // 0 and `where` set (1 meets, else 0), or the status of a failed read.
    int classifyFace(std::int32_t faceId, int& where);

    OutlineS m_profile;
    std::vector<Numerix::PointT<double, 3>> m_polyline;
    double m_direction[3] = {0.0, 0.0, 0.0};
    bool m_dirty = true;
    Numerix::Matrix4 m_toLocal;
    Numerix::Matrix4 m_toWorld;
    OutlineS m_item;  // scratch outline of the face or box side under test
};

} // namespace Facetta
