// Nearest points on clouds, meshes, face sets, shells, loops and edges
// (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointI.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr int kLeafSize = 10;
constexpr int kDepthLimit = 2147483647;
constexpr int kBuildOption = 1;

bool limited(double distanceLimit) { return distanceLimit > 0.0 && distanceLimit != DBL_MAX; }

// The tree of the query: the caller's, or one built here and released with
// the holder.
template <class Tree>
struct TreeHolder {
    Tree* tree = nullptr;
    std::unique_ptr<Tree> owned;
};

// Runs the nearest tracer over a face or point tree and writes the nearest
// hit (ids count 1 or 2). search(tracer) gives the tree's status.
template <class Search>
int traceNearest(const double* point, ResultPointI& result, double distanceLimit, int idCount, Search search) {
    std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
    if (!tracer) return -10;
    if (limited(distanceLimit)) {
        tracer->setMaxDistanceEnabled(true);
        if (!tracer->setMaxDistance(distanceLimit)) return -1;
    } else {
        tracer->setMaxDistanceEnabled(false);
    }
    std::vector<NearestResultS> hits;
    tracer->setResultContainer(&hits);
    tracer->setPositionMode(2);
    tracer->setQueryPoint(point);
    const int status = search(tracer.get());
    if (status < 0) return status;
    if (hits.empty()) return -2;
    const NearestResultS& hit = hits.front();
    const int ids[2] = {hit.id1, hit.id2};
    result.setStatus(status);
    result.setPoint(hit.point);
    if (!result.setInformation(hit.kind, idCount, ids)) return -9;
    result.setDistance(hit.distance);
    return status;
}

int nearestOnFaces(const double* point, const SubPolyS* subPoly, const PolyHedronI* mesh, ResultPointI& result,
                   double distanceLimit, BVHFaceI* tree) {
    std::unique_ptr<BVHFaceI> owned;
    if (!tree) {
        // The factories take the mesh for writing; a face tree only reads it.
        owned.reset(subPoly ? BVHFactory::createBVHFace(*subPoly)
                            : BVHFactory::createBVHFace(const_cast<PolyHedronI*>(mesh)));
        if (!owned) return -10;
        const int status = owned->create(kLeafSize, kDepthLimit, kBuildOption);
        if (status < 0) return status;
        tree = owned.get();
    }
    return traceNearest(point, result, distanceLimit, 2,
                        [&](BVHNearestTracerI* tracer) { return tree->search(tracer, nullptr); });
}

// Nearest point of the triangle (unit normal n) to p when it beats the best
// squared distance: kind 2 inside, else 1 on an edge or 0 at a corner with
// the corner positions.
bool nearestOnTriangle(const Point3& p, const Point3* v, const Point3& n, double& best, Point3& bestPoint,
                       int& bestKind, int* positions) {
    const double s = (p - v[0]).dot(n);
    if (s * s > best) return false;
    const Point3 foot = p - n * s;
    bool positive[3];
    for (int i = 0; i < 3; ++i) {
        const Point3 e = v[(i + 1) % 3] - v[i];
        positive[i] = e.cross(foot - v[i]).dot(n) > 0.0;
    }
    if (positive[0] == positive[1] && positive[1] == positive[2]) {
        best = s * s;
        bestPoint = foot;
        bestKind = 2;
        return true;
    }
    bool improved = false;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const Point3 e = v[j] - v[i];
        const double w = e.squaredLength();
        const double u = e.dot(foot - v[i]);
        Point3 candidate;
        int kind = 0, a = i, b = -1;
        if (w < 1e-8 || u < 1e-8) {
            candidate = v[i];
        } else if (w < u) {
            candidate = v[j];
            a = j;
        } else {
            candidate = v[i] + e * (u / w);
            kind = 1;
            b = j;
        }
        const double d2 = p.squaredDistance(candidate);
        if (d2 < best) {
            best = d2;
            bestPoint = candidate;
            bestKind = kind;
            positions[0] = a;
            positions[1] = b;
            improved = true;
        }
    }
    return improved;
}

} // namespace

