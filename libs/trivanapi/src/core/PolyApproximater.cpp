#include <trivanapi/PolyApproximater.h>

#include <facetta/PointCloudOperator.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TrivanApi {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 2.220446049250313e-16;
// Normals this close to the first one make a flat region.
constexpr double kFlatAngle = 0.0002617993877991494;
// The axial pass goes parallel above this many samples.
constexpr std::size_t kSerialAxial = 1024;

LoggerI& logger() { return GetLogger(nullptr); }

Point3 unitOrAsIs(const Point3& v)
{
    const double length = v.length();
    return length >= kTiny ? v * (1.0 / length) : v;
}

// Un-normalised normal of the first triangle of a face record.
Point3 recordNormal(const Facetta::PolyHedronI& mesh, std::int32_t face)
{
    int count = 0;
    std::int32_t ids[4];
    if (mesh.getVerticesOfFace(face, count, ids, true) != 0 || count < 3)
        return Point3(0.0, 0.0, 0.0);
    Point3 a, b, c;
    mesh.getCoordinatesOfPoint(ids[0], a);
    mesh.getCoordinatesOfPoint(ids[1], b);
    mesh.getCoordinatesOfPoint(ids[2], c);
    return (b - a).cross(c - b);
}

} // namespace

TvApiReturn PolyApproximater::estimateCylinder(const Facetta::SubPolyS& region, Vectora::GeoCylinderI& cylinder,
                                               std::pair<double, double>& range)
{
    std::pair<std::int32_t, std::int32_t> extremes;
    return estimateCylinder(region, cylinder, range, extremes);
}

TvApiReturn PolyApproximater::estimateCylinder(const Facetta::SubPolyS& region, Vectora::GeoCylinderI& cylinder,
                                               std::pair<double, double>& range,
                                               std::pair<std::int32_t, std::int32_t>& extremeVertices)
{
    const bool trace = logger().isEnabled("TrivanApi::PolyApproximater::estimateCylinder");
    if (trace)
        logger().printLine(eLogLevelInfo, L"enter PolyApproximater::estimateCylinder: subPolygon has %d faces.",
                           static_cast<int>(region.mFaceIds.size()));
    const Facetta::PolyHedronI* mesh = region.mMasterSP;
    if (mesh == nullptr || region.mFaceIds.size() < 2)
        return -94;

    // Face normals by slot (twice the first triangle's area long) and the
    // unit normals of the region.
    const std::size_t slots = static_cast<std::size_t>(std::max(mesh->getNumberOfFaceSlots(), 0));
    std::vector<Point3> table(slots, Point3(0.0, 0.0, 0.0));
    const auto& faces = region.mFaceIds;
    std::vector<Point3> units(faces.size());
    const long n = static_cast<long>(faces.size());
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
        const std::int32_t f = faces[static_cast<std::size_t>(i)];
        const Point3 normal = recordNormal(*mesh, f);
        if (f >= 0 && static_cast<std::size_t>(f) < slots)
            table[static_cast<std::size_t>(f)] = normal;
        units[static_cast<std::size_t>(i)] = unitOrAsIs(normal);
    }

    const double flat = std::cos(kFlatAngle);
    bool bent = false;
    for (std::size_t i = 1; i < units.size() && !bent; ++i)
        bent = units[i].dot(units[0]) < flat;
    if (!bent)
        return -2;

    std::vector<std::int32_t> vertices;
    Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
    std::vector<Point3> points(vertices.size()), normals(vertices.size());
    const long nv = static_cast<long>(vertices.size());
#pragma omp parallel for schedule(static)
    for (long i = 0; i < nv; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        mesh->getCoordinatesOfPoint(vertices[k], points[k]);
        std::vector<std::int32_t> around;
        mesh->getAdjacentFacesOfVertex(vertices[k], around);
        Point3 sum(0.0, 0.0, 0.0);
        for (std::int32_t f : around)
            if (f >= 0 && static_cast<std::size_t>(f) < slots)
                sum = sum + table[static_cast<std::size_t>(f)];
        normals[k] = unitOrAsIs(sum);
    }

    const int status = Facetta::PointCloudOperator::fitting3DCylinderByLSM(points, normals, cylinder);
    if (status != 0) {
        if (logger().isEnabled("TrivanApi::PolyApproximater::estimateCylinder"))
            logger().printLine(eLogLevelError,
                               L"PolyApproximater::estimateCylinder -> PointCloudOperator::fitting3DCylinderByLSM "
                               L"status= %d",
                               status);
        return -50;
    }

    const Point3 origin = cylinder.getOrigin();
    const Point3 axis = cylinder.getAxis();
    struct Extremes {
        double low = std::numeric_limits<double>::max();
        double high = -std::numeric_limits<double>::max();
        std::size_t lowAt = 0, highAt = 0;
        void take(double t, std::size_t i)
        {
            if (t < low) {
                low = t;
                lowAt = i;
            }
            if (t > high) {
                high = t;
                highAt = i;
            }
        }
    };
    Extremes all;
    if (points.size() <= kSerialAxial) {
        for (std::size_t i = 0; i < points.size(); ++i)
            all.take((points[i] - origin).dot(axis), i);
    } else {
        // Contiguous blocks per worker, combined in worker order with the
        // same strict comparisons: the serial answer.
        const int workers = std::max(omp_get_max_threads() - 1, 1);
        std::vector<Extremes> partial(static_cast<std::size_t>(workers));
#pragma omp parallel for schedule(static) num_threads(workers)
        for (int w = 0; w < workers; ++w) {
            const std::size_t begin = points.size() * static_cast<std::size_t>(w) / static_cast<std::size_t>(workers);
            const std::size_t end =
                points.size() * static_cast<std::size_t>(w + 1) / static_cast<std::size_t>(workers);
            for (std::size_t i = begin; i < end; ++i)
                partial[static_cast<std::size_t>(w)].take((points[i] - origin).dot(axis), i);
        }
        for (const Extremes& e : partial) {
            if (e.low < all.low) {
                all.low = e.low;
                all.lowAt = e.lowAt;
            }
            if (e.high > all.high) {
                all.high = e.high;
                all.highAt = e.highAt;
            }
        }
    }
    range = {all.low, all.high};
    if (!vertices.empty())
        extremeVertices = {vertices[all.lowAt], vertices[all.highAt]};
    if (trace)
        logger().printLine(eLogLevelInfo,
                           L"exit PolyApproximater::estimateCylinder: rad %g axis(%g %g %g) origin(%g %g %g)",
                           cylinder.getRadius(), axis[0], axis[1], axis[2], origin[0], origin[1], origin[2]);
    return 0;
}

