#pragma once

#include <arbex/TplPolyLineApproximatorI.h>

#include "curvetools/PolyLineSampling.h"

namespace Arbex {

class TplPolyLineApproximator final : public TplPolyLineApproximatorI {
public:
    void setMode(int mode) override { m_settings.mode = mode; }
    bool setPitch(double pitch) override;
    bool setDivisionNumber(int count) override;
    bool setTolerance(double tolerance) override;
    bool setAngleTolerance(double angle, int unit) override;
    void setUseDistinctKnots(bool use) override { m_settings.distinctKnots = use; }

    int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points,
                    std::vector<double>* parameters, SandBox* sandbox, bool followSense) const override;
    int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points, SandBox* sandbox,
                    bool followSense) const override;
    int approximate(const TplEdgeI& edge, Facetta::PolyLineI& polyline, SandBox* sandbox,
                    bool followSense) const override;
    int approximate(const TplEdgeI& edge, Facetta::ParameterizedPolyLineI*& polyline, SandBox* sandbox,
                    bool followSense) const override;
    int approximate(const TplEdgeI& edge, Facetta::PolyLineI*& polyline, SandBox* sandbox,
                    bool followSense) const override;

    // The stored angle in radians (read by tests only).
    double angleTolerance() const { return m_settings.angle; }

private:
    PolyLineSampling::SettingsS m_settings;
};

} // namespace Arbex
