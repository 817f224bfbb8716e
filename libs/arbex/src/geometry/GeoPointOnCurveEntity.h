#pragma once

#include <arbex/TopologicalManagerI.h>
#include <vectora/GeoPointI.h>

namespace Vectora {
class GeoCurveFunctionI;
}

namespace Arbex {

// A point at a fixed parameter of a curve entity. The curve entity is
// resolved by id on every call and evaluated through its current geometry,
// so the point stays valid when that geometry is replaced or the entity is
// removed (then it simply has no coordinates). It cannot be moved.
class GeoPointOnCurveEntity final : public Vectora::GeoPointI {
public:
    GeoPointOnCurveEntity(TopologicalManagerI& manager, int curveId, double t)
        : m_manager(manager), m_curveId(curveId), m_t(t) {}

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double*) override { return false; }
    bool setPoint(const Numerix::PointT<double, 3>&) override { return false; }

private:
    const Vectora::GeoCurveFunctionI* curve() const;

    TopologicalManagerI& m_manager;
    int m_curveId;
    double m_t;
};

} // namespace Arbex
