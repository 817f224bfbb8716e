#include "boolean/PolyBooleanOperatorImprint.h"

#include <facetta/PolyHedronI.h>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// A vertex's position: the mesh's for its own vertices, the overlay's for
// appended ones. false when it cannot be read.
bool positionOf(const PolyOverlayS& overlay, std::int32_t vertex, Point3& p) {
    if (vertex < 0) return false;
    if (vertex < overlay.pointCount) {
        const double* q = overlay.mesh->getPointerOfPoint(vertex);
        if (q == nullptr) return false;
        p = Point3(q[0], q[1], q[2]);
        return true;
    }
    const auto j = static_cast<std::size_t>(vertex - overlay.pointCount);
    if (j >= overlay.appendedVertices.size()) return false;
    p = overlay.appendedVertices[j];
    return true;
}

std::int32_t firstNear(const Point3& point, const PolyOverlayS& overlay, const std::vector<std::int32_t>& vertices,
                       double squaredTolerance) {
    Point3 p;
    for (std::int32_t v : vertices)
        if (positionOf(overlay, v, p) && p.squaredDistance(point) < squaredTolerance) return v;
    return -1;
}

std::int32_t firstNear(const Point3& point, const PolyOverlayS& overlay, const std::vector<SegmentPointS>& list,
                       double squaredTolerance) {
    Point3 p;
    for (const SegmentPointS& s : list)
        if (positionOf(overlay, s.vertexId, p) && p.squaredDistance(point) < squaredTolerance) return s.vertexId;
    return -1;
}

std::int32_t edgeOf(const FaceEdgeIds& faceEdges, std::int32_t face, int element) {
    if (face < 0 || static_cast<std::size_t>(face) >= faceEdges.size() || element < 0 || element > 2) return -1;
    return faceEdges[static_cast<std::size_t>(face)][static_cast<std::size_t>(element)];
}

bool readCorners(const PolyOverlayS& overlay, std::int32_t face, std::int32_t* ids, Point3* corners) {
    const PolygonFaceS f = overlay.getFace(face);
    for (int k = 0; k < 3; ++k) {
        ids[k] = f.mVtxId[k];
        if (ids[k] < 0 || overlay.getPoint(ids[k], corners[k]) < 0) return false;
    }
    return true;
}

void markSides(const std::int32_t* ids, const Point3* corners, const Point3& normal, const Point3& origin,
               double tolerance, std::vector<int>& sides) {
    for (int k = 0; k < 3; ++k) {
        if (ids[k] < 0 || static_cast<std::size_t>(ids[k]) >= sides.size()) continue;
        int& side = sides[static_cast<std::size_t>(ids[k])];
        const double d = normal.dot(corners[k] - origin);
        if (d > tolerance) side = 1;
        else if (d < -tolerance && side != 1) side = 0;
    }
}

// The record's segment between the two end vertices of one mesh: none when
// they coincide, else the existing edge or segment marked as intersection,
// or a new one.
std::int32_t enterSegment(ImprintTablesS& t, std::int32_t face, std::int32_t v0, std::int32_t v1) {
    if (v0 == v1) return -1;
    std::int32_t s = t.segments.findSegment(v0, v1);
    if (s >= 0) t.segments.flags[static_cast<std::size_t>(s)] |= SegmentTableS::kIntersectionFlag;
    else s = t.segments.findOrAddSegment(v0, v1, SegmentTableS::kIntersectionFlag);
    t.faceSegments.getRecord(face).insert(s);
    return s;
}

} // namespace

int buildSegmentTable(const PolyHedronI& mesh, SegmentTableS& segments, FaceEdgeIds& faceEdges) {
    faceEdges.assign(static_cast<std::size_t>(std::max(mesh.getNumberOfFaceSlots(), 0)), {0, 0, 0});
    segments.segments.clear();
    segments.flags.clear();
    segments.valid.clear();
    segments.keyMap.clear();
    const auto expected = static_cast<std::size_t>(std::max(mesh.getNumberOfFaces(), 0)) * 3 / 2 + 16;
    segments.segments.reserve(expected);
    segments.flags.reserve(expected);
    segments.valid.reserve(expected);
    segments.keyMap.reserve(expected);
    std::int32_t face = -1;
    while (mesh.getNextFace(face) == 0) {
        const PolygonFaceS* f = mesh.getPointerOfFace(face);
        if (f == nullptr) continue;
        auto& edges = faceEdges[static_cast<std::size_t>(face)];
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = f->mVtxId[k], b = f->mVtxId[(k + 1) % 3];
            edges[static_cast<std::size_t>(k)] = segments.findOrAddSegment(a, b, 0);
        }
    }
    return 0;
}

bool classifyCorners(double tolerance, const PolyOverlayS& overlayA, const std::vector<Point3>& normalsA,
                     std::int32_t faceA, const PolyOverlayS& overlayB, const std::vector<Point3>& normalsB,
                     std::int32_t faceB, std::vector<int>& sidesA, std::vector<int>& sidesB) {
    std::int32_t idsA[3], idsB[3];
    Point3 cornersA[3], cornersB[3];
    if (!readCorners(overlayA, faceA, idsA, cornersA) || !readCorners(overlayB, faceB, idsB, cornersB)) return false;
    if (faceA < 0 || static_cast<std::size_t>(faceA) >= normalsA.size() || faceB < 0 ||
        static_cast<std::size_t>(faceB) >= normalsB.size())
        return false;
    markSides(idsA, cornersA, normalsB[static_cast<std::size_t>(faceB)], cornersB[0], tolerance, sidesA);
    markSides(idsB, cornersB, normalsA[static_cast<std::size_t>(faceA)], cornersA[0], tolerance, sidesB);
    return true;
}

