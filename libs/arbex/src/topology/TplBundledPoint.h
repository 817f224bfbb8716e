#pragma once

#include <memory>

#include <arbex/TplPointI.h>

#include "geometry/GeoBundledPoint.h"
#include "topology/TplOwnedPartT.h"

namespace Arbex {

// The point entity of a bundled vertex (type 10). References, removal and
// the temporary state are its vertex's; its update notice is its own.
class TplBundledPoint final : public TplOwnedPartT<TplPointI> {
public:
    // Registers itself; throws when the manager refuses.
    TplBundledPoint(TopologicalManagerI& manager, int ownerId, std::shared_ptr<const VertexRelationList> relations);
    ~TplBundledPoint() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellBundledPoint; }

    int getGeometricType() const override;
    int getDimension() const override;
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double*) override { return false; }
    bool setPoint(const Numerix::PointT<double, 3>&) override { return false; }

    const Vectora::GeoPointI* getGeometry() const override;
    Vectora::GeoPointI* getGeometry() override;
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoPointI>&, bool) override { return eTplInvalid; }
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoPointI>&&, bool) override { return eTplInvalid; }

private:
    std::shared_ptr<const VertexRelationList> m_relations;
    std::unique_ptr<Vectora::GeoBundledPoint> m_geometry;
};

} // namespace Arbex