TvApiReturn PolyApproximater::estimatePlane(const Facetta::SubPolyS& region, Vectora::GeoPlaneI& plane,
                                            std::vector<Facetta::PolyLoopI*>* loops)
{
    const bool trace = logger().isEnabled("TrivanApi::PolyApproximater::estimatePlane");
    if (trace)
        logger().printLine(eLogLevelInfo, L"enter PolyApproximater::estimatePlane: subPolygon has %d faces.",
                           static_cast<int>(region.mFaceIds.size()));
    const Facetta::PolyHedronI* mesh = region.mMasterSP;
    if (mesh == nullptr || region.mFaceIds.empty())
        return -94;
    std::vector<std::int32_t> vertices;
    Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
    std::vector<Point3> points(vertices.size());
    const long nv = static_cast<long>(vertices.size());
#pragma omp parallel for schedule(static)
    for (long i = 0; i < nv; ++i)
        mesh->getCoordinatesOfPoint(vertices[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i)]);

    Point3 centre, normal, axis;
    const int status = Numerix::MathematicalOperator::fittingPlaneByLSM(points, centre, normal, &axis);
    if (status == Numerix::eMathDegenerate)
        return -94;
    if (status != 0)
        return -50;
    plane.setNormal(normal);
    plane.setOrigin(centre);
    plane.setUAxis(axis, false);

    if (loops != nullptr) {
        Facetta::PolyHedronOperator::getOutLoops(*loops, region, nullptr, nullptr, false);
        std::vector<std::pair<double, Facetta::PolyLoopI*>> keyed;
        for (Facetta::PolyLoopI* loop : *loops) {
            double length = 0.0;
            if (loop != nullptr)
                loop->getLength(length);
            keyed.emplace_back(length, loop);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            (*loops)[i] = keyed[i].second;
    }
    if (trace)
        logger().printLine(eLogLevelInfo,
                           L"exit PolyApproximater::estimatePlane: status= %d, pnt(%g %g %g), nrm(%g %g %g)", 0,
                           centre[0], centre[1], centre[2], normal[0], normal[1], normal[2]);
    return 0;
}

TvApiReturn PolyApproximater::fitOntoCylinder(const Facetta::SubPolyS& region, const Vectora::GeoCylinderI& cylinder,
                                              std::vector<Point3>& points,
                                              std::unordered_map<std::int32_t, int>& indices)
{
    const bool trace = logger().isEnabled("TrivanApi::PolyApproximater::fitOntoCylinder");
    if (trace)
        logger().printLine(eLogLevelInfo,
                           L"enter PolyApproximater::fitOntoCylinder: subPolygon has %d faces.",
                           static_cast<int>(region.mFaceIds.size()));
    if (region.mMasterSP == nullptr || region.mFaceIds.empty())
        return -94;
    points.clear();
    indices.clear();
    std::vector<std::int32_t> vertices;
    Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
    for (std::int32_t v : vertices) {
        Point3 p, q;
        region.mMasterSP->getCoordinatesOfPoint(v, p);
        if (!cylinder.projectPoint(p, q)) {
            if (logger().isEnabled("TrivanApi::PolyApproximater::fitOntoCylinder"))
                logger().printLine(eLogLevelError,
                                   L"enter PolyApproximater::fitOntoCylinder: can't projrct v%d (%g %g %g)", v, p[0],
                                   p[1], p[2]);
            return -50;
        }
        indices.emplace(v, static_cast<int>(points.size()));
        points.push_back(q);
    }
    return 0;
}

TvApiReturn PolyApproximater::fitOntoPlane(const Facetta::SubPolyS& region, const Vectora::GeoPlaneI& plane,
                                           std::vector<Point3>& points, std::unordered_map<std::int32_t, int>& indices)
{
    if (logger().isEnabled("TrivanApi::PolyApproximater::fitOntoPlane"))
        logger().printLine(eLogLevelInfo, L"enter PolyApproximater::fitOntoPlane: subPolygon has %d faces.",
                           static_cast<int>(region.mFaceIds.size()));
    if (region.mMasterSP == nullptr || region.mFaceIds.empty())
        return -94;
    points.clear();
    indices.clear();
    std::vector<std::int32_t> vertices;
    Facetta::PolyHedronOperator::getVerticesIncludedInFaces(region, vertices);
    for (std::int32_t v : vertices) {
        Point3 p, q;
        region.mMasterSP->getCoordinatesOfPoint(v, p);
        plane.projectPoint(p, q);
        indices.emplace(v, static_cast<int>(points.size()));
        points.push_back(q);
    }
    return 0;
}

} // namespace TrivanApi
