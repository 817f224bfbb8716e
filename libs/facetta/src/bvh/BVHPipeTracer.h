#pragma once

#include "bvh/VolumeTraceSupport.h"

#include <facetta/BVHPipeTracerI.h>

#include <numerix/AABBT.h>

namespace Facetta {

class BVHPipeTracer final : public BVHPipeTracerI, private bvh::VolumeTraceSupport<BVHPipeTracer, true> {
    friend VolumeTraceSupport;

public:
    BVHPipeTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override;
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return 0;
    }

    int initTrace(PointCloudI* cloud, std::int32_t) override { return startPoints(cloud); }
    int traceAll(const std::vector<std::int32_t>& ids) override { return appendAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids) override { return tracePointItems(ids); }

    int setTarget(PointCloudI* cloud) override;
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override {
        judgePointItems(ids, passed);
    }

    bool setPipe(const std::vector<Numerix::PointT<double, 3>>& points, double radius, bool roundEnds) override;
    bool setPipe(const PolyLineI& polyline, double radius, bool roundEnds) override;
    void setResultContainer(std::vector<VolumeResultS>* results) override { m_results = results; }

private:
    struct Segment {
        bool valid = false;
        Numerix::AABBT<double, 3> box;
        double start[3] = {0.0, 0.0, 0.0};
        double end[3] = {0.0, 0.0, 0.0};
    };

    bool rebuild();
    bool inside(const double* p) const;
    // 1 accepted, 0 not by this segment, -1 the foot could not be computed.
    int holds(const Segment& segment, const double* p) const;

    std::vector<Numerix::PointT<double, 3>> m_points;
    bool m_changed = true;
    double m_radius = 5.0;
    double m_radiusSquared = 25.0;
    bool m_roundEnds = true;
    Numerix::AABBT<double, 3> m_bound;
    std::vector<Segment> m_segments;
};

} // namespace Facetta
