#pragma once

#include "bvh/RollingBallStep.h"

#include <facetta/BVHMeasureThicknessSphereTracerI.h>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class BVHMeasureThicknessSphereTracer final : public BVHMeasureThicknessSphereTracerI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    BVHMeasureThicknessSphereTracer() = default;

    int checkBox(const Numerix::AABBT<double, 3>& box) override {
        return squaredDistanceTo(box) <= m_radiusSquared ? 1 : 0;
    }
    // The child nearer to the centre first, so that the ball shrinks early.
    int chooseOrder(const Numerix::AABBT<double, 3>& first, bool, const Numerix::AABBT<double, 3>& second,
                    bool) override {
        return squaredDistanceTo(first) <= squaredDistanceTo(second) ? 1 : 0;
    }

    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seedFaceId) override;
    int traceAll(const std::vector<std::int32_t>& ids) override { return traceItems(ids, nullptr); }
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override;

    bool setStartPoint(const double* start, const double* direction) override;
    bool setStartPoint(const Point3& start, const Point3& direction) override;
    void setSourceFace(std::int32_t faceId) override { m_sourceFace = faceId; }
    void setLimitEnabled(bool enabled) override { m_limitEnabled = enabled; }
    bool setMaxThickness(double thickness) override;
    bool getResult(double& thickness, std::int32_t* face, Point3* point) const override;

private:
    double squaredDistanceTo(const Numerix::AABBT<double, 3>& box) const {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double c = m_centre[i];
            const double out = c < box.getMin()[i] ? box.getMin()[i] - c : (c > box.getMax()[i] ? c - box.getMax()[i] : 0.0);
            sum += out * out;
        }
        return sum;
    }

    Point3 m_start;
    Point3 m_direction;
    Point3 m_centre;
    double m_radius = 0.0;
    double m_radiusSquared = 0.0;
    bool m_found = false;
    std::int32_t m_bestFace = -1;
    Point3 m_touch;
    std::int32_t m_sourceFace = -1;
    PolyHedronI* m_mesh = nullptr;
    PointCloudI* m_cloud = nullptr;
    bool m_limitEnabled = false;
    double m_maxRadius = 10.0;
};

} // namespace Facetta
