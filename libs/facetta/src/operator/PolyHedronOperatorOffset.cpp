// Offset copy of a mesh along its vertex normals, with optional smoothing of
// the normals away from sharp edges and optional correction and repair of the
// copy (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"
#include "operator/OffsetSteps.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/ResultOffsetI.h>

#include <numerix/ResultPointI.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr int kSmoothingPasses = 5;
constexpr double kSmallestSum = 2.220446049250313e-16;
constexpr int kSearchRings = 3;
constexpr double kSearchReach = 1.1;

struct ResultPointDeleter {
    void operator()(ResultPointI* result) const { deleteResultPoint(result); }
};

} // namespace

void collectSharpEdgeVertices(const PolyHedronI& mesh, double angleDegrees, std::set<std::int32_t>& sharpVertices) {
    std::vector<Point3> faceNormals;
    std::set<PolyEdgeS> edges;
    if (mesh.getNormalOfFaces(faceNormals, nullptr) != 0 || mesh.getEdges(edges) != 0) return;
    const double limit = std::cos(angleDegrees * std::numbers::pi / 180.0);
    auto unitNormal = [&](std::int32_t f, Point3& n) {
        if (f < 0 || static_cast<std::size_t>(f) >= faceNormals.size()) return false;
        n = faceNormals[static_cast<std::size_t>(f)];
        const double length = n.length();
        if (length > 0.0) n /= length;
        return true;
    };
    std::vector<std::int32_t> faces;
    for (const PolyEdgeS& edge : edges) {
        if (mesh.getAdjacentFacesOfEdge(edge, faces) != 0 || faces.size() != 2) continue;
        Point3 a, b;
        if (!unitNormal(faces[0], a) || !unitNormal(faces[1], b)) continue;
        if (a.dot(b) < limit) {
            sharpVertices.insert(edge[0]);
            sharpVertices.insert(edge[1]);
        }
    }
}

void smoothOffsetNormals(const PolyHedronI& mesh, const std::set<std::int32_t>& keptVertices,
                         std::vector<Point3>& normals) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return;
    // The rings do not change between passes: gather them once.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> rings;
    std::vector<std::int32_t> ring;
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        if (keptVertices.count(v) != 0 || static_cast<std::size_t>(v) >= normals.size()) continue;
        if (mesh.getAdjacentVerticesOfVertex(v, ring) != 0 || ring.empty()) continue;
        bool inRange = true;
        for (std::int32_t w : ring) inRange = inRange && w >= 0 && static_cast<std::size_t>(w) < normals.size();
        if (inRange) rings.emplace_back(v, ring);
    }
    std::vector<Point3> sums(rings.size());
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        for (std::size_t i = 0; i < rings.size(); ++i) {
            Point3 s(0.0, 0.0, 0.0);
            for (std::int32_t w : rings[i].second) s += normals[static_cast<std::size_t>(w)];
            sums[i] = s;
        }
        for (std::size_t i = 0; i < rings.size(); ++i) {
            const double length = sums[i].length();
            if (length >= kSmallestSum) normals[static_cast<std::size_t>(rings[i].first)] = sums[i] / length;
        }
    }
}

int correctOffsetDistances(PolyHedronI& copy, const PolyHedronI& source, double distance,
                           const double* tolerances) {
    PointCloudI* cloud = copy.getPointCloudI();
    if (!cloud || !tolerances) return -9;
    std::unique_ptr<ResultPointI, ResultPointDeleter> scratch(createResultPoint());
    if (!scratch) return -9;
    const double reach = std::fabs(distance);
    const double tolerance = tolerances[0];
    std::vector<std::int32_t> neighbours;
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        Point3 p;
        if (cloud->getCoordinatesOfPoint(v, p.data(), true) != 0) return -9;
        scratch->clear();
        const int found = PolyHedronOperator::getNearestPnt(p.data(), source, v, kSearchRings, tolerances, *scratch,
                                                            kSearchReach * reach);
        if (found == -2) {
            // Nothing of the source near it: follow the neighbours instead.
            if (copy.getAdjacentVerticesOfVertex(v, neighbours) != 0 || neighbours.empty()) continue;
            Point3 mean(0.0, 0.0, 0.0);
            for (std::int32_t w : neighbours) {
                Point3 q;
                if (cloud->getCoordinatesOfPoint(w, q.data(), true) != 0) return -9;
                mean += q;
            }
            mean /= static_cast<double>(neighbours.size());
            if (cloud->setCoordinatesOfPoint(v, mean, true) != 0) return -9;
            continue;
        }
        if (found != 0) continue;
        Point3 foot;
        double d = 0.0;
        if (!scratch->getPoint(foot) || !scratch->readDistance(d)) return -9;
        // A vertex lying on the source has no side to be pushed to.
        if (!(d > 0.0) || std::fabs(d) < tolerance || std::fabs(d - reach) < tolerance) continue;
        if (cloud->setCoordinatesOfPoint(v, foot + (p - foot) * (reach / d), true) != 0) return -9;
    }
    return 0;
}

int detectBadOffsetVertices(const PolyHedronI& copy, const PolyHedronI& source, double distance, double tolerance,
                            std::set<std::int32_t>& badVertices) {
    const PointCloudI* cloud = copy.getPointCloudI();
    if (!cloud || !source.getPointCloudI()) return -9;
    // The factory takes the cloud for writing; a point tree only reads it.
    std::unique_ptr<BVHPointI> tree(
        BVHFactory::createBVHPoint(const_cast<PointCloudI*>(source.getPointCloudI())));
    if (!tree) return -10;
    if (tree->create(10, 2147483647, 1) < 0) return -9;
    std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
    if (!tracer) return -10;
    const double reach = std::fabs(distance);
    tracer->setMaxDistanceEnabled(true);
    if (!tracer->setMaxDistance(kSearchReach * reach)) return -9;
    std::vector<NearestResultS> hits;
    tracer->setResultContainer(&hits);
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        Point3 p;
        if (cloud->getCoordinatesOfPoint(v, p.data(), true) != 0) return -9;
        tracer->setQueryPoint(p);
        hits.clear();
        // A failed search would leave the vertex judged on nothing.
        if (tree->search(tracer.get()) < 0) return -9;
        if (hits.empty() || hits.front().distance + tolerance <= reach) badVertices.insert(v);
    }
    return 0;
}

