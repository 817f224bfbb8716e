#include "measure/PointExtrapolator.h"

#include "mesh/TraceScope.h"

#include <facetta/BVHConeTracerI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubCloudS.h>
#include <facetta/VolumeResultS.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Facetta {

namespace {

using Point3 = PointExtrapolator::Point3;

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kNearest = 1e-14;
// Full opening of the blocking cone: 15 degrees on either side of the direction.
constexpr double kConeAngle = 0.5235987755982988;
constexpr int kLeafSize = 10;
constexpr int kWindow = 5;
constexpr int kSmoothingPasses = 30;
constexpr int kNoDistances = -20;
constexpr int kNoLoop = -14;

Point3 cross(const Point3& a, const Point3& b) {
    return Point3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Point3& a) { return std::sqrt(dot(a, a)); }

} // namespace

void PointExtrapolator::setLoop(PolyLoopI* loop, PolyHedronI* mesh) {
    m_loop = loop;
    m_mesh = mesh;
}

bool PointExtrapolator::setDistance(double distance) {
    m_distances.assign(1, distance);
    return true;
}

bool PointExtrapolator::setDistances(const std::vector<double>& distances) {
    m_distances = distances;
    return true;
}

int PointExtrapolator::loopVertices(PolyLoopI& loop, PolyHedronI& mesh, std::vector<std::int32_t>& ids,
                                    std::vector<Point3>& points) {
    ids.clear();
    if (!loop.getVertexIds(ids) || ids.empty()) return ePolyStepFailed;
    points.resize(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int status = mesh.getCoordinatesOfPoint(ids[i], points[i]);
        if (status < 0) return status;
    }
    return ePolySuccess;
}

int PointExtrapolator::extrapolate(std::vector<Point3>& points) {
    TraceScope trace("Facetta::PointExtrapolator::extrapolate", TraceScope::EnterExit);
    trace.enter(L"distances= %d", static_cast<int>(m_distances.size()));
    if (m_distances.empty()) return trace.result(kNoDistances);
    // A NaN has no place in the ascending order.
    for (const double d : m_distances)
        if (std::isnan(d)) return trace.result(kNoDistances);
    std::sort(m_distances.begin(), m_distances.end());
    const double nearest = m_distances.front();
    if (!m_loop || !m_mesh) return trace.result(kNoLoop);

    std::vector<std::int32_t> ids;
    std::vector<Point3> at;
    int status = loopVertices(*m_loop, *m_mesh, ids, at);
    if (status < 0) {
        trace.failure(L"PointExtrapolator::extrapolate->getVertexIds. status= %d", status);
        return status;
    }
    std::vector<bool> free;
    std::vector<Point3> directions;
    status = computeDirections(ids, at, *m_mesh, nearest, free, directions);
    if (status >= 0) status = smoothDirections(at, free, nearest, directions);
    if (status < 0) {
        trace.failure(L"PointExtrapolator::extrapolate->smoothDirections. status= %d", status);
        return status;
    }

    points.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!free[i]) continue;
        for (const double d : m_distances) points.push_back(at[i] + d * directions[i]);
    }
    trace.info(L"points= %d", static_cast<int>(points.size()));
    trace.exit(L"status= %d", 0);
    return ePolySuccess;
}

int PointExtrapolator::getDirections(PolyLoopI* loop, PolyHedronI* mesh, double distance, std::vector<bool>& free,
                                     std::vector<Point3>& directions) {
    if (!loop || !mesh) return kNoLoop;
    std::vector<std::int32_t> ids;
    std::vector<Point3> at;
    const int status = loopVertices(*loop, *mesh, ids, at);
    if (status < 0) return status;
    computeDirections(ids, at, *mesh, distance, free, directions);
    return smoothDirections(at, free, distance, directions);
}

