#pragma once

// Shells built through the factory for the shell tests and the peer check:
// every face is made on its own (uv-box or uv-loop form) and the faces are
// then sewn, so that edges and vertices meeting in space become shared
// bundled edges and bundled vertices, as a reader of a closed model does.

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <vector>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBoundaryEdgeIteratorI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

namespace ArbexTest {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

// A key of a 3D point on a 1e-6 grid.
using PointKey = std::tuple<long long, long long, long long>;
inline PointKey keyOf(const P3& p) {
    return {std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)};
}

// The 3D point of a uv edge at a ratio, through its face.
inline bool pointOnFace(const Arbex::TplFaceI& face, const Arbex::TplEdgeI& uvEdge, double ratio, P3& out) {
    P2 uv;
    if (uvEdge.getCoordinatesOfPoint(ratio, uv) < 0) return false;
    return face.evalPoint(uv[0], uv[1], out) >= 0;
}

// Where a bundled edge starts, runs through and ends, read from its first
// relation: the uv edge's ends in the relation's direction.
struct EdgeTrace {
    P3 start, middle, end;
    P3 quarter; // a quarter of the way, which tells the sense of a closed edge
};
inline bool traceOf(Arbex::TplBundledEdgeI& edge, Arbex::TplFaceI& face, EdgeTrace& trace) {
    int uvId = -1, direction = 0;
    if (!edge.getEdgeAssociatedWithFace(uvId, face.getId(), &direction)) return false;
    auto* uv = dynamic_cast<Arbex::TplEdgeI*>(edge.getManager().getTplObject(uvId));
    if (!uv) return false;
    const double a = direction == 0 ? 0.0 : 1.0;
    return pointOnFace(face, *uv, a, trace.start) && pointOnFace(face, *uv, 0.5, trace.middle) &&
           pointOnFace(face, *uv, 1.0 - a, trace.end) && pointOnFace(face, *uv, direction == 0 ? 0.25 : 0.75, trace.quarter);
}

// Sews the faces: a bundled edge running between the same points as an
// earlier one hands its relations to it and is replaced by it in the loops;
// edge ends at one point share one bundled vertex. False on any failure.
inline bool sewFaces(Arbex::TopologicalManagerI& m, const std::vector<Arbex::TplFaceI*>& faces) {
    using namespace Arbex;
    struct Kept {
        TplBundledEdgeI* edge;
        EdgeTrace trace;
    };
    std::map<std::tuple<PointKey, PointKey, PointKey>, Kept> kept;
    std::vector<Kept> order;
    for (TplFaceI* face : faces) {
        std::vector<TplEdgeI*> edges;
        std::vector<int> directions;
        if (face->getEdges(edges, &directions, nullptr) < 0) return false;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            auto* edge = dynamic_cast<TplBundledEdgeI*>(edges[i]);
            EdgeTrace t;
            if (!edge || !traceOf(*edge, *face, t)) return false;
            PointKey s = keyOf(t.start), e = keyOf(t.end);
            const bool swapped = e < s;
            auto key = std::make_tuple(swapped ? e : s, keyOf(t.middle), swapped ? s : e);
            auto found = kept.find(key);
            if (found == kept.end()) {
                kept.emplace(key, Kept{edge, t});
                order.push_back({edge, t});
                continue;
            }
            Kept& into = found->second;
            if (into.edge == edge) continue;
            // Opposite senses flip the relation and the loop's use of it.
            // A closed edge starts where it ends: its quarter point tells.
            const bool closed = keyOf(t.start) == keyOf(t.end);
            const bool flip = closed ? into.trace.quarter.distance(t.quarter) > into.trace.quarter.distance(t.middle)
                                     : keyOf(into.trace.start) != keyOf(t.start);
            std::vector<int> faceIds, uvIds, senses;
            edge->getAllRelations(faceIds, uvIds, &senses);
            for (std::size_t r = 0; r < faceIds.size(); ++r) {
                const auto sense = static_cast<Numerix::EDirection>(flip ? 1 - senses[r] : senses[r]);
                if (into.edge->addEdgeAssociatedWithFace(uvIds[r], faceIds[r], sense, true) < 0) return false;
            }
            std::unique_ptr<TplBoundaryEdgeIteratorI> at(face->createBoundaryEdgeIterator(edge->getId()));
            if (!at || !at->setDirection(flip ? 1 - directions[i] : directions[i], true)) return false;
            if (face->replaceEdge(edge->getId(), into.edge->getId()) < 0) return false;
            if (edge->dropAllRelations(true) < 0) return false;
        }
    }
    // One bundled vertex per point, recorded with every edge end there.
    std::map<PointKey, TplBundledVertexI*> vertices;
    for (const Kept& k : order) {
        for (int end = 0; end < 2; ++end) {
            const P3& p = end == 0 ? k.trace.start : k.trace.end;
            TplBundledVertexI*& v = vertices[keyOf(p)];
            if (!v) v = TopologicalFactory::createTplBundledVertex(m);
            if (!v || v->addVertexAssociatedWithEdge(*k.edge, end, true) < 0) return false;
            if (k.edge->setVertexReference(end == 1, v->getId(), false, true) < 0) return false;
        }
    }
    return true;
}