int PolyHedronOperator::getNearestPnt(const double* point, const PointCloudI& cloud, const double*,
                                      ResultPointI& result, double distanceLimit, BVHPointI* tree) {
    result.clear();
    if (!point) return -1;
    if (cloud.getNumberOfEffectivePoints() == 0) return 1;
    std::unique_ptr<BVHPointI> owned;
    if (!tree) {
        // The factory takes the cloud for writing; a point tree only reads it.
        owned.reset(BVHFactory::createBVHPoint(const_cast<PointCloudI*>(&cloud)));
        if (!owned) return -10;
        const int status = owned->create(kLeafSize, kDepthLimit, kBuildOption);
        if (status < 0) return status;
        tree = owned.get();
    }
    return traceNearest(point, result, distanceLimit, 1,
                        [&](BVHNearestTracerI* tracer) { return tree->search(tracer); });
}

int PolyHedronOperator::getNearestPnt(const double* point, const PolyHedronI& mesh, const double*,
                                      ResultPointI& result, double distanceLimit, BVHFaceI* tree) {
    result.clear();
    if (!point) return -1;
    if (mesh.getNumberOfFaces() == 0) return 1;
    return nearestOnFaces(point, nullptr, &mesh, result, distanceLimit, tree);
}

int PolyHedronOperator::getNearestPnt(const double* point, const SubPolyS& subPoly, const double*,
                                      ResultPointI& result, double distanceLimit, BVHFaceI* tree) {
    result.clear();
    if (!point) return -1;
    if (subPoly.mFaceIds.empty()) return 1;
    if (!subPoly.mMasterSP) return -1;
    return nearestOnFaces(point, &subPoly, nullptr, result, distanceLimit, tree);
}

int PolyHedronOperator::getNearestPnt(const double* point, const PolyShellI& shell, const double* unused,
                                      ResultPointI& result, double distanceLimit, BVHFaceI* tree) {
    SubPolyS subPoly;
    subPoly.mMasterSP = shell.referPolyHedron();
    if (!subPoly.mMasterSP) {
        result.clear();
        return -1;
    }
    shell.getAllFace(subPoly.mFaceIds);
    return getNearestPnt(point, subPoly, unused, result, distanceLimit, tree);
}

int PolyHedronOperator::getNearestPnt(const double* point, const PolyHedronI& mesh, std::int32_t startVertexId,
                                      int rings, const double* tolerances, ResultPointI& result,
                                      double distanceLimit) {
    if (!point || !tolerances || !(tolerances[0] >= 0.0) || !(tolerances[1] >= 0.0) || rings < 1) return -1;
    const PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud || !cloud->isEffectivePoint(startVertexId)) return -1;
    double best = limited(distanceLimit) ? distanceLimit * distanceLimit : std::numeric_limits<double>::infinity();
    int bestKind = -1;
    std::int32_t bestIds[2] = {-1, -1};
    Point3 bestPoint;

    std::vector<std::int32_t> seeds, candidates;
    if (mesh.getAdjacentFacesOfVertex(startVertexId, seeds) < 0) return -9;
    if (getNeighborFacesOfFaces(rings - 1, seeds, &mesh, candidates) != 0) return -9;
    const Point3 p(point);
    for (std::int32_t f : candidates) {
        PolygonFaceS face;
        if (mesh.getPolygonFace(f, face) != 0) continue;
        Point3 v[3];
        bool readable = true;
        for (int i = 0; i < 3 && readable; ++i) readable = mesh.getCoordinatesOfPoint(face[i], v[i]) == 0;
        Point3 n;
        if (!readable || mesh.getNormalOfFace(f, n, nullptr) != 0) continue;
        int kind = -1, positions[2] = {-1, -1};
        Point3 found;
        if (!nearestOnTriangle(p, v, n, best, found, kind, positions)) continue;
        bestPoint = found;
        bestKind = kind;
        if (kind == 2) {
            bestIds[0] = f;
            bestIds[1] = -1;
        } else {
            bestIds[0] = face[positions[0]];
            bestIds[1] = kind == 1 ? face[positions[1]] : -1;
        }
    }
    if (bestKind < 0) return -2;
    result.setStatus(0);
    result.setPoint(bestPoint);
    if (!result.setInformation(bestKind, bestKind == 1 ? 2 : 1, bestIds)) return -9;
    result.setDistance(std::sqrt(best));
    return 0;
}

