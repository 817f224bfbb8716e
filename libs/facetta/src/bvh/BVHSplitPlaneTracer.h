#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHSplitPlaneTracerI.h>

namespace Facetta {

class BVHSplitPlaneTracer final : public BVHSplitPlaneTracerI,
                                  private FaceTraceBridge,
                                  private PointTraceBridge,
                                  private FaceJudgeBridge,
                                  private PointJudgeBridge,
                                  private bvh::VolumeTraceSupport<BVHSplitPlaneTracer, false> {
    friend VolumeTraceSupport;

public:
    BVHSplitPlaneTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) override { return startFaces(mesh, cloud); }
    int initTrace(PointCloudI* cloud, std::int32_t) override { return startPoints(cloud); }
    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setPlane(const double* normal, const double* point) override;
    bool setPlane(const Numerix::PointT<double, 3>& normal, const Numerix::PointT<double, 3>& point) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) override { return appendAll(ids); }
    int traceFaces(const std::vector<std::int32_t>& ids, void*) override { return traceFaceItems(ids); }
    int tracePointsAll(const std::vector<std::int32_t>& ids) override { return appendAll(ids); }
    int tracePoints(const std::vector<std::int32_t>& ids) override { return tracePointItems(ids); }
    void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override {
        judgeFaceItems(ids, passed);
    }
    void judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override {
        judgePointItems(ids, passed);
    }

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
