#include <trivanapi/PolyApproximater.h>
#include <trivanapi/TvSystemOperator.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/PointCloudOperator.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>

#include <numerix/LoggerI.h>

#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace TrivanApi {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 2.220446049250313e-16;
const double kCos30 = std::cos(M_PI / 6.0);
constexpr double kCos60 = 0.5;
// A lid whose normals spread this much (middle over largest eigenvalue)
// is grown by continuity rather than against its mean normal.
constexpr double kSpreadRatio = 0.1;

LoggerI& logger() { return GetLogger(nullptr); }

Point3 unitOrAsIs(const Point3& v)
{
    const double length = v.length();
    return length >= kTiny ? v * (1.0 / length) : v;
}

// Loops made during one call, deleted unless handed over.
struct OwnedLoops {
    std::vector<Facetta::PolyLoopI*> loops;
    ~OwnedLoops()
    {
        for (Facetta::PolyLoopI* loop : loops)
            delete loop;
    }
    std::vector<Facetta::PolyLoopI*> release()
    {
        std::vector<Facetta::PolyLoopI*> out;
        out.swap(loops);
        return out;
    }
};

struct EdgeEntry {
    std::int32_t face = -1;
    int faces = 0; // mesh faces on the edge
};

// Moment matrix of unit normals, decomposed: eigenvalues ascending.
struct Moments {
    bool ok = false;
    Eigen::Vector3d values = Eigen::Vector3d::Zero();
    Eigen::Matrix3d vectors = Eigen::Matrix3d::Identity();
};

Moments decompose(const std::vector<Point3>& normals)
{
    Eigen::Matrix3d m = Eigen::Matrix3d::Zero();
    for (const Point3& n : normals) {
        const Eigen::Vector3d v(n[0], n[1], n[2]);
        m += v * v.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m, Eigen::ComputeEigenvectors);
    Moments out;
    out.ok = solver.info() == Eigen::Success;
    if (out.ok) {
        out.values = solver.eigenvalues();
        out.vectors = solver.eigenvectors();
    }
    return out;
}

class HoleEstimate {
public:
    HoleEstimate(const Facetta::SubPolyS& region, const Point3& direction, Vectora::GeoCircleI& circle, double& depth)
        : m_region(region), m_mesh(*region.mMasterSP), m_direction(direction), m_circle(circle), m_depth(depth),
          m_trace(logger().isEnabled("TrivanApi::PolyApproximater::estimateHole"))
    {
    }