int PointExtrapolator::computeDirections(const std::vector<std::int32_t>& ids, const std::vector<Point3>& points,
                                         PolyHedronI& mesh, double distance, std::vector<bool>& free,
                                         std::vector<Point3>& directions) {
    const std::size_t n = ids.size();
    free.assign(n, false);
    directions.assign(n, Point3());

    SubCloudS loopCloud;
    loopCloud.mPointIds = ids;
    loopCloud.mCloudP = mesh.getPointCloudI();
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(loopCloud));
    std::unique_ptr<BVHConeTracerI> tracer(BVHFactory::createBVHConeTracer());
    // Without a tree or a usable range every vertex stays blocked.
    if (!tree || !tracer || tree->create(kLeafSize, INT_MAX, 1) < 0) return ePolySuccess;
    tracer->setRangeEnabled(true);
    if (!tracer->setRange(kNearest, distance)) return ePolySuccess;
    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);

    std::vector<Point3> normals(n);
    for (std::size_t i = 0; i < n; ++i)
        if (mesh.getNormalOfVertex(ids[i], 1, normals[i]) != 0) normals[i] = Point3();

    // Edge i runs from position i to i + 1; inward[i] points from its middle
    // into its one face, zero when it has none or several.
    const std::size_t edgeCount = n > 0 ? n - 1 : 0;
    std::vector<Point3> edges(edgeCount), inward(edgeCount);
    std::vector<std::int32_t> faces;
    for (std::size_t i = 0; i < edgeCount; ++i) {
        edges[i] = points[i + 1] - points[i];
        Point3 centre;
        if (mesh.getAdjacentFacesOfEdge(ids[i], ids[i + 1], faces) >= 0 && faces.size() == 1 &&
            mesh.getGravityPointOfFace(faces.front(), centre) >= 0)
            inward[i] = centre - 0.5 * (points[i] + points[i + 1]);
    }

    for (std::size_t i = 0; i < n; ++i) {
        Point3 a, b;
        if (i > 0) {
            a = cross(edges[i - 1], normals[i]);
            if (dot(a, inward[i - 1]) > 0.0) a = -a;
        }
        if (i + 1 < n) {
            b = cross(edges[i], normals[i]);
            if (dot(b, inward[i]) > 0.0) b = -b;
        }
        const double la = norm(a), lb = norm(b);
        Point3 direction = la == 0.0 ? b : (lb == 0.0 ? a : a * lb + b * la);
        const double length = norm(direction);
        // A vanishing direction ends the search: the rest stay blocked.
        if (!(length >= kEpsilon)) break;
        direction /= length;
        if (!tracer->setCone(points[i].data(), direction.data(), kConeAngle, true)) break;
        hits.clear();
        if (tree->search(tracer.get()) < 0) break;
        if (hits.empty()) {
            directions[i] = direction;
            free[i] = true;
        }
    }
    return ePolySuccess;
}

int PointExtrapolator::smoothDirections(const std::vector<Point3>& points, const std::vector<bool>& free,
                                        double distance, std::vector<Point3>& directions) {
    const std::size_t n = points.size();
    std::vector<std::size_t> freePositions;
    for (std::size_t i = 0; i < n; ++i)
        if (free[i]) freePositions.push_back(i);
    if (freePositions.size() < static_cast<std::size_t>(kWindow)) return ePolyStepFailed;

    // The window of start i: the first five free positions from i on, wrapping.
    std::vector<std::size_t> windows;
    windows.reserve(n * kWindow);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = std::lower_bound(freePositions.begin(), freePositions.end(), i) - freePositions.begin();
        for (int w = 0; w < kWindow; ++w, ++k) windows.push_back(freePositions[k % freePositions.size()]);
    }

    std::vector<Point3> targets(n);
    for (const std::size_t j : freePositions) targets[j] = points[j] + distance * directions[j];
    std::vector<Point3> votes(n);
    std::vector<int> voteCount(n);
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        std::fill(votes.begin(), votes.end(), Point3());
        std::fill(voteCount.begin(), voteCount.end(), 0);
        for (std::size_t start = 0; start < windows.size(); start += kWindow) {
            Point3 meanTarget, meanPoint;
            for (int w = 0; w < kWindow; ++w) {
                meanTarget += targets[windows[start + w]];
                meanPoint += points[windows[start + w]];
            }
            const Point3 shift = (meanTarget - meanPoint) / double(kWindow);
            for (int w = 0; w < kWindow; ++w) {
                const std::size_t j = windows[start + w];
                votes[j] += shift + points[j];
                ++voteCount[j];
            }
        }
        for (std::size_t j = 0; j < n; ++j)
            if (voteCount[j] > 0) targets[j] = votes[j] / double(voteCount[j]);
    }

    for (const std::size_t j : freePositions) {
        Point3 direction = targets[j] - points[j];
        const double length = norm(direction);
        if (length >= kEpsilon) direction /= length;
        directions[j] = direction;
    }
    return ePolySuccess;
}

} // namespace Facetta
