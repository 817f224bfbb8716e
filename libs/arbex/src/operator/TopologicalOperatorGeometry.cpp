// Geometry access: from an entity through its part to the geometry it
// stands for. The parts are non-const entities owned by the manager, so a
// const entity still hands out writable geometry.

#include <arbex/TopologicalOperator.h>

#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplSurfaceI.h>
#include <arbex/TplTCurveI.h>
#include <arbex/TplTEdgeI.h>
#include <arbex/TplVertexI.h>
#include <numerix/ProcessAnnotationMapI.h>

namespace Arbex {

Vectora::GeoPointI* TopologicalOperator::getGeometry(const TplVertexI& vertex) {
    TplPointI* point = vertex.getPoint();
    return point ? point->getGeometry() : nullptr;
}

Vectora::GeoCurveI* TopologicalOperator::getGeometry(const TplEdgeI& edge) {
    TplCurveI* curve = edge.getCurve();
    return curve ? curve->getGeometry() : nullptr;
}

Facetta::ParameterizedPolyLineI* TopologicalOperator::getPolyLine(const TplTEdgeI& edge) {
    TplTCurveI* curve = edge.getTCurve();
    return curve ? curve->getPolyLine() : nullptr;
}

Vectora::GeoSurfaceI* TopologicalOperator::getGeometry(const TplFaceI& face) {
    TplSurfaceI* surface = face.getSurface();
    return surface ? surface->getGeometry() : nullptr;
}

void TopologicalOperator::addPAnnotation(const TplFaceI& face, PAnnotation::EAnnotationID id,
                                         const std::wstring& text) {
    PAnnotation::ProcessAnnotationMapI* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    if (!map || !map->isEnabled(id)) return;
    // The face's annotation operations build caches, hence not const.
    auto& writable = const_cast<TplFaceI&>(face);
    writable.addPAnnotationPolyLine(*map, id, 0.1, 0, 0, 2, 0);
    writable.addPAnnotationText(*map, id, text);
}

void TopologicalOperator::addPAnnotation(const TplEdgeI& edge, PAnnotation::EAnnotationID id,
                                         const std::wstring& text) {
    PAnnotation::ProcessAnnotationMapI* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    if (!map || !map->isEnabled(id)) return;
    edge.addPAnnotationPolyLine(*map, id, 0.1, 0, 0);
    edge.addPAnnotationText(*map, id, text);
}

} // namespace Arbex
