#pragma once

#include <arbex/TplPolyLineApproximatorI.h>

namespace Arbex {

class TplPolyLineApproximator final : public TplPolyLineApproximatorI {
public:
    void setMode(int mode) override { m_mode = mode; }
    bool setPitch(double pitch) override;
    bool setDivisionNumber(int count) override;
    bool setTolerance(double tolerance) override;
    bool setAngleTolerance(double angle, int unit) override;
    void setUseDistinctKnots(bool use) override { m_distinctKnots = use; }

    int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points,
                    std::vector<double>* parameters, SandBox* sandbox, bool followSense) const override;
    int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points, SandBox* sandbox,
                    bool followSense) const override;

private:
    int m_mode = 2;
    double m_pitch = 5.0;
    int m_divisionNumber = 10;
    int m_maxPasses = 100;
    double m_tolerance = 0.1;
    double m_angle = 0.008726646259971648;
    bool m_distinctKnots = false;
};

} // namespace Arbex