int checkOffsetCollapse(const PolyHedronI& mesh, double tolerance) {
    std::int32_t first = -1;
    // Without a face there is no point to collapse onto.
    if (mesh.getNextFace(first) != 0) return -9;
    std::vector<std::int32_t> ids;
    if (mesh.getVerticesOfFace(first, ids, true) != 0 || ids.empty()) return -9;
    Point3 reference;
    if (mesh.getCoordinatesOfPoint(ids.front(), reference) != 0) return -9;
    const double limit = tolerance * tolerance;
    for (std::int32_t f = first; f >= 0; ) {
        if (mesh.getVerticesOfFace(f, ids, true) != 0) return -9;
        for (std::int32_t v : ids) {
            Point3 p;
            if (mesh.getCoordinatesOfPoint(v, p) != 0) return -9;
            if (p.squaredDistance(reference) > limit) return 0;
        }
        if (mesh.getNextFace(f) != 0) break;
    }
    return 2;
}

namespace {

// Steps 2 to 7 of the offset; the copy is left in the holder by the caller.
int makeOffsetCopy(const PolyHedronI& mesh, double distance, const double* tolerances, bool smooth,
                   double sharpAngle, bool repair, std::unique_ptr<PolyHedronI>& copy, const TraceScope& trace) {
    // Without a face there is nothing to offset, and no copy to judge.
    std::int32_t anyFace = -1;
    if (mesh.getNextFace(anyFace) != 0) {
        trace.failure(L"the mesh has no face");
        return -9;
    }
    std::vector<Point3> vectors;
    if (mesh.getNormalOfVertices(0, vectors) != 0) {
        trace.failure(L"vertex normals cannot be computed");
        return -9;
    }
    if (smooth) {
        std::set<std::int32_t> sharp;
        collectSharpEdgeVertices(mesh, sharpAngle, sharp);
        std::set<std::int32_t> widened = sharp;
        std::vector<std::int32_t> ring;
        for (std::int32_t v : sharp)
            if (mesh.getAdjacentVerticesOfVertex(v, ring) == 0) widened.insert(ring.begin(), ring.end());
        smoothOffsetNormals(mesh, widened, vectors);
    }
    for (Point3& n : vectors) n *= distance;

    copy.reset(PolyHedronFactory::createPolyHedron(mesh, true));
    if (!copy || !copy->getPointCloudI()) {
        trace.failure(L"the mesh cannot be copied");
        return -9;
    }
    PointCloudI* cloud = copy->getPointCloudI();
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        if (static_cast<std::size_t>(v) >= vectors.size() ||
            cloud->movePoint(vectors[static_cast<std::size_t>(v)].data(), v) != 0) {
            trace.failure(L"vertex %d cannot be moved", v);
            return -9;
        }
    }

    // A copy that was not moved lies on its source: there is nothing to
    // correct, and no vertex is within 1.1 times a zero distance of anything.
    if (repair && distance != 0.0) {
        if (correctOffsetDistances(*copy, mesh, distance, tolerances) != 0) {
            trace.failure(L"distance correction failed");
            return -9;
        }
        std::set<std::int32_t> bad;
        if (detectBadOffsetVertices(*copy, mesh, distance, tolerances[0], bad) != 0) {
            trace.failure(L"bad vertex detection failed");
            return -9;
        }
        trace.line(eLogLevelInfo, L"bad vertices: %d of %d", static_cast<int>(bad.size()),
                   cloud->getNumberOfEffectivePoints());
        if (static_cast<int>(bad.size()) >= cloud->getNumberOfEffectivePoints()) return 1;
        if (!bad.empty() && repairOffsetMesh(*copy, bad) != 0) {
            trace.failure(L"repair of the bad regions failed");
            return -9;
        }
    }
    const int collapse = checkOffsetCollapse(*copy, tolerances[0]);
    if (collapse < 0) {
        trace.failure(L"the offset mesh has no face to check");
        return -9;
    }
    return collapse;
}

} // namespace

int PolyHedronOperator::offset(ResultOffsetI& result, const PolyHedronI& mesh, double distance,
                               const double* tolerances, bool smooth, double sharpAngle, bool repair) {
    TraceScope trace("Facetta::PolyHedronOperator::offset");
    trace.line(eLogLevelInfo, L"distance= %g, smooth= %d, angle= %g, repair= %d", distance, smooth ? 1 : 0,
               sharpAngle, repair ? 1 : 0);
    std::unique_ptr<PolyHedronI> copy;
    int status = 0;
    if (!tolerances || !(tolerances[0] >= 0.0) || !(tolerances[1] >= 0.0) || !std::isfinite(distance)) {
        trace.failure(L"argument error: tolerance missing or negative, or distance not finite");
        status = -1;
    } else {
        status = makeOffsetCopy(mesh, distance, tolerances, smooth, sharpAngle, repair, copy, trace);
        if (status < 0) copy.reset();
    }
    PolyHedronI* made = copy.release();
    result.setStatus(status);
    result.setPolyHedron(made);
    result.setOffsetValue(distance);
    result.setSourcePolyHedron(const_cast<PolyHedronI*>(&mesh));
    return trace.result(status);
}

} // namespace Facetta
