#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHPyramidTracerI.h>
#include <facetta/OutlineS.h>

#include <numerix/Matrix4.h>

namespace Facetta {

class BVHPyramidTracer final : public BVHPyramidTracerI,
                               private bvh::VolumeTraceSupport<BVHPyramidTracer, true>,
                               private bvh::FaceVolumeCalls<BVHPyramidTracer>,
                               private bvh::PointVolumeCalls<BVHPyramidTracer> {
    friend VolumeTraceSupport;
    friend FaceVolumeCalls;
    friend PointVolumeCalls;

public:
    BVHPyramidTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setPyramid(const std::vector<Numerix::PointT<double, 3>>& polygon, const Numerix::PointT<double, 3>& apex,
                    const Numerix::PointT<double, 3>& direction) override;
    bool setPyramid(const PolyLineI& polygon, const Numerix::PointT<double, 3>& apex,
                    const Numerix::PointT<double, 3>& direction) override;
    void setRangeEnabled(bool enabled) override { m_rangeEnabled = enabled; }
    bool setRange(double nearDepth, double farDepth) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    bool prepare();
    bool inFront(const double* local) const { return m_focal + local[2] > 0.0; }
    // n local points in front of the apex: 0 apart, 1 meets the border, 2
    // wholly inside.
    int classifyLocal(const double (*local)[3], int n);
    // As classifyLocal for n world points; -1 when one is not in front.
    int classify(const double (*points)[3], int n);
    int classifyFace(std::int32_t faceId, int& where);
    bool inside(const double* p) const;

    OutlineS m_outline;
    double m_apex[3] = {0.0, 0.0, 0.0};
    std::vector<Numerix::PointT<double, 3>> m_polygon;
    double m_direction[3] = {0.0, 0.0, 0.0};
    double m_focal = 0.0;  // the apex's distance before the polygon's plane
    bool m_dirty = true;
    bool m_rangeEnabled = true;
    double m_near = 0.0;
    double m_far = 0.0;
    double m_worldMin[3] = {0.0, 0.0, 0.0};
    double m_worldMax[3] = {0.0, 0.0, 0.0};
    Numerix::Matrix4 m_toLocal;
    Numerix::Matrix4 m_toWorld;
    OutlineS m_item;  // scratch outline of the item under test
};

} // namespace Facetta
