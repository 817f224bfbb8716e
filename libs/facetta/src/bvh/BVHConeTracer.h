#pragma once

#include "bvh/ProjectedPolygon.h"
#include "bvh/TracerBridges.h"

#include <facetta/BVHConeTracerI.h>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>

namespace Facetta {

class BVHConeTracer final : public BVHConeTracerI,
                            private FaceTraceBridge,
                            private PointTraceBridge,
                            private FaceJudgeBridge,
                            private PointJudgeBridge {
public:
    BVHConeTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int initTrace(PointCloudI* cloud, std::int32_t seedId) override;
    int setTarget(PolyHedronI* mesh, PointCloudI* cloud) override;
    int setTarget(PointCloudI* cloud) override;

    bool setCone(const double* apex, const double* direction, double angle, bool angleInRadians) override;
    void setRangeEnabled(bool enabled) override;
    bool setRange(double nearDistance, double farDistance) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override;

private:
    int traceFacesAll(const std::vector<std::int32_t>& ids) override;
    int traceFaces(const std::vector<std::int32_t>& ids, void* userData) override;
    int tracePointsAll(const std::vector<std::int32_t>& ids) override;
    int tracePoints(const std::vector<std::int32_t>& ids) override;
    void judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;
    void judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override;

    bool rebuild();
    // Central projection from the apex onto the plane at unit height; false
    // when a corner lies on or behind the apex plane.
    bool project(const double* const* corners, int count, bvh::ProjectedPolygon& polygon) const;
    bool insidePoint(const double* p) const;
    // Whether face i of the list meets the uncut cone; a non-zero result is an accessor status.
    int meetsFace(const std::vector<std::int32_t>& ids, std::size_t i, bool& meets) const;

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
    std::vector<VolumeResultS>* m_results = nullptr;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
};

} // namespace Facetta