    TvApiReturn run(int type, std::vector<Facetta::PolyLoopI*>* handOver)
    {
        for (std::int32_t f : m_region.mFaceIds) {
            Point3 n;
            if (m_mesh.getNormalOfFace(f, n) == 0)
                m_normal.emplace(f, n);
        }
        Facetta::PolyHedronOperator::getOutLoops(m_loops.loops, m_region, nullptr, nullptr, false);
        if (m_loops.loops.empty())
            return -3;
        if (m_trace)
            logger().printLine(eLogLevelDetail3, L" estimateHole: region has %d boundar%ls.",
                               static_cast<int>(m_loops.loops.size()), m_loops.loops.size() == 1 ? L"y" : L"ies");
        fillEdgeTable();

        if (type == 3) {
            const int chosen = m_loops.loops.size() == 1 ? 1 : rayTest();
            if (chosen < 0)
                return chosen == -98 ? -98 : -50;
            type = chosen;
            if (m_trace)
                logger().printLine(eLogLevelInfo, L" estimateHole: estimated Type= %d.", type);
        }
        orderLoops(type);
        for (Facetta::PolyLoopI* loop : m_loops.loops)
            m_lists.push_back(edgeList(*loop));

        const TvApiReturn status = type == 2 ? rim() : wall();
        // Every outcome ends here: loops handed over on success, deleted
        // otherwise.
        if (status == 0 && handOver != nullptr)
            *handOver = m_loops.release();
        return status;
    }

private:
    void fillEdgeTable()
    {
        std::vector<std::int32_t> ids, adjacent;
        for (Facetta::PolyLoopI* loop : m_loops.loops) {
            ids.clear();
            loop->getVertexIds(ids);
            if (ids.empty())
                continue;
            ids.push_back(ids.front());
            for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
                const Facetta::PolyEdgeS edge(ids[i], ids[i + 1]);
                if (m_edges.count(edge) != 0)
                    continue;
                adjacent.clear();
                m_mesh.getAdjacentFacesOfEdge(edge, adjacent);
                for (std::int32_t f : adjacent)
                    if (m_normal.count(f) != 0) {
                        m_edges.emplace(edge, EdgeEntry{f, static_cast<int>(adjacent.size())});
                        break;
                    }
            }
        }
    }

    std::vector<EdgeEntry> edgeList(const Facetta::PolyLoopI& loop) const
    {
        std::vector<std::int32_t> ids;
        loop.getVertexIds(ids);
        std::vector<EdgeEntry> out;
        if (ids.empty())
            return out;
        ids.push_back(ids.front());
        for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
            const auto it = m_edges.find(Facetta::PolyEdgeS(ids[i], ids[i + 1]));
            if (it != m_edges.end())
                out.push_back(it->second);
        }
        return out;
    }

    // 0 when a ray along a boundary face's normal meets the region, else 2;
    // -98 or -50 when the tree or tracer cannot be had.
    int rayTest()
    {
        std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(m_region));
        if (!tree)
            return -98;
        if (tree->create(10, INT_MAX, 1) < 0)
            return -50;
        std::unique_ptr<Facetta::BVHIntersectTracerI> tracer(Facetta::BVHFactory::createBVHIntersectTracer());
        if (!tracer)
            return -98;
        Numerix::AABBT<double, 3> box;
        TvSystemOperator::estimateModelBox(m_mesh, box);
        double tolerance = 0.0;
        Facetta::PolyHedronOperator::getModelTolerance(box, tolerance);
        double extent = 0.0;
        for (int k = 0; k < 3; ++k)
            extent = std::max(extent, box.getMax()[k] - box.getMin()[k]);
        std::vector<Facetta::IntersectResultS> hits;
        tracer->setRangeEnabled(true);
        tracer->setRange(tolerance, extent);
        tracer->setResultContainer(&hits);
        for (const auto& [edge, entry] : m_edges) {
            int count = 0;
            std::int32_t ids[4];
            if (m_mesh.getVerticesOfFace(entry.face, count, ids, true) != 0 || count < 3)
                continue;
            Point3 centroid(0.0, 0.0, 0.0);
            for (int k = 0; k < 3; ++k) {
                Point3 p;
                m_mesh.getCoordinatesOfPoint(ids[k], p);
                centroid = centroid + p * (1.0 / 3.0);
            }
            const Point3& n = m_normal.at(entry.face);
            hits.clear();
            if (!tracer->setLine(centroid, n, false))
                continue;
            if (tree->search(tracer.get(), nullptr) < 0 || hits.empty())
                continue;
            if (m_trace) {
                logger().printLine(eLogLevelDetail3, L"findFace %d (%g %g %g)= %d faces", entry.face, n[0], n[1], n[2],
                                   static_cast<int>(hits.size()));
                for (std::size_t i = 0; i < hits.size(); ++i)
                    logger().printLine(eLogLevelDetail3, L" found[%d] f%d prm= %g", static_cast<int>(i),
                                       hits[i].faceId, hits[i].parameter);
            }
            return 0;
        }
        return 2;
    }

    void orderLoops(int type)
    {
        auto& loops = m_loops.loops;
        if (loops.size() < 2)
            return;
        if (type == 2) {
            std::vector<std::pair<double, Facetta::PolyLoopI*>> keyed;
            for (Facetta::PolyLoopI* loop : loops) {
                double length = 0.0;
                loop->getLength(length);
                keyed.emplace_back(length, loop);
            }
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (std::size_t i = 0; i < keyed.size(); ++i)
                loops[i] = keyed[i].second;
            return;
        }
        // Along the reference direction: the first and the last stay.
        std::map<double, Facetta::PolyLoopI*> byKey;
        std::vector<Facetta::PolyLoopI*> dropped;
        for (Facetta::PolyLoopI* loop : loops) {
            std::vector<Point3> points;
            loop->getCoordinatesOfVertices(points);
            Point3 centre(0.0, 0.0, 0.0);
            for (const Point3& p : points)
                centre = centre + p;
            if (!points.empty())
                centre = centre * (1.0 / static_cast<double>(points.size()));
            if (!byKey.emplace(centre.dot(m_direction), loop).second)
                dropped.push_back(loop);
        }
        Facetta::PolyLoopI* first = byKey.begin()->second;
        Facetta::PolyLoopI* last = byKey.rbegin()->second;
        for (const auto& [key, loop] : byKey)
            if (loop != first && loop != last)
                dropped.push_back(loop);
        for (Facetta::PolyLoopI* loop : dropped)
            delete loop;
        loops.clear();
        loops.push_back(first);
        if (last != first)
            loops.push_back(last);
    }

    Point3 lidNormal(const std::vector<EdgeEntry>& list) const
    {
        Point3 sum(0.0, 0.0, 0.0);
        for (const EdgeEntry& e : list)
            sum = sum + m_normal.at(e.face);
        return unitOrAsIs(sum);
    }

    void growLid(const std::vector<EdgeEntry>& list, const Point3& lid, std::set<std::int32_t>& lidFaces) const
    {
        std::set<std::int32_t> open;
        std::vector<Point3> normals;
        for (const EdgeEntry& e : list) {
            open.insert(e.face);
            normals.push_back(m_normal.at(e.face));
        }
        const Moments moments = decompose(normals);
        if (moments.ok && m_trace)
            logger().printLine(eLogLevelDetail3, L"EigenValues of lidNorm= %g %g %g", moments.values[0],
                               moments.values[1], moments.values[2]);
        const bool spread = moments.ok && moments.values[2] > 0.0 && moments.values[1] / moments.values[2] >= kSpreadRatio;
        std::vector<std::int32_t> ids, adjacent;
        while (!open.empty()) {
            const std::int32_t f = *open.begin();
            open.erase(open.begin());
            const Point3& n = m_normal.at(f);
            if (!spread && n.dot(lid) < kCos30)
                continue;
            lidFaces.insert(f);
            if (m_mesh.getVerticesOfFace(f, ids, true) != 0)
                ids.clear();
            for (std::size_t k = 0; k < ids.size(); ++k) {
                m_mesh.getAdjacentFacesOfEdge(ids[k], ids[(k + 1) % ids.size()], adjacent);
                for (std::int32_t g : adjacent) {
                    if (g == f || lidFaces.count(g) != 0)
                        continue;
                    const auto it = m_normal.find(g);
                    if (it == m_normal.end())
                        continue;
                    if (!spread || it->second.dot(n) >= kCos30)
                        open.insert(g);
                }
            }
        }
    }

    TvApiReturn wall()
    {
        const std::size_t lids = std::min<std::size_t>(m_lists.size(), 2);
        Point3 lid[2] = {Point3(0.0, 0.0, 0.0), Point3(0.0, 0.0, 0.0)};
        for (std::size_t k = 0; k < lids; ++k)
            lid[k] = lidNormal(m_lists[k]);
        std::set<std::int32_t> lidFaces;
        for (std::size_t k = 0; k < lids; ++k)
            growLid(m_lists[k], lid[k], lidFaces);

        std::vector<std::int32_t> wallFaces = m_region.mFaceIds;
        std::sort(wallFaces.begin(), wallFaces.end());
        wallFaces.erase(std::remove_if(wallFaces.begin(), wallFaces.end(),
                                       [&](std::int32_t f) {
                                           const auto it = m_normal.find(f);
                                           if (lidFaces.count(f) != 0 || it == m_normal.end())
                                               return true;
                                           return it->second.dot(lid[0]) >= kCos30 ||
                                                  (m_lists.size() >= 2 && it->second.dot(lid[1]) >= kCos30);
                                       }),
                        wallFaces.end());
        if (m_trace)
            logger().printLine(eLogLevelDetail2, L"region %d, lid %d, wall %d faces",
                               static_cast<int>(m_region.mFaceIds.size()), static_cast<int>(lidFaces.size()),
                               static_cast<int>(wallFaces.size()));

        std::vector<Point3> normals;
        for (std::int32_t f : wallFaces)
            normals.push_back(m_normal.at(f));
        const Moments moments = decompose(normals);
        Point3 assumed;
        if (moments.ok) {
            const Eigen::Vector3d e = moments.vectors.col(0);
            assumed = Point3(e[0], e[1], e[2]);
            if (assumed.dot(lid[0]) > 0.0)
                assumed = assumed * -1.0;
        } else {
            assumed = lid[0] * -1.0;
            if (m_lists.size() >= 2)
                assumed = unitOrAsIs(assumed + lid[1]);
        }
        if (m_trace)
            logger().printLine(eLogLevelDetail2, L"assumedAxis= (%g %g %g)", assumed[0], assumed[1], assumed[2]);

        if (wallFaces.empty())
            return -3;
        wallFaces.erase(std::remove_if(wallFaces.begin(), wallFaces.end(),
                                       [&](std::int32_t f) { return std::abs(m_normal.at(f).dot(assumed)) > kCos60; }),
                        wallFaces.end());
        if (wallFaces.empty())
            return -3;
        if (m_trace)
            logger().printLine(eLogLevelDetail2, L"wall2 %d faces", static_cast<int>(wallFaces.size()));

        std::unique_ptr<Vectora::GeoCylinderI> cylinder = Vectora::GeometricFactory::createGeoCylinder();
        if (!cylinder)
            return -50;
        Facetta::SubPolyS wallRegion;
        wallRegion.mMasterSP = m_region.mMasterSP;
        wallRegion.mFaceIds = wallFaces;
        std::pair<double, double> range;
        const TvApiReturn fitted = PolyApproximater::estimateCylinder(wallRegion, *cylinder, range);
        if (fitted == -2)
            return -2;
        if (fitted != 0)
            return -50;

        Point3 axis = cylinder->getAxis();
        if (!(axis.dot(assumed) > 0.0))
            axis = axis * -1.0;
        m_circle.setNormal(axis);
        m_circle.setRadius(cylinder->getRadius());
        Point3 reference;
        if (cylinder->getReferenceDirection(reference))
            m_circle.setReferenceDirection(reference, false);

        const Point3 origin = cylinder->getOrigin();
        std::vector<std::int32_t> vertices;
        Facetta::PolyHedronOperator::getVerticesIncludedInFaces(m_region, vertices);
        double low = std::numeric_limits<double>::max(), high = -std::numeric_limits<double>::max();
        for (std::int32_t v : vertices) {
            Point3 p;
            m_mesh.getCoordinatesOfPoint(v, p);
            const double t = (p - origin).dot(axis);
            low = std::min(low, t);
            high = std::max(high, t);
        }
        if (vertices.empty())
            low = high = 0.0;
        m_depth = high - low;
        m_circle.setCenter(origin + axis * low);
        return 0;
    }

    TvApiReturn rim()
    {
        const auto& loops = m_loops.loops;
        Point3 normal(0.0, 0.0, 0.0);
        if (loops.size() == 1) {
            for (const EdgeEntry& e : m_lists[0]) {
                const Point3& n = m_normal.at(e.face);
                normal = normal + (n.dot(m_direction) > 0.0 ? n : n * -1.0);
            }
        } else {
            Point3 n;
            loops[1]->leastSquarePlane(n, nullptr);
            normal = n.dot(m_direction) > 0.0 ? n : n * -1.0;
        }
        normal = unitOrAsIs(normal);
        m_circle.setNormal(normal);
        if (loops.size() == 1)
            return -2;
        const std::vector<EdgeEntry>& list = m_lists[1];
        for (const EdgeEntry& e : list)
            if (e.faces > 1)
                return -3;

        std::vector<Point3> q;
        loops[1]->getCoordinatesOfVertices(q);
        const std::size_t n = q.size();
        if (n < 3 || list.size() != n)
            return -3;
        std::vector<Point3> side(n);
        for (std::size_t i = 0; i < n; ++i) {
            Point3 s = (q[(i + 1) % n] - q[i]).cross(m_normal.at(list[i].face));
            s = s - normal * s.dot(normal);
            side[i] = unitOrAsIs(s);
        }
        std::vector<Point3> normals(n);
        for (std::size_t i = 0; i < n; ++i)
            normals[i] = unitOrAsIs(side[(i + n - 1) % n] + side[i]);

        std::unique_ptr<Vectora::GeoCylinderI> cylinder = Vectora::GeometricFactory::createGeoCylinder();
        if (!cylinder)
            return -50;
        const int status = Facetta::PointCloudOperator::fitting3DCylinderByLSM(q, normals, *cylinder);
        if (status != 0) {
            if (m_trace)
                logger().printLine(eLogLevelError,
                                   L"PolyApproximater::estimateHole -> PointCloudOperator::fitting3DCylinderByLSM "
                                   L"status= %d",
                                   status);
            return -50;
        }
        m_circle.setCenter(cylinder->getOrigin());
        m_circle.setRadius(cylinder->getRadius());
        Point3 reference;
        if (cylinder->getReferenceDirection(reference))
            m_circle.setReferenceDirection(reference, false);
        return 0;
    }

    const Facetta::SubPolyS& m_region;
    const Facetta::PolyHedronI& m_mesh;
    Point3 m_direction;
    Vectora::GeoCircleI& m_circle;
    double& m_depth;
    bool m_trace;
    std::unordered_map<std::int32_t, Point3> m_normal;
    OwnedLoops m_loops;
    std::unordered_map<Facetta::PolyEdgeS, EdgeEntry, Facetta::PolyEdgeHash> m_edges;
    std::vector<std::vector<EdgeEntry>> m_lists;
};

} // namespace