// A plane face over a rectangle: origin, outward normal, the axis along u
// with its length, the axis along v with its length.
inline Arbex::TplFaceI* planeFace(Arbex::TopologicalManagerI& m, const P3& origin, const P3& normal, const P3& uAxis,
                                  double uLength, const P3& vAxis, double vLength) {
    auto plane = Vectora::GeometricFactory::createGeoPlane(&origin[0], &normal[0], &uAxis[0]);
    if (!plane) return nullptr;
    // The plane's own v axis may point either way along vAxis.
    P3 atV;
    if (plane->evalPoint(0.0, 1.0, atV) != 0) return nullptr;
    const double sign = (atV - origin).dot(vAxis) >= 0.0 ? 1.0 : -1.0;
    Numerix::AABBT<double, 2> box(P2(0.0, std::min(0.0, sign * vLength)), P2(uLength, std::max(0.0, sign * vLength)));
    return Arbex::TopologicalFactory::createTplFace(m, std::move(plane), box, Arbex::eFaceSideTop);
}

// The unit cube [0, 1]^3 as a shell of six faces with outward sides.
inline Arbex::TplShellI* boxShell(Arbex::TopologicalManagerI& m) {
    struct Side {
        P3 origin, normal, u, v;
    };
    const Side sides[] = {
        {P3(0, 0, 0), P3(0, 0, -1), P3(0, 1, 0), P3(1, 0, 0)}, {P3(0, 0, 1), P3(0, 0, 1), P3(1, 0, 0), P3(0, 1, 0)},
        {P3(0, 0, 0), P3(0, -1, 0), P3(1, 0, 0), P3(0, 0, 1)}, {P3(0, 1, 0), P3(0, 1, 0), P3(0, 0, 1), P3(1, 0, 0)},
        {P3(0, 0, 0), P3(-1, 0, 0), P3(0, 0, 1), P3(0, 1, 0)}, {P3(1, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1)}};
    std::vector<Arbex::TplFaceI*> faces;
    for (const Side& s : sides) {
        Arbex::TplFaceI* f = planeFace(m, s.origin, s.normal, s.u, 1.0, s.v, 1.0);
        if (!f) return nullptr;
        faces.push_back(f);
    }
    if (!sewFaces(m, faces)) return nullptr;
    std::vector<Arbex::EFaceSide> top(faces.size(), Arbex::eFaceSideTop);
    return Arbex::TopologicalFactory::createTplShell(m, faces, top);
}

// A disk face in the plane z = height bounded by one closed circular uv edge
// (a mirrored uv plane only mirrors the loop; its 3D trace is the same).
inline Arbex::TplFaceI* diskFace(Arbex::TopologicalManagerI& m, double radius, double height, bool up) {
    const P3 origin(0, 0, height), normal(0, 0, up ? 1 : -1), u(1, 0, 0);
    auto plane = Vectora::GeometricFactory::createGeoPlane(&origin[0], &normal[0], &u[0]);
    const double centre[2] = {0.0, 0.0}, reference[2] = {1.0, 0.0};
    auto circle = Vectora::GeometricFactory::createGeoCircle(centre, reference, radius);
    if (!plane || !circle) return nullptr;
    Arbex::TplEdgeI* uv = Arbex::TopologicalFactory::createTplEdge(
        m, std::unique_ptr<Vectora::GeoCurveI>(std::move(circle)), Numerix::RangeT<double>(0, 2 * M_PI),
        Arbex::eCellEdge, true);
    if (!uv) return nullptr;
    std::vector<Arbex::TplEdgeI*> edges{uv};
    std::vector<Numerix::EDirection> directions{Numerix::eForward};
    return Arbex::TopologicalFactory::createTplFace(m, std::move(plane), edges, directions, Arbex::eFaceSideTop);
}

// A closed cylinder of radius r and height h about the z axis: the lateral
// face (one seam edge used twice) and two disks.
inline Arbex::TplShellI* cylinderShell(Arbex::TopologicalManagerI& m, double r, double h) {
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder(origin, axis, reference, r);
    if (!cylinder) return nullptr;
    Numerix::AABBT<double, 2> box(P2(0, 0), P2(2 * M_PI, h));
    std::vector<Arbex::TplFaceI*> faces{
        Arbex::TopologicalFactory::createTplFace(m, std::move(cylinder), box, Arbex::eFaceSideTop),
        diskFace(m, r, 0.0, false), diskFace(m, r, h, true)};
    for (Arbex::TplFaceI* f : faces)
        if (!f) return nullptr;
    if (!sewFaces(m, faces)) return nullptr;
    std::vector<Arbex::EFaceSide> top(faces.size(), Arbex::eFaceSideTop);
    return Arbex::TopologicalFactory::createTplShell(m, faces, top);
}

// The face, edge and vertex counts of a shell: its face entries, the edges
// of their loops and the ends of those edges.
struct ShellCounts {
    std::size_t faces = 0, edges = 0, vertices = 0;
    bool operator==(const ShellCounts&) const = default;
};
inline bool countShell(const Arbex::TplShellI& shell, ShellCounts& counts) {
    std::unordered_set<int> faceIds, edgeIds, vertexIds;
    if (shell.getFaces(faceIds) < 0 || shell.getEdges(edgeIds) < 0) return false;
    std::vector<Arbex::TplEdgeI*> edges;
    if (shell.getEdges(edges) < 0) return false;
    for (const Arbex::TplEdgeI* e : edges)
        for (int end = 0; end < 2; ++end)
            if (e->getVertexId(end == 1) >= 0) vertexIds.insert(e->getVertexId(end == 1));
    counts = {faceIds.size(), edgeIds.size(), vertexIds.size()};
    return true;
}

} // namespace ArbexTest
