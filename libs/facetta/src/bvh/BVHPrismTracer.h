#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHPrismTracerI.h>
#include <facetta/OutlineS.h>

#include <numerix/Matrix4.h>

namespace Facetta {

class BVHPrismTracer final : public BVHPrismTracerI,
                             private EdgeTraceBridge,
                             private bvh::VolumeTraceSupport<BVHPrismTracer, true>,
                             private bvh::FaceVolumeCalls<BVHPrismTracer>,
                             private bvh::PointVolumeCalls<BVHPrismTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;
    friend PointVolumeCalls;

public:
    BVHPrismTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t seedIndex) override;
    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setPrism(const std::vector<Numerix::PointT<double, 3>>& polygon,
                  const Numerix::PointT<double, 3>& direction) override;
    bool setPrism(const PolyLineI& polygon, const Numerix::PointT<double, 3>& direction) override;
    void setRangeEnabled(bool enabled) override { m_rangeEnabled = enabled; }
    bool setRange(double nearDepth, double farDepth) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    int traceEdgesAll(const std::vector<std::int32_t>& ids) override;
    int traceEdges(const std::vector<std::int32_t>& ids) override;

    bool prepare();
    // 0 apart, 1 meets the border, 2 wholly inside; n world points.
    int classify(const double (*points)[3], int n);
    // 0 and `where` set, or the status of a failed read.
    int classifyFace(std::int32_t faceId, int& where);
    bool inside(const double* p) const;

    OutlineS m_outline;
    std::vector<Numerix::PointT<double, 3>> m_polygon;
    double m_direction[3] = {0.0, 0.0, 0.0};
    bool m_dirty = true;
    bool m_rangeEnabled = true;
    double m_near = 0.0;
    double m_far = 0.0;
    double m_worldMin[3] = {0.0, 0.0, 0.0};
    double m_worldMax[3] = {0.0, 0.0, 0.0};
    Numerix::Matrix4 m_toLocal;
    Numerix::Matrix4 m_toWorld;
    const std::vector<PolyEdgeS>* m_edges = nullptr;
    OutlineS m_item;  // scratch outline of the item under test
};

} // namespace Facetta
