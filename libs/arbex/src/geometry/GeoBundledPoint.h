#pragma once

#include <memory>

#include <arbex/TopologicalManagerI.h>
#include <vectora/GeoPointI.h>

#include "topology/CompositeRecords.h"

namespace Vectora {

// The position of a bundled vertex: the end of its first relation's edge,
// ratio 0 for the start and 1 for the end in that edge's own direction.
// Resolved through the manager on each call; it cannot be moved.
class GeoBundledPoint final : public GeoPointI {
public:
    GeoBundledPoint(Arbex::TopologicalManagerI& manager, std::shared_ptr<const Arbex::VertexRelationList> relations)
        : m_manager(manager), m_relations(std::move(relations)) {}

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override { return 3; }
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double*) override { return false; }
    bool setPoint(const Numerix::PointT<double, 3>&) override { return false; }

private:
    Arbex::TopologicalManagerI& m_manager;
    std::shared_ptr<const Arbex::VertexRelationList> m_relations;
};

} // namespace Vectora
