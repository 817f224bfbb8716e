// Factory functions of boundary loops and faces.

#include <arbex/TopologicalFactory.h>

#include <algorithm>
#include <limits>
#include <memory>

#include <arbex/GeoPolylineArea.h>
#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplSurfaceI.h>
#include <vectora/GeoSurfaceI.h>

#include "topology/TplBoundary.h"
#include "topology/TplFace.h"

namespace Arbex {

namespace {

using Box2 = Numerix::AABBT<double, 2>;

// 3D points of a uv edge's two ends on the face.
bool endsOnFace(const TplEdgeI& uvEdge, const TplFaceI& face, Numerix::PointT<double, 3>& start,
                Numerix::PointT<double, 3>& end) {
    Numerix::PointT<double, 2> a;
    Numerix::PointT<double, 2> b;
    if (uvEdge.getCoordinatesOfPoint(0.0, a) < 0 || uvEdge.getCoordinatesOfPoint(1.0, b) < 0) return false;
    return face.evalPoint(a[0], a[1], start) >= 0 && face.evalPoint(b[0], b[1], end) >= 0;
}

double squaredDistance(const Numerix::PointT<double, 3>& a, const Numerix::PointT<double, 3>& b) {
    const Numerix::PointT<double, 3> d = a - b;
    return d.dot(d);
}

// The vertex records the edge end and becomes that end of the edge.
bool attach(TplBundledVertexI& vertex, TplBundledEdgeI& edge, int side, bool asStart, bool asEnd) {
    if (vertex.addVertexAssociatedWithEdge(edge, side, true) < 0) return false;
    if (asStart && edge.setStartVertexReference(vertex, false, true) < 0) return false;
    if (asEnd && edge.setEndVertexReference(vertex, false, true) < 0) return false;
    return true;
}

bool attachBoth(TplBundledVertexI& vertex, TplBundledEdgeI& edge) {
    return vertex.addVertexAssociatedWithEdge(edge, 0, true) >= 0 && attach(vertex, edge, 1, true, true);
}

// Grows the box by t (unless that inverts it) and limits it to the limit box.
void growAndLimit(Box2& box, double t, const Box2& limit) {
    box.offset(t);
    for (int i = 0; i < 2; ++i) {
        box.getMin()[i] = std::max(box.getMin()[i], limit.getMin()[i]);
        box.getMax()[i] = std::min(box.getMax()[i], limit.getMax()[i]);
    }
}

void addPolylineBox(Box2& box, const Vectora::GeoTessellatedCurve& polyline) {
    const Numerix::AABBT<double, 3>& b = polyline.getBoundaryBox();
    box.add(Numerix::PointT<double, 2>(b.getMin()[0], b.getMin()[1]));
    box.add(Numerix::PointT<double, 2>(b.getMax()[0], b.getMax()[1]));
}

// The uv box of the edges' polylines at tolerance t, grown and limited.
bool edgesBox(const std::vector<TplEdgeI*>& edges, double t, const Box2& limit, Box2& box) {
    box = Box2::emptyBox();
    for (TplEdgeI* edge : edges) {
        if (!edge) return false;
        std::shared_ptr<Vectora::GeoTessellatedCurve> polyline = edge->referTessellatedCurve(t).lock();
        if (!polyline) return false;
        addPolylineBox(box, *polyline);
    }
    growAndLimit(box, t, limit);
    return true;
}

// The box and the orientation (0 clockwise, 1 counter-clockwise, 2 unknown)
// of a loop of uv edges.
bool loopBoxAndOrientation(const std::vector<TplEdgeI*>& edges, const std::vector<Numerix::EDirection>& directions,
                           double t, const Box2& limit, Box2& box, int& orientation) {
    if (edges.size() != directions.size()) return false;
    box = Box2::emptyBox();
    // The area borrows the polylines; they are held here until it is read.
    std::vector<std::shared_ptr<Vectora::GeoTessellatedCurve>> held;
    Vectora::GeoPolylineArea area;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) return false;
        std::shared_ptr<Vectora::GeoTessellatedCurve> polyline = edges[i]->referTessellatedCurve(-1.0).lock();
        if (!polyline) return false;
        Numerix::EDirection own = Numerix::eForward;
        if (!edges[i]->getDirection(own)) return false;
        addPolylineBox(box, *polyline);
        held.push_back(polyline);
        if (polyline->getPoints().size() >= 2)
            area.addBoundary(&polyline->getPoints(), static_cast<int>(directions[i]) != static_cast<int>(own));
    }
    growAndLimit(box, t, limit);
    orientation = area.getOrientation();
    return true;
}

