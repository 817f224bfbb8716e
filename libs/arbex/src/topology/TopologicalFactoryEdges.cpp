// Factory functions of edges.

#include <arbex/TopologicalFactory.h>

#include <cmath>

#include <arbex/TplCurveI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeometricFactory.h>

#include "geometry/GeoPointOnCurveEntity.h"
#include "topology/TplEdge.h"

namespace Arbex {

namespace {

bool isEdgeType(ECellType type) { return type == eCellEdge || type == eCellIsolatedEdge; }

// A vertex on a new point entity that follows the curve entity at t.
TplVertexI* vertexOnCurve(TopologicalManagerI& manager, int curveId, double t) {
    TplPointI* point = TopologicalFactory::createTplPoint(manager);
    if (!point) return nullptr;
    if (point->setGeometry(std::make_unique<GeoPointOnCurveEntity>(manager, curveId, t), true) != eTplSuccess)
        return nullptr;
    TplVertexI* vertex = TopologicalFactory::createTplVertex(manager, eCellVertex);
    if (!vertex || vertex->setPoint(*point, true, true) < 0) return nullptr;
    return vertex;
}

// Curve, range and ends into a new edge, all without notices.
TplEdgeI* assemble(TopologicalManagerI& manager, ECellType type, TplCurveI& curve,
                   const Numerix::RangeT<double>& range, TplVertexI* start, TplVertexI* end) {
    TplEdgeI* edge = TopologicalFactory::createTplEdge(manager, type);
    if (!edge) return nullptr;
    if (edge->setCurveReference(curve, Numerix::eForward, true, true) < 0) return nullptr;
    if (!edge->setParameterArea(range, true)) return nullptr;
    if (start && edge->setStartVertexReference(*start, true, true) < 0) return nullptr;
    if (end && edge->setEndVertexReference(*end, true, true) < 0) return nullptr;
    return edge;
}

} // namespace

TplEdgeI* TopologicalFactory::createTplEdge(TopologicalManagerI& manager, ECellType type) {
    try {
        return new TplEdge(manager, type);
    } catch (...) {
        return nullptr;
    }
}

TplEdgeI* TopologicalFactory::createTplEdge(TopologicalManagerI& manager, int id, ECellType type) {
    try {
        return new TplEdge(manager, id, type);
    } catch (...) {
        return nullptr;
    }
}

TplEdgeI* TopologicalFactory::createTplEdge(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoCurveI> curve,
                                            const Numerix::RangeT<double>& range, ECellType type, bool withVertices) {
    try {
        if (!isEdgeType(type) || !curve) return nullptr;
        if (range.getLower() > range.getUpper()) return nullptr;
        // The curve entity comes first: the end points refer to it, never to
        // the raw geometry, which a later setGeometry deletes.
        TplCurveI* entity = createTplCurve(manager, std::move(curve));
        if (!entity) return nullptr;
        TplVertexI* start = nullptr;
        TplVertexI* end = nullptr;
        if (withVertices) {
            start = vertexOnCurve(manager, entity->getId(), range.getLower());
            end = start ? vertexOnCurve(manager, entity->getId(), range.getUpper()) : nullptr;
            if (!start || !end) return nullptr;
        }
        return assemble(manager, type, *entity, range, start, end);
    } catch (...) {
        return nullptr;
    }
}

TplEdgeI* TopologicalFactory::createTplEdge(TopologicalManagerI& manager, int dimension, const double* start,
                                            const double* end, ECellType type, bool withVertices) {
    try {
        if (!isEdgeType(type) || (dimension != 2 && dimension != 3) || !start || !end) return nullptr;
        double direction[3] = {0.0, 0.0, 0.0};
        double length = 0.0;
        for (int k = 0; k < dimension; ++k) {
            direction[k] = end[k] - start[k];
            length += direction[k] * direction[k];
        }
        length = std::sqrt(length);
        if (!(length >= 1e-14)) return nullptr;
        for (int k = 0; k < dimension; ++k) direction[k] /= length;
        std::unique_ptr<Vectora::GeoCurveI> line = Vectora::GeometricFactory::createGeoLine(dimension, start, direction);
        if (!line) return nullptr;
        TplVertexI* first = nullptr;
        TplVertexI* second = nullptr;
        if (withVertices) {
            first = createTplVertex(manager, dimension, start, eCellVertex);
            second = first ? createTplVertex(manager, dimension, end, eCellVertex) : nullptr;
            if (!first || !second) return nullptr;
        }
        TplCurveI* entity = createTplCurve(manager, std::move(line));
        if (!entity) return nullptr;
        return assemble(manager, type, *entity, Numerix::RangeT<double>(0.0, length), first, second);
    } catch (...) {
        return nullptr;
    }
}

TplEdgeI* TopologicalFactory::cloneTplEdge(const TplEdgeI& edge, bool cloneVertices, bool cloneCurve,
                                           double tolerance) {
    try {
        TopologicalManagerI& manager = edge.getManager();
        int curveId = edge.getCurveId();
        int startId = edge.getStartVertexId();
        int endId = edge.getEndVertexId();
        if (curveId < 0 || startId < 0 || endId < 0) return nullptr;
        Numerix::RangeT<double> range;
        const bool hasRange = edge.getParameterArea(range);
        Numerix::EDirection direction = Numerix::eForward;
        const bool hasDirection = edge.getDirection(direction);

        if (cloneCurve) {
            const TplCurveI* source = edge.getCurve();
            if (!hasRange || !hasDirection || !source) return nullptr;
            TplCurveI* copy = cloneTplCurve(*source, range, tolerance);
            if (!copy) return nullptr;
            const int dimension = copy->getDimension();
            double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            if (copy->evalPoint(range.getLower(), a) != 0 || copy->evalPoint(range.getUpper(), b) != 0) return nullptr;
            TplVertexI* atA = createTplVertex(manager, dimension, a, eCellVertex);
            TplVertexI* atB = atA ? createTplVertex(manager, dimension, b, eCellVertex) : nullptr;
            if (!atA || !atB) return nullptr;
            if (direction != Numerix::eForward) std::swap(atA, atB);
            curveId = copy->getId();
            startId = atA->getId();
            endId = atB->getId();
        } else if (cloneVertices) {
            const TplVertexI* start = edge.getStartVertex();
            const TplVertexI* end = edge.getEndVertex();
            if (!start || !end) return nullptr;
            TplVertexI* newStart = cloneTplVertex(*start, true);
            TplVertexI* newEnd = newStart ? cloneTplVertex(*end, true) : nullptr;
            if (!newStart || !newEnd) return nullptr;
            startId = newStart->getId();
            endId = newEnd->getId();
        }

        // Bundled, chained and constraint edges clone into plain edges.
        const ECellType sourceType = edge.getCellType();
        TplEdgeI* clone = createTplEdge(manager, isEdgeType(sourceType) ? sourceType : eCellEdge);
        if (!clone) return nullptr;
        if (clone->setCurveReference(curveId, Numerix::eForward, false, true) < 0) return nullptr;
        if (clone->setStartVertexReference(startId, false, true) < 0) return nullptr;
        if (clone->setEndVertexReference(endId, false, true) < 0) return nullptr;
        if (hasRange && !clone->setParameterArea(range, true)) return nullptr;
        if (hasDirection && !clone->setDirection(direction, true)) return nullptr;
        Numerix::AABBT<double, 3> box;
        if (edge.getBoundaryBox(box) && clone->setBoundaryBox(box, true) < 0) return nullptr;
        return clone;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
