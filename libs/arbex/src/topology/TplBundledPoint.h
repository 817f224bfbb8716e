#pragma once

#include <memory>

#include <arbex/TplPointI.h>

#include "geometry/GeoBundledPoint.h"
#include "topology/TplObjectT.h"

namespace Arbex {

// The point entity of a bundled vertex (type 10). References, removal and
// the temporary state are its vertex's; its update notice is its own.
class TplBundledPoint final : public TplObjectT<TplPointI> {
public:
    // Registers itself; throws when the manager refuses.
    TplBundledPoint(TopologicalManagerI& manager, int ownerId, std::shared_ptr<const VertexRelationList> relations);
    ~TplBundledPoint() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellBundledPoint; }
    void setId(int) override {}

    ETplReturn addReference(int id) override { return getManager().addReference(m_ownerId, id); }
    ETplReturn addReference(TplObjectI& object) override;
    void getReferenceIds(std::vector<int>& ids) const override;
    void getReferenceObjects(std::vector<TplObjectI*>& objects) const override;
    ETplReturn removeReference(int id) override { return getManager().removeReference(m_ownerId, id); }
    ETplReturn removeReference(TplObjectI& object) override { return removeReference(object.getId()); }
    ETplReturn notifyRemove() override { return getManager().onRemove(m_ownerId, true); }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }
    ETplReturn setTemporary() override;
    bool isTemporary() const override;
    ETplReturn fixTemporary() override;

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
    TplObjectI* owner() const { return getManager().getTplObject(m_ownerId); }

    int m_ownerId;
    std::shared_ptr<const VertexRelationList> m_relations;
    std::unique_ptr<Vectora::GeoBundledPoint> m_geometry;
};

} // namespace Arbex