// The surface entity's geometry box, or false.
bool surfaceBox(TplSurfaceI& surface, Box2& box) {
    const Vectora::GeoSurfaceI* geometry = surface.getGeometry();
    return geometry && geometry->getParameterBox(box);
}

// A new face on the surface entity, without notices.
TplFaceI* faceOnSurface(TopologicalManagerI& manager, TplSurfaceI& surface, EFaceSide side) {
    TplFaceI* face = TopologicalFactory::createTplFace(manager);
    if (!face || face->setSurfaceReference(surface, side, true, true) < 0) return nullptr;
    return face;
}

// A loop of the uv edges on the face, added to it.
TplBoundaryI* addLoop(TopologicalManagerI& manager, TplFaceI& face, std::vector<TplEdgeI*>& edges,
                      std::vector<Numerix::EDirection>& directions, bool reversed) {
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(manager, face, edges, directions);
    if (!loop) return nullptr;
    if (reversed) loop->reverse();
    if (face.addBoundary(*loop, true) < 0) return nullptr;
    return loop;
}

// Side from the orientation of the outer loop: clockwise is reversed.
bool sideOf(int orientation, EFaceSide& side) {
    if (orientation == 0) side = eFaceSideRev;
    else if (orientation == 1) side = eFaceSideTop;
    else return false;
    return true;
}

// A new surface entity that takes the surface.
TplSurfaceI* surfaceEntity(TopologicalManagerI& manager, std::unique_ptr<Vectora::GeoSurfaceI>& surface,
                           bool noNotify) {
    TplSurfaceI* entity = TopologicalFactory::createTplSurface(manager);
    if (!entity || entity->setGeometry(surface, noNotify) < 0) return nullptr;
    return entity;
}

// The four edges around box in the uv plane, each one's end vertex shared
// with the next one's start: counter-clockwise for the top side, clockwise
// otherwise. removeOld: whether a corner vertex replaced by the shared one
// gets its removal notice. Empty when an edge cannot be made or joined.
std::vector<TplEdgeI*> boxEdges(TopologicalManagerI& manager, const Box2& box, EFaceSide side, bool removeOld) {
    const double a[2] = {box.getMin()[0], box.getMin()[1]};
    const double b[2] = {box.getMax()[0], box.getMin()[1]};
    const double c[2] = {box.getMax()[0], box.getMax()[1]};
    const double d[2] = {box.getMin()[0], box.getMax()[1]};
    const double* corners[5];
    if (side == eFaceSideTop) {
        const double* order[5] = {a, b, c, d, a};
        std::copy(order, order + 5, corners);
    } else {
        const double* order[5] = {a, d, c, b, a};
        std::copy(order, order + 5, corners);
    }
    std::vector<TplEdgeI*> edges(4, nullptr);
    for (int i = 0; i < 4; ++i) {
        edges[static_cast<std::size_t>(i)] =
            TopologicalFactory::createTplEdge(manager, 2, corners[i], corners[i + 1], eCellEdge, i % 2 == 0);
        if (!edges[static_cast<std::size_t>(i)]) return {};
    }
    if (edges[1]->setStartVertexReference(edges[0]->getEndVertexId(), removeOld, true) < 0 ||
        edges[1]->setEndVertexReference(edges[2]->getStartVertexId(), removeOld, true) < 0 ||
        edges[3]->setStartVertexReference(edges[2]->getEndVertexId(), removeOld, true) < 0 ||
        edges[3]->setEndVertexReference(edges[0]->getStartVertexId(), removeOld, true) < 0)
        return {};
    return edges;
}

} // namespace

// ---- Boundary loops --------------------------------------------------------

TplBoundaryI* TopologicalFactory::createTplBoundary(TopologicalManagerI& manager) {
    try {
        return new TplBoundary(manager);
    } catch (...) {
        return nullptr;
    }
}

