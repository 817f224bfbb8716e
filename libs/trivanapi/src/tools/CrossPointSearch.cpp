#include "tools/CrossPointSearch.h"

#include <facetta/EdgeCrossPointS.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_set>

namespace TrivanApi {

// The subdivider reads these records as its own.
static_assert(sizeof(CrossPoint) == sizeof(Facetta::EdgeCrossPointS));
static_assert(std::is_standard_layout_v<CrossPoint> && std::is_standard_layout_v<Facetta::EdgeCrossPointS>);
static_assert(offsetof(CrossPoint, vertexId1) == offsetof(Facetta::EdgeCrossPointS, edge));
static_assert(offsetof(CrossPoint, point) == offsetof(Facetta::EdgeCrossPointS, crossPoint));
static_assert(offsetof(CrossPoint, onVertex) == offsetof(Facetta::EdgeCrossPointS, positionStatus));
static_assert(offsetof(CrossPoint, depth) == offsetof(Facetta::EdgeCrossPointS, crossDepth));

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Numerix::MathematicalOperator;

struct Frame {
    Point3 origin, normal, u, v;
};

bool project(const Frame& frame, const Point3& point, const Point3& direction, Numerix::PointT<double, 2>& out)
{
    Point3 onPlane;
    if (MathematicalOperator::getProjectPoint(frame.origin, frame.normal, point, direction, onPlane) != 0)
        return false;
    const Point3 r = onPlane - frame.origin;
    out = Numerix::PointT<double, 2>(r.dot(frame.u), r.dot(frame.v));
    return true;
}

} // namespace

TvApiReturn searchCrossPoints(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                              const std::vector<Point3>& linePoints, const Point3& direction, double tolerance,
                              std::vector<CrossPoint>& crossPoints, const Vectora::GeometricI* plane)
{
    // The plane: the caller's, or one across the direction made here.
    std::unique_ptr<Vectora::GeoPlaneI> own;
    const Vectora::GeoPlaneI* used = nullptr;
    if (plane != nullptr) {
        used = dynamic_cast<const Vectora::GeoPlaneI*>(plane);
        if (used == nullptr)
            return -50;
    } else {
        own = Vectora::GeometricFactory::createGeoPlane(3);
        if (!own || !own->setNormal(direction))
            return -50;
        Point3 x, y;
        if (MathematicalOperator::getXYVectorFromZVector(direction, x, y, false) != 0)
            return -50;
        own->setUAxis(x, false);
        used = own.get();
    }
    if (linePoints.size() < 2)
        return -2;

    // Edges of the faces' first three vertices, larger id first.
    std::vector<Facetta::PolyEdgeS> edges;
    for (std::int32_t f : faceIds) {
        int count = 0;
        std::int32_t ids[4];
        if (mesh.getVerticesOfFace(f, count, ids, true) != 0 || count < 3)
            continue;
        edges.emplace_back(ids[0], ids[1]);
        edges.emplace_back(ids[1], ids[2]);
        edges.emplace_back(ids[2], ids[0]);
    }

    Frame frame;
    frame.origin = used->getOrigin();
    frame.normal = used->getNormal();
    if (!used->getAxes(frame.u, frame.v))
        return -50;
    std::vector<Numerix::PointT<double, 2>> line(linePoints.size());
    for (std::size_t i = 0; i < linePoints.size(); ++i)
        if (!project(frame, linePoints[i], direction, line[i]))
            return -50;
    std::vector<Numerix::PointT<double, 2>> ends(2 * edges.size());
    std::vector<Point3> ends3(2 * edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e)
        for (int k = 0; k < 2; ++k) {
            const double* p = mesh.getPointerOfPoint(edges[e][k]);
            if (p == nullptr)
                return -50;
            ends3[2 * e + k] = Point3(p[0], p[1], p[2]);
            if (!project(frame, ends3[2 * e + k], direction, ends[2 * e + k]))
                return -50;
        }

    std::vector<CrossPoint> records;
    std::unordered_set<Facetta::PolyEdgeS, Facetta::PolyEdgeHash> crossed;
    std::vector<std::int32_t> adjacent;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        for (std::size_t e = 0; e < edges.size(); ++e) {
            Numerix::PointT<double, 2> at;
            double t = 0.0, s = 0.0;
            if (MathematicalOperator::getIntersectionPointOfTwo2DLineSegments(line[i], line[i + 1], ends[2 * e],
                                                                              ends[2 * e + 1], tolerance, at, &t,
                                                                              &s) != 0)
                continue;
            if (!crossed.insert(edges[e]).second)
                continue;
            const Point3& pa = ends3[2 * e];
            const Point3& pb = ends3[2 * e + 1];
            CrossPoint record;
            record.vertexId1 = edges[e][0];
            record.vertexId2 = edges[e][1];
            record.point = pa + (pb - pa) * s;
            record.onVertex = 0;
            if ((pa - record.point).length() < tolerance) {
                record.point = pa;
                record.onVertex = 1;
            } else if ((pb - record.point).length() < tolerance) {
                record.point = pb;
                record.onVertex = 2;
            }
            record.depth = direction.dot(linePoints[i] * (1.0 - t) + linePoints[i + 1] * t);
            adjacent.clear();
            mesh.getAdjacentFacesOfEdge(edges[e][0], edges[e][1], adjacent);
            // A pair no face owns as an edge (a quadrangle's diagonal) gives
            // no record.
            for (std::size_t k = 0; k < std::min<std::size_t>(adjacent.size(), 2); ++k) {
                record.faceId = adjacent[k];
                records.push_back(record);
            }
        }
    if (records.empty())
        return -2;
    std::stable_sort(records.begin(), records.end(),
                     [](const CrossPoint& a, const CrossPoint& b) { return a.faceId < b.faceId; });
    crossPoints = std::move(records);
    return 0;
}

} // namespace TrivanApi
