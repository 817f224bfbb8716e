// Factory functions of point entities and vertices.

#include <arbex/TopologicalFactory.h>

#include <array>

#include <vectora/GeometricFactory.h>

#include "topology/TplPoint.h"
#include "topology/TplVertex.h"

namespace Arbex {

namespace {

bool isVertexType(ECellType type) { return type == eCellVertex || type == eCellIsolatedVertex; }

} // namespace

TplPointI* TopologicalFactory::createTplPoint(TopologicalManagerI& manager) {
    try {
        return new TplPoint(manager);
    } catch (...) {
        return nullptr;
    }
}

TplPointI* TopologicalFactory::createTplPoint(TopologicalManagerI& manager, int id) {
    try {
        return new TplPoint(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplPointI* TopologicalFactory::cloneTplPoint(const TplPointI& source) {
    try {
        const Vectora::GeoPointI* geometry = source.getGeometry();
        if (!geometry) return nullptr;
        std::array<double, 3> coordinates{};
        if (!geometry->getCoordinates(coordinates.data())) return nullptr;
        auto copy = Vectora::GeometricFactory::createGeoPoint(geometry->getDimension(), coordinates.data());
        if (!copy) return nullptr;
        TplPointI* point = createTplPoint(source.getManager());
        if (!point) return nullptr;
        if (point->setGeometry(copy, true) != eTplSuccess) return nullptr;
        return point;
    } catch (...) {
        return nullptr;
    }
}

TplVertexI* TopologicalFactory::createTplVertex(TopologicalManagerI& manager, ECellType type) {
    try {
        return new TplVertex(manager, type);
    } catch (...) {
        return nullptr;
    }
}

TplVertexI* TopologicalFactory::createTplVertex(TopologicalManagerI& manager, int id, ECellType type) {
    try {
        return new TplVertex(manager, id, type);
    } catch (...) {
        return nullptr;
    }
}

TplVertexI* TopologicalFactory::createTplVertex(TopologicalManagerI& manager,
                                                std::unique_ptr<Vectora::GeoPointI> geometry, ECellType type) {
    try {
        if (!isVertexType(type)) return nullptr;
        TplPointI* point = createTplPoint(manager);
        if (!point) return nullptr;
        if (point->setGeometry(geometry, true) != eTplSuccess) return nullptr;
        TplVertexI* vertex = createTplVertex(manager, type);
        if (!vertex) return nullptr;
        if (vertex->setPoint(*point, true, true) < 0) return nullptr;
        return vertex;
    } catch (...) {
        return nullptr;
    }
}

TplVertexI* TopologicalFactory::createTplVertex(TopologicalManagerI& manager, int dimension,
                                                const double* coordinates, ECellType type) {
    try {
        if (!coordinates) return nullptr;
        auto geometry = Vectora::GeometricFactory::createGeoPoint(dimension, coordinates);
        if (!geometry || !isVertexType(type)) return nullptr;
        return createTplVertex(manager, std::move(geometry), type);
    } catch (...) {
        return nullptr;
    }
}

TplVertexI* TopologicalFactory::createTplVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 2>& p,
                                                ECellType type) {
    const double coordinates[2] = {p[0], p[1]};
    return createTplVertex(manager, 2, coordinates, type);
}

TplVertexI* TopologicalFactory::createTplVertex(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& p,
                                                ECellType type) {
    const double coordinates[3] = {p[0], p[1], p[2]};
    return createTplVertex(manager, 3, coordinates, type);
}

TplVertexI* TopologicalFactory::cloneTplVertex(const TplVertexI& source, bool deep) {
    try {
        TplPointI* point = source.getPoint();
        if (!point) return nullptr;
        if (deep) {
            point = cloneTplPoint(*point);
            if (!point) return nullptr;
        }
        const ECellType type = source.getCellType() == eCellIsolatedVertex ? eCellIsolatedVertex : eCellVertex;
        TplVertexI* vertex = createTplVertex(source.getManager(), type);
        if (!vertex) return nullptr;
        if (vertex->setPoint(*point, true, true) < 0) return nullptr;
        return vertex;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