int PolyHedronOperator::getNearestPnt(const double* point, const PolyHedronI& mesh, const PolyEdgeS& edge,
                                      ResultPointI& result) {
    result.clear();
    if (!point) return -1;
    const std::int32_t first = edge[0], second = edge[1];
    Point3 v0, v1;
    int status = mesh.getCoordinatesOfPoint(first, v0);
    if (status != 0) return status;
    status = mesh.getCoordinatesOfPoint(second, v1);
    if (status != 0) return status;
    const Point3 chord = v1 - v0;
    const double length = chord.length();
    if (length < 0x1p-52) return -9;
    const Point3 d = chord / length;
    const Point3 p(point);
    Point3 foot;
    double distance = 0.0, t = 0.0;
    if (Numerix::MathematicalOperator::getNearestPntOfLine(v0, d, p, foot, &distance, &t) != 0) return -9;
    int kind = 1;
    int ids[2] = {first, second};
    double parameter = t / length;
    if (t < 0.0) {
        kind = 0;
        ids[1] = 0;
        parameter = 0.0;
        foot = v0;
        distance = p.distance(v0);
    } else if (t > length) {
        kind = 0;
        ids[0] = second;
        ids[1] = 0;
        parameter = 1.0;
        foot = v1;
        distance = p.distance(v1);
    }
    result.setDistance(distance);
    result.setParameter(parameter);
    result.setPoint(foot);
    if (!result.setInformation(kind, 2, ids)) return -9;
    return 0;
}

int PolyHedronOperator::getNearestPnt(const double* point, const PolyLoopI& loop, ResultPointI& result) {
    const PolyHedronI* mesh = loop.getPolyHedronI();
    if (!mesh || !point) return -1;
    std::vector<std::int32_t> ids;
    // A loop without vertices has no point to offer.
    if (!loop.getVertexIds(ids) || ids.empty()) return -1;
    ids.push_back(ids.front());
    double best = DBL_MAX, bestParameter = 0.0;
    Point3 bestPoint;
    int bestInfo[4] = {-1, -1, -1, -1};
    int bestKind = -1;
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        const int status = getNearestPnt(point, *mesh, PolyEdgeS(ids[i], ids[i + 1]), result);
        if (status != 0) return status;
        double distance = 0.0;
        if (!result.readDistance(distance)) return -9;
        if (!(distance < best)) continue;
        int kind = -1, found[2] = {-1, -1};
        if (!result.readParameter(bestParameter) || !result.getPoint(bestPoint) || !result.getResult(kind, 2, found))
            return -9;
        best = distance;
        const int position = static_cast<int>(i);
        if (kind == 0) {
            bestKind = 3;
            bestInfo[0] = found[0];
            bestInfo[1] = found[0] == ids[i] ? position : position + 1;
            bestInfo[2] = bestInfo[3] = 0;
        } else {
            bestKind = 4;
            bestInfo[0] = found[0];
            bestInfo[1] = found[1];
            bestInfo[2] = position;
            bestInfo[3] = position + 1;
        }
    }
    result.setDistance(best);
    result.setParameter(bestParameter);
    result.setPoint(bestPoint);
    if (!result.setInformation(bestKind, 4, bestInfo)) return -9;
    return 0;
}

int PolyHedronOperator::getNeighborFacesOfFaces(int rings, const std::vector<std::int32_t>& seedFaceIds,
                                                const PolyHedronI* mesh, std::vector<std::int32_t>& faceIds) {
    faceIds.clear();
    if (!mesh) return -1;
    faceIds = seedFaceIds;
    std::unordered_set<std::int32_t> listed(seedFaceIds.begin(), seedFaceIds.end());
    // Faces of earlier rings have all their neighbours listed already, so
    // each ring only looks around the faces the previous one added.
    std::vector<std::int32_t> working = seedFaceIds, neighbours, added;
    for (int ring = 0; ring < rings && !working.empty(); ++ring) {
        added.clear();
        for (std::int32_t f : working) {
            if (mesh->getNeighborFacesOfFace(f, neighbours) < 0) return -9;
            for (std::int32_t g : neighbours)
                if (listed.insert(g).second) {
                    faceIds.push_back(g);
                    added.push_back(g);
                }
        }
        working.swap(added);
    }
    return 0;
}

} // namespace Facetta
