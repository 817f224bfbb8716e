#pragma once

// Small builders for bundled-edge tests: faces on surface entities and
// straight or curved uv edges in their parameter planes, all registered in
// the real manager.

#include <memory>

#include <arbex/EFaceSide.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricFactory.h>

namespace ArbexTest {

// A face on a new surface entity owning the geometry.
inline Arbex::TplFaceI* faceOn(Arbex::TopologicalManagerI& m, std::unique_ptr<Vectora::GeoSurfaceI> geometry) {
    Arbex::TplSurfaceI* surface = Arbex::TopologicalFactory::createTplSurface(m, std::move(geometry));
    Arbex::TplFaceI* face = Arbex::TopologicalFactory::createTplFace(m);
    if (!surface || !face) return nullptr;
    if (face->setSurfaceReference(*surface, Arbex::eFaceSideTop, false, true) < 0) return nullptr;
    return face;
}

// A face bounded by the rectangle of the uv box [lo, hi]^2: its loop of
// bundled edges lets the face be meshed, which projections onto it need.
inline Arbex::TplFaceI* boundedFaceOn(Arbex::TopologicalManagerI& m, std::unique_ptr<Vectora::GeoSurfaceI> geometry,
                                      double lo = 0.0, double hi = 1.0) {
    const Numerix::AABBT<double, 2> box(Numerix::PointT<double, 2>(lo, lo), Numerix::PointT<double, 2>(hi, hi));
    return Arbex::TopologicalFactory::createTplFace(m, std::move(geometry), box, Arbex::eFaceSideTop);
}

// The plane z = 0 with u along x and v along y.
inline std::unique_ptr<Vectora::GeoSurfaceI> xyPlane() {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    return Vectora::GeometricFactory::createGeoPlane(origin, normal, u);
}

// A straight uv edge from a to b, parameter = distance from a.
inline Arbex::TplEdgeI* uvSegment(Arbex::TopologicalManagerI& m, double au, double av, double bu, double bv) {
    const double a[2] = {au, av}, b[2] = {bu, bv};
    return Arbex::TopologicalFactory::createTplEdge(m, 2, a, b, Arbex::eCellEdge, false);
}

// A uv edge on a 2D curve over the range.
inline Arbex::TplEdgeI* uvEdgeOn(Arbex::TopologicalManagerI& m, std::unique_ptr<Vectora::GeoCurveI> curve, double a,
                                 double b) {
    return Arbex::TopologicalFactory::createTplEdge(m, std::move(curve), Numerix::RangeT<double>(a, b),
                                                    Arbex::eCellEdge, false);
}

} // namespace ArbexTest
