#pragma once

#include <memory>

#include <arbex/TplPointI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

class TplPoint final : public TplObjectT<TplPointI> {
public:
    // Registered in the manager; throws when it refuses.
    explicit TplPoint(TopologicalManagerI& manager);
    // Carries id without registering.
    TplPoint(TopologicalManagerI& manager, int id);
    ~TplPoint() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellPoint; }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    int getGeometricType() const override;
    int getDimension() const override;
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double* coordinates) override;
    bool setPoint(const Numerix::PointT<double, 3>& point) override;

    const Vectora::GeoPointI* getGeometry() const override { return m_geometry.get(); }
    Vectora::GeoPointI* getGeometry() override { return m_geometry.get(); }
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoPointI>& geometry, bool noNotify) override;
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoPointI>&& geometry, bool noNotify) override;

private:
    std::unique_ptr<Vectora::GeoPointI> m_geometry;
};

} // namespace Arbex
