#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHBoxTracerI.h>

namespace Facetta {

class BVHBoxTracer final : public BVHBoxTracerI,
                           private bvh::VolumeTraceSupport<BVHBoxTracer, false>,
                           private bvh::FaceVolumeCalls<BVHBoxTracer>,
                           private bvh::PointVolumeCalls<BVHBoxTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;
    friend PointVolumeCalls;

public:
    BVHBoxTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override {
        for (int i = 0; i < 3; ++i)
            if (box.getMax()[i] < m_searchBox.getMin()[i] || m_searchBox.getMax()[i] < box.getMin()[i]) return 0;
        return 1;
    }
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setBox(const Numerix::AABBT<double, 3>& box) override;
    bool setBox(const Numerix::AABBT<double, 3>& box, const Numerix::Matrix4& placement) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

    int traceFaceLeaf(const bvh::FaceLeafData& data, std::int32_t begin, std::int32_t count, void* userData);
    int tracePointLeaf(const bvh::PointLeafData& data, std::int32_t begin, std::int32_t count);

private:

    void rebuildSearchBox();
    bool inside(const double* p) const;
    // 0 outside, 1 meets the box, 2 wholly inside; negative: an accessor status.
    int classifyFace(std::int32_t faceId, int& where) const;
    int classify(const double* const* v) const;

    Numerix::AABBT<double, 3> m_box;
    bool m_placed = false;
    Numerix::AABBT<double, 3> m_searchBox;
    Numerix::Matrix4 m_toBoxFrame;
    bool m_changed = true;
    Numerix::Matrix4 m_placement;  // box frame into mesh coordinates
};

} // namespace Facetta