TplBoundaryI* TopologicalFactory::createTplBoundary(TopologicalManagerI& manager, int id) {
    try {
        return new TplBoundary(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplBoundaryI* TopologicalFactory::createTplBoundary(TopologicalManagerI& manager,
                                                    std::vector<TplBundledEdgeI*>& edges,
                                                    std::vector<Numerix::EDirection>& directions) {
    // Lists read at the same index must be of one length.
    if (edges.empty() || edges.size() != directions.size()) return nullptr;
    try {
        TplBoundaryI* loop = createTplBoundary(manager);
        if (!loop) return nullptr;
        for (std::size_t i = 0; i < edges.size(); ++i)
            if (!edges[i] || loop->addEdge(*edges[i], directions[i], true) < 0) return nullptr;
        return loop;
    } catch (...) {
        return nullptr;
    }
}

TplBoundaryI* TopologicalFactory::createTplBoundary(TopologicalManagerI& manager, TplFaceI& face,
                                                    std::vector<TplEdgeI*>& uvEdges,
                                                    std::vector<Numerix::EDirection>& directions) {
    const std::size_t n = uvEdges.size();
    if (n == 0 || n != directions.size()) return nullptr;
    try {
        const double tol2 = manager.getTolerance() * manager.getTolerance();
        TplBoundaryI* loop = createTplBoundary(manager);
        if (!loop) return nullptr;
        Numerix::PointT<double, 3> s;
        Numerix::PointT<double, 3> e;
        if (n == 1) {
            if (!uvEdges[0] || !endsOnFace(*uvEdges[0], face, s, e) || squaredDistance(s, e) > tol2) return nullptr;
            TplBundledEdgeI* b = createTplBundledEdge(manager);
            TplBundledVertexI* v = b ? createTplBundledVertex(manager) : nullptr;
            if (!v || !attachBoth(*v, *b)) return nullptr;
            if (b->addEdgeAssociatedWithFace(*uvEdges[0], face, directions[0], true) < 0) return nullptr;
            if (loop->addEdge(*b, Numerix::eForward, true) < 0) return nullptr;
            return loop;
        }
        TplBundledVertexI* p = nullptr;
        TplBundledVertexI* first = nullptr;
        auto fresh = [&manager](TplBundledVertexI*& v) {
            if (!v) v = createTplBundledVertex(manager);
            return v != nullptr;
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (!uvEdges[i]) return nullptr;
            const int d = directions[i] == Numerix::eForward ? 0 : 1;
            TplBundledEdgeI* b = createTplBundledEdge(manager);
            if (!b || !endsOnFace(*uvEdges[i], face, s, e)) return nullptr;
            const double gap = squaredDistance(s, e);
            if (i + 1 < n) {
                if (!fresh(p)) return nullptr;
                if (gap < tol2) {
                    if (!attachBoth(*p, *b)) return nullptr;
                } else {
                    TplBundledVertexI* q = nullptr;
                    if (!attach(*p, *b, d, true, false) || !fresh(q) || !attach(*q, *b, 1 - d, false, true))
                        return nullptr;
                    p = q;
                }
            } else if (gap <= tol2) {
                if (!fresh(first) || !attachBoth(*first, *b)) return nullptr;
            } else {
                // The loop closes on its first vertex; without it there is
                // nothing to close on.
                if (!first || !fresh(p) || !attach(*p, *b, d, true, false) || !attach(*first, *b, 1 - d, false, true))
                    return nullptr;
            }
            if (i == 0) first = dynamic_cast<TplBundledVertexI*>(b->getStartVertex());
            if (b->addEdgeAssociatedWithFace(*uvEdges[i], face, directions[i], true) < 0) return nullptr;
            if (loop->addEdge(*b, Numerix::eForward, true) < 0) return nullptr;
        }
        return loop;
    } catch (...) {
        return nullptr;
    }
}

TplBoundaryI* TopologicalFactory::createTplBoundary(TopologicalManagerI& manager, TplFaceI& face, const Box2& box,
                                                    EFaceSide side) {
    try {
        std::vector<TplEdgeI*> edges = boxEdges(manager, box, side, true);
        if (edges.empty()) return nullptr;
        std::vector<Numerix::EDirection> directions(4, Numerix::eForward);
        return createTplBoundary(manager, face, edges, directions);
    } catch (...) {
        return nullptr;
    }
}

// ---- Faces -------------------------------------------------------------

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager) {
    try {
        return new TplFace(manager);
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager, int id) {
    try {
        return new TplFace(manager, id);
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager,
                                            std::unique_ptr<Vectora::GeoSurfaceI> surface,
                                            std::vector<TplEdgeI*>& uvEdges,
                                            std::vector<Numerix::EDirection>& directions, EFaceSide side) {
    try {
        TplSurfaceI* entity = surfaceEntity(manager, surface, false);
        return entity ? createTplFace(manager, *entity, uvEdges, directions, side) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager,
                                            std::unique_ptr<Vectora::GeoSurfaceI> surface,
                                            std::vector<std::vector<TplEdgeI*>>& uvEdgeLists,
                                            std::vector<std::vector<Numerix::EDirection>>& directionLists,
                                            EFaceSide side) {
    try {
        TplSurfaceI* entity = surfaceEntity(manager, surface, true);
        return entity ? createTplFace(manager, *entity, uvEdgeLists, directionLists, side) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager, TplSurfaceI& surface,
                                            std::vector<TplEdgeI*>& uvEdges,
                                            std::vector<Numerix::EDirection>& directions, EFaceSide side) {
    try {
        Box2 limit;
        if (!surfaceBox(surface, limit)) return nullptr;
        TplFaceI* face = faceOnSurface(manager, surface, side);
        if (!face || !addLoop(manager, *face, uvEdges, directions, false)) return nullptr;
        const double t = manager.getCoarseTolerance();
        Box2 box;
        EFaceSide finalSide = side;
        if (side == eFaceSideTop || side == eFaceSideRev) {
            if (!edgesBox(uvEdges, t, limit, box)) return nullptr;
        } else {
            int orientation = 2;
            if (!loopBoxAndOrientation(uvEdges, directions, t, limit, box, orientation)) return nullptr;
            if (!sideOf(orientation, finalSide)) return nullptr;
        }
        if (!face->setParameterArea(box, true) || face->setSide(finalSide, true) < 0) return nullptr;
        return face;
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager, TplSurfaceI& surface,
                                            std::vector<std::vector<TplEdgeI*>>& uvEdgeLists,
                                            std::vector<std::vector<Numerix::EDirection>>& directionLists,
                                            EFaceSide side) {
    // At least one loop, and a direction list for every edge list.
    if (uvEdgeLists.empty() || uvEdgeLists.size() != directionLists.size()) return nullptr;
    try {
        Box2 limit;
        if (!surfaceBox(surface, limit)) return nullptr;
        TplFaceI* face = faceOnSurface(manager, surface, side);
        if (!face) return nullptr;
        const double t = manager.getCoarseTolerance();
        if (side == eFaceSideTop || side == eFaceSideRev) {
            Box2 box;
            if (!edgesBox(uvEdgeLists[0], t, limit, box)) return nullptr;
            if (!face->setParameterArea(box, true) || face->setSide(side, true) < 0) return nullptr;
            for (std::size_t i = 0; i < uvEdgeLists.size(); ++i)
                if (!addLoop(manager, *face, uvEdgeLists[i], directionLists[i], false)) return nullptr;
            return face;
        }
        const std::size_t n = uvEdgeLists.size();
        std::vector<Box2> boxes(n);
        std::vector<int> orientations(n, 2);
        std::size_t outer = 0;
        double largest = -1.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!loopBoxAndOrientation(uvEdgeLists[i], directionLists[i], t, limit, boxes[i], orientations[i]))
                return nullptr;
            const double area = (boxes[i].getMax()[0] - boxes[i].getMin()[0]) *
                                (boxes[i].getMax()[1] - boxes[i].getMin()[1]);
            if (area > largest) {
                largest = area;
                outer = i;
            }
        }
        EFaceSide finalSide = side;
        if (!sideOf(orientations[outer], finalSide)) return nullptr;
        if (!face->setParameterArea(boxes[outer], true) || face->setSide(finalSide, true) < 0) return nullptr;
        if (!addLoop(manager, *face, uvEdgeLists[outer], directionLists[outer], false)) return nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == outer) continue;
            // Inner loops run against the outer one.
            if (!addLoop(manager, *face, uvEdgeLists[i], directionLists[i], orientations[i] == orientations[outer]))
                return nullptr;
        }
        return face;
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager,
                                            std::unique_ptr<Vectora::GeoSurfaceI> surface, const Box2& box,
                                            EFaceSide side) {
    try {
        TplSurfaceI* entity = surfaceEntity(manager, surface, false);
        return entity ? createTplFace(manager, *entity, box, side) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::createTplFace(TopologicalManagerI& manager, TplSurfaceI& surface, const Box2& box,
                                            EFaceSide side) {
    try {
        std::vector<TplEdgeI*> edges = boxEdges(manager, box, side, false);
        if (edges.empty()) return nullptr;
        std::vector<Numerix::EDirection> directions(4, Numerix::eForward);
        return createTplFace(manager, surface, edges, directions, side);
    } catch (...) {
        return nullptr;
    }
}

TplFaceI* TopologicalFactory::cloneTplFace(TplFaceI& source, double tolerance) {
    try {
        TopologicalManagerI& manager = source.getManager();
        TplSurfaceI* surface = source.getSurface();
        Box2 box;
        if (!surface || !source.getParameterArea(box)) return nullptr;
        TplFaceI* face = createTplFace(manager);
        if (!face) return nullptr;
        TplSurfaceI* surfaceCopy = cloneTplSurface(*surface, box, tolerance);
        if (!surfaceCopy || face->setSurfaceReference(*surfaceCopy, source.getSide(), true, true) < 0 ||
            !face->setParameterArea(box, true))
            return nullptr;

        std::vector<TplBoundaryI*> loops;
        if (source.getBoundaries(loops) < 0) return nullptr;
        std::vector<TplBoundaryI*> copies;
        for (TplBoundaryI* loop : loops) {
            std::vector<TplEdgeI*> uvEdges;
            std::vector<Numerix::EDirection> directions;
            if (loop->getUVEdges(uvEdges, source.getId(), &directions) < 0) return nullptr;
            const std::size_t n = uvEdges.size();
            std::vector<TplEdgeI*> clones(n, nullptr);
            std::vector<TplBundledEdgeI*> bundles(n, nullptr);
            std::vector<TplBundledVertexI*> vertices(n + 1, nullptr);
            for (std::size_t i = 0; i < n; ++i) {
                clones[i] = cloneTplEdge(*uvEdges[i], true, true, tolerance);
                bundles[i] = clones[i] ? createTplBundledEdge(manager) : nullptr;
                vertices[i] = bundles[i] ? createTplBundledVertex(manager) : nullptr;
                if (!vertices[i]) return nullptr;
            }
            vertices[n] = vertices[0];
            for (std::size_t i = 0; i < n; ++i) {
                TplBundledEdgeI& b = *bundles[i];
                if (b.addEdgeAssociatedWithFace(*clones[i], *face, directions[i], true) < 0 ||
                    b.setStartVertexReference(*vertices[i], true, true) < 0 ||
                    b.setEndVertexReference(*vertices[i + 1], true, true) < 0 ||
                    vertices[i]->addVertexAssociatedWithEdge(b, 0, true) < 0 ||
                    vertices[i + 1]->addVertexAssociatedWithEdge(b, 1, true) < 0)
                    return nullptr;
            }
            TplBoundaryI* copy = createTplBoundary(manager);
            if (!copy) return nullptr;
            for (TplBundledEdgeI* b : bundles)
                if (copy->addEdge(*b, Numerix::eForward, true) < 0) return nullptr;
            copies.push_back(copy);
        }
        for (TplBoundaryI* copy : copies)
            if (face->addBoundary(*copy, true) < 0) return nullptr;

        std::vector<int> keys;
        std::vector<TplFaceI::Payload> payloads;
        source.getAttributes(keys, payloads);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] >= 0) face->setAttribute(keys[i], payloads[i], true);
        TplFaceExtraRecordS extra;
        if (source.getExtraRecord(extra)) face->setExtraRecord(extra, true);
        return face;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
