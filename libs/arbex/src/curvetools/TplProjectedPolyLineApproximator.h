#pragma once

#include <arbex/TplProjectedPolyLineApproximatorI.h>

#include "curvetools/PolyLineSampling.h"

namespace Arbex {

// Exported for the tests, which read the stored angle.
class ARBEX_EXPORT TplProjectedPolyLineApproximator final : public TplProjectedPolyLineApproximatorI {
public:
    void setMode(int mode) override { m_settings.mode = mode; }
    bool setProjectionPlane(const Vectora::GeometricI* plane) override;
    bool setPitch(double pitch) override;
    bool setDivisionNumber(int count) override;
    bool setTolerance(double tolerance) override;
    bool setAngleTolerance(double angle, int unit) override;

    int approximate(const TplEdgeI& edge, std::vector<Numerix::PointT<double, 3>>& points, SandBox* sandbox,
                    bool followSense) const override;
    int approximate(const TplEdgeI& edge, Facetta::PolyLineI& polyline, SandBox* sandbox,
                    bool followSense) const override;
    int approximate(const TplEdgeI& edge, Facetta::PolyLineI*& polyline, SandBox* sandbox,
                    bool followSense) const override;

    double angleTolerance() const { return m_settings.angle; }

private:
    // The settings with the plane filled in; false without a plane.
    bool settings(PolyLineSampling::SettingsS& out) const;

    PolyLineSampling::SettingsS m_settings;
    const Vectora::GeometricI* m_plane = nullptr;
};

} // namespace Arbex
