#pragma once

// Small fixtures of the loop and face tests: planes, straight uv edges and
// polygon loops built in code.

#include <memory>
#include <vector>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricFactory.h>

namespace ArbexTest {

using UV = Numerix::PointT<double, 2>;

// The plane z = 0 with (u, v) = (x, y).
inline std::unique_ptr<Vectora::GeoSurfaceI> xyPlane() {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    return Vectora::GeometricFactory::createGeoPlane(origin, normal, u);
}

inline Arbex::TplSurfaceI* xyPlaneEntity(Arbex::TopologicalManagerI& m) {
    return Arbex::TopologicalFactory::createTplSurface(m, xyPlane());
}

// A straight 2D edge from a to b with its own vertices.
inline Arbex::TplEdgeI* uvSegment(Arbex::TopologicalManagerI& m, UV a, UV b) {
    const double s[2] = {a[0], a[1]}, e[2] = {b[0], b[1]};
    return Arbex::TopologicalFactory::createTplEdge(m, 2, s, e, Arbex::eCellEdge, true);
}

// The closed polygon through the corners as straight uv edges, forward.
struct UVLoop {
    std::vector<Arbex::TplEdgeI*> edges;
    std::vector<Numerix::EDirection> directions;
};

inline UVLoop uvPolygon(Arbex::TopologicalManagerI& m, const std::vector<UV>& corners) {
    UVLoop loop;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        loop.edges.push_back(uvSegment(m, corners[i], corners[(i + 1) % corners.size()]));
        loop.directions.push_back(Numerix::eForward);
    }
    return loop;
}

// The axis-aligned square [lo, hi]^2, counter-clockwise.
inline std::vector<UV> square(double lo, double hi) { return {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}; }

inline std::vector<UV> reversed(std::vector<UV> corners) {
    return std::vector<UV>(corners.rbegin(), corners.rend());
}

} // namespace ArbexTest
