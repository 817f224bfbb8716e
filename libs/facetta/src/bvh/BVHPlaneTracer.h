#pragma once

#include "bvh/TracerBridges.h"
#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHPlaneTracerI.h>
#include <facetta/PolyEdgeS.h>

#include <unordered_set>

namespace Facetta {

class BVHPlaneTracer final : public BVHPlaneTracerI,
                             private FaceTraceBridge,
                             private FaceJudgeBridge,
                             private bvh::VolumeTraceSupport<BVHPlaneTracer, false>,
                             private bvh::PointVolumeCalls<BVHPlaneTracer> {
    friend VolumeTraceSupport;
    friend PointVolumeCalls;

public:
    BVHPlaneTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setPlane(const double* normal, const double* point) override;
    void setSectionContainer(std::vector<PlaneSectionS>* sections) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

private:
    // A face's corners and their sides of the plane.
    struct Corners {
        int count = 0;
        std::int32_t ids[4] = {-1, -1, -1, -1};
        double p[4][3] = {};
        double s[4] = {};
        int side[4] = {};  // 0 in the plane, 1 above, -1 below
        int inPlane = 0;
        bool touches = false;
    };

    int traceFacesAll(const std::vector<std::int32_t>& ids) override;
    int traceFaces(const std::vector<std::int32_t>& ids, void* userData) override;
    void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override {
        judgeFaceItems(ids, passed);
    }

    double distance(const double* p) const {
        return (p[0] - m_origin[0]) * m_normal[0] + (p[1] - m_origin[1]) * m_normal[1] +
               (p[2] - m_origin[2]) * m_normal[2];
    }
    int sideOf(double s) const { return (s < 1e-14 && s > -1e-14) ? 0 : (s > 0.0 ? 1 : -1); }
    int readCorners(std::int32_t faceId, Corners& c) const;
    // 0 apart, 1 meets the plane, 2 lies in it; or the status of a failed read.
    int classifyFace(std::int32_t faceId, int& where) const;
    bool inside(const double* p) const { return sideOf(distance(p)) == 0; }
    void appendSections(std::int32_t faceId, const Corners& c);
    bool takeEdge(std::int32_t a, std::int32_t b);

    double m_normal[3] = {0.0, 0.0, 0.0};
    double m_origin[3] = {0.0, 0.0, 0.0};
    std::vector<PlaneSectionS>* m_sections = nullptr;
    std::unordered_set<PolyEdgeS> m_inPlaneEdges;
};

} // namespace Facetta