std::int32_t findVertexAtPoint(const Point3& point, std::int32_t face, Numerix::EPosInfo position, int element,
                               const PolyOverlayS& overlay, const FaceEdgeIds& faceEdges,
                               const SegmentPointTableS& segmentPoints, const FacePointTableS& facePoints,
                               double squaredTolerance) {
    if (position == Numerix::ePosCorner) {
        if (element < 0 || element > 2) return -1;
        return overlay.getFace(face).mVtxId[element];
    }
    if (position == Numerix::ePosEdge) {
        // An edge end within the tolerance is the vertex that a neighbouring
        // record saw as that corner: a second vertex beside it would leave
        // the seam open between the two.
        if (element < 0 || element > 2) return -1;
        const PolygonFaceS f = overlay.getFace(face);
        Point3 p;
        for (int k : {element, (element + 1) % 3})
            if (positionOf(overlay, f.mVtxId[k], p) && p.squaredDistance(point) < squaredTolerance) return f.mVtxId[k];
        const std::vector<SegmentPointS>* list = segmentPoints.findList(edgeOf(faceEdges, face, element));
        return list != nullptr ? firstNear(point, overlay, *list, squaredTolerance) : -1;
    }
    if (const std::vector<std::int32_t>* inside = facePoints.findList(face)) {
        const std::int32_t v = firstNear(point, overlay, *inside, squaredTolerance);
        if (v >= 0) return v;
    }
    const PolygonFaceS f = overlay.getFace(face);
    Point3 p;
    for (int k = 0; k < 3; ++k)
        if (positionOf(overlay, f.mVtxId[k], p) && p.squaredDistance(point) < squaredTolerance) return f.mVtxId[k];
    for (int k = 0; k < 3; ++k)
        if (const std::vector<SegmentPointS>* list = segmentPoints.findList(edgeOf(faceEdges, face, k)))
            if (const std::int32_t v = firstNear(point, overlay, *list, squaredTolerance); v >= 0) return v;
    return -1;
}

void registerPoint(std::int32_t vertex, std::int32_t face, Numerix::EPosInfo position, int element,
                   const FaceEdgeIds& faceEdges, SegmentPointTableS& segmentPoints, FacePointTableS& facePoints) {
    if (position == Numerix::ePosEdge) {
        const std::int32_t edge = edgeOf(faceEdges, face, element);
        if (edge >= 0) {
            segmentPoints.getList(edge).push_back(SegmentPointS{vertex, -1.0});
            return;
        }
    }
    facePoints.getOrAddList(face).push_back(vertex);
}

bool imprintIntersection(double tolerance, const TriangleIntersectionS& record,
                         std::vector<std::pair<std::int32_t, std::int32_t>>& segmentPairs, ImprintTablesS& a,
                         ImprintTablesS& b, std::vector<std::int32_t>& vertexMapBToA, double squaredTolerance) {
    if (!classifyCorners(tolerance, a.overlay, a.normals, record.faceA, b.overlay, b.normals, record.faceB, a.sides,
                         b.sides))
        return false;
    std::int32_t va[2], vb[2];
    for (int e = 0; e < 2; ++e) {
        const Point3& point = e == 0 ? record.start : record.end;
        va[e] = findVertexAtPoint(point, record.faceA, record.positionA[e], record.elementA[e], a.overlay,
                                  a.faceEdges, a.segmentPoints, a.facePoints, squaredTolerance);
        vb[e] = findVertexAtPoint(point, record.faceB, record.positionB[e], record.elementB[e], b.overlay,
                                  b.faceEdges, b.segmentPoints, b.facePoints, squaredTolerance);
        if (va[e] < 0) {
            if (a.overlay.appendVertex(point, va[e]) != 0) return false;
            registerPoint(va[e], record.faceA, record.positionA[e], record.elementA[e], a.faceEdges, a.segmentPoints,
                          a.facePoints);
        }
        if (vb[e] < 0) {
            if (b.overlay.appendVertex(point, vb[e]) != 0) return false;
            registerPoint(vb[e], record.faceB, record.positionB[e], record.elementB[e], b.faceEdges, b.segmentPoints,
                          b.facePoints);
        }
    }
    const std::int32_t sa = enterSegment(a, record.faceA, va[0], va[1]);
    const std::int32_t sb = enterSegment(b, record.faceB, vb[0], vb[1]);
    if (sa >= 0 && sb >= 0) segmentPairs.emplace_back(sa, sb);
    for (int e = 0; e < 2; ++e) {
        if (va[e] < 0 || vb[e] < 0) continue;
        const auto at = static_cast<std::size_t>(vb[e]);
        if (at >= vertexMapBToA.size()) vertexMapBToA.resize(at + 1, -1);
        vertexMapBToA[at] = va[e];
    }
    return true;
}

} // namespace Facetta
