#pragma once

#include <string>

#include <arbex/ArbexExport.h>
#include <numerix/EAnnotationID.h>

namespace Facetta {
class ParameterizedPolyLineI;
}
namespace Vectora {
class GeoCurveI;
class GeoPointI;
class GeoSurfaceI;
}

namespace Arbex {

class TplEdgeI;
class TplFaceI;
class TplTEdgeI;
class TplVertexI;

// Static operations on topological entities. The geometry accessors reach
// from an entity through its part to the geometry it finally stands for; the
// result stays owned by that part (null when a link is missing).
class ARBEX_EXPORT TopologicalOperator {
public:
    TopologicalOperator() = default;
    TopologicalOperator(const TopologicalOperator&) = default;
    // No state: assignment leaves the object as it is.
    TopologicalOperator& operator=(const TopologicalOperator&) { return *this; }
    TopologicalOperator& operator=(TopologicalOperator&&) noexcept { return *this; }

    // The vertex's point entity's geometry.
    static Vectora::GeoPointI* getGeometry(const TplVertexI& vertex);
    // The edge's curve entity's geometry (a bundled curve's or a chained
    // curve's own geometry for those edges).
    static Vectora::GeoCurveI* getGeometry(const TplEdgeI& edge);
    // The tessellated edge's curve's polyline.
    static Facetta::ParameterizedPolyLineI* getPolyLine(const TplTEdgeI& edge);
    // The face's surface entity's geometry.
    static Vectora::GeoSurfaceI* getGeometry(const TplFaceI& face);

    // When the process map collects the category: the entity's polyline
    // (tolerance 0.1) and the text at its middle. Results are not used.
    static void addPAnnotation(const TplFaceI& face, PAnnotation::EAnnotationID id, const std::wstring& text);
    static void addPAnnotation(const TplEdgeI& edge, PAnnotation::EAnnotationID id, const std::wstring& text);
};

} // namespace Arbex