TvApiReturn PolyApproximater::estimateHole(const Facetta::SubPolyS& region, const Point3& direction, int type,
                                           Vectora::GeoCircleI& circle, double& depth,
                                           std::vector<Facetta::PolyLoopI*>* loops)
{
    const bool trace = logger().isEnabled("TrivanApi::PolyApproximater::estimateHole");
    if (trace)
        logger().printLine(eLogLevelInfo, L"enter PolyApproximater::estimateHole: subPolygon has %d faces, type= %d.",
                           static_cast<int>(region.mFaceIds.size()), type);
    if (loops != nullptr)
        loops->clear();
    if (region.mMasterSP == nullptr || region.mFaceIds.size() < 2 || type < 0 || type > 3)
        return -94;
    depth = 0.0;
    HoleEstimate estimate(region, direction, circle, depth);
    const TvApiReturn status = estimate.run(type, loops);
    if (trace) {
        const Point3& c = circle.getCenter();
        const Point3& n = circle.getNormal();
        logger().printLine(eLogLevelInfo,
                           L"exit PolyApproximater::estimateHole: status= %d, center(%g %g %g), axis(%g %g %g), rad %g, "
                           L"depth %g",
                           status, c[0], c[1], c[2], n[0], n[1], n[2], circle.getRadius(), depth);
    }
    return status;
}

} // namespace TrivanApi
