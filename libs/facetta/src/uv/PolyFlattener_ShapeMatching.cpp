// Shape-matching flattener: clusters, a first layout, relaxations at shrinking
// cluster radii and a last relaxation over per-point neighbourhoods.
#include "uv/PolyFlattener_ShapeMatching.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>

#include <numerix/BVHIntersection2DSegmentTracerT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ValueMaskerIT.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <set>
#include <unordered_map>

namespace Facetta {

namespace {

// Clusters of about one radius with their adjacency, refined over the
// iteration count the flattener works with.
int makeClusters(double radius, const std::vector<Numerix::PointT<double, 3>>& points,
                 const std::vector<std::vector<int>>& neighbours, const std::vector<int>* ids,
                 PointClusterGraphS& clusters) {
    PolyPointClusterMeshGenerator generator;
    generator.setInput(&points, &neighbours, ids);
    generator.setFlatteningIterations();
    if (!generator.setClusterRadius(radius)) return ePolyStepFailed;
    return generator.execute(clusters);
}

} // namespace


namespace {

constexpr const wchar_t* kExecuteKey = L"Facetta::PolyFlattener_ShapeMatching::execute";
constexpr const wchar_t* kRadiusKey = L"Facetta::PolyFlattener_ShapeMatching::getInitialClusterGroupRadius";
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

} // namespace

std::unique_ptr<PolyFlattenerI> PolyFlattenerI::create() {
    try {
        return std::make_unique<PolyFlattener_ShapeMatching>();
    } catch (...) {
        return nullptr;
    }
}

bool PolyFlattener_ShapeMatching::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

bool PolyFlattener_ShapeMatching::setMaxIteration(int count) {
    if (count <= 0) return false;
    m_maxIteration = count;
    return true;
}

int PolyFlattener_ShapeMatching::getInitialClusterGroupRadius(const std::vector<Point3>& points, double& radius) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kRadiusKey);
    const std::size_t n = points.size();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", kRadiusKey);
        logger.printLine(eLogLevelInfo, L"number_of_point:%d", static_cast<int>(n));
    }
    const std::size_t step = n <= 1000 ? 1 : n / 1000;
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    std::size_t sampled = 0;
    for (std::size_t k = 0; k < n; k += step, ++sampled)
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], points[k][a]), hi[a] = std::max(hi[a], points[k][a]);
    int status = ePolyDegenerate;
    if (sampled > 2) {
        double w[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        if (2.0 * (w[2] * w[1] + w[1] * w[0] + w[2] * w[0]) > 6e-28) {
            std::sort(w, w + 3);
            radius = w[1] / 3.0;
            status = 0;
            if (trace) {
                logger.printLine(eLogLevelInfo, L"AABB_width:%.4f,%.4f,%.4f", w[0], w[1], w[2]);
                logger.printLine(eLogLevelInfo, L"cluster_radius:%.4f", radius);
            }
        }
    }
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d", status);
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kRadiusKey);
    }
    return status;
}

int PolyFlattener_ShapeMatching::selectBasisCluster(const std::vector<Point3>& points,
                                                    const PointClusterGraphS& clusters, int& basis) {
    if (clusters.clusters.empty() || points.empty()) return ePolyBadArgument;
    Point3 lo = points.front(), hi = points.front();
    for (const Point3& p : points)
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    const Point3 centre = (lo + hi) * 0.5;
    double best = std::numeric_limits<double>::max();
    for (std::size_t c = 0; c < clusters.clusters.size(); ++c) {
        const double d = (points[static_cast<std::size_t>(clusters.clusters[c].centerIndex)] - centre).squaredLength();
        if (d < best) best = d, basis = static_cast<int>(c);
    }
    return 0;
}

int PolyFlattener_ShapeMatching::run(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                     const std::vector<std::vector<int>>& neighbours, std::vector<Point2>& layout,
                                     const std::vector<int>* ids, bool useGivenLayout, bool stageLines) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kExecuteKey);
    const bool stages = trace && stageLines;
    const auto stage = [&](const wchar_t* text) {
        if (stages) logger.printLine(eLogLevelError, text, static_cast<int>(m_watch.getLapMs(1)));
    };
    const auto fail = [&](int line, const wchar_t* name, int status) {
        if (trace)
            logger.printLine(eLogLevelError, L"line:%d\tfail_function_name:%s\tstatus:%d", line, name, status);
        return status;
    };
    m_iterations.clear();
    if (normals.size() < points.size() || neighbours.size() < points.size()) return ePolyBadArgument;
    if (useGivenLayout && layout.size() < points.size()) return ePolyBadArgument;

    double radius = 0.0;
    if (const int s = getInitialClusterGroupRadius(points, radius); s < 0) return s;
    stage(L"initialize stage finished. time:%d");

    PointClusterGraphS clusters;
    for (int doublings = 0;;) {
        if (!(radius > 0.0)) return fail(__LINE__, L"setClusterRadius", ePolyStepFailed);
        if (const int s = makeClusters(radius, points, neighbours, ids, clusters); s < 0)
            return fail(__LINE__, L"execute", s);
        // No cluster at all cannot be populated: a failure, not a division by 0.
        if (clusters.clusters.empty()) return fail(__LINE__, L"execute", ePolyDegenerate);
        const std::size_t population = points.size() / clusters.clusters.size();
        if (population >= 8) break;
        radius *= 2.0;
        if (!(radius > 0.0)) return fail(__LINE__, L"setClusterRadius", ePolyStepFailed);
        if (++doublings >= 3) break;
    }
    stage(L"generating initial clusters was finished. time:%d");

    int basis = 0;
    if (const int s = selectBasisCluster(points, clusters, basis); s < 0) return fail(__LINE__, L"selectBasisCluster", s);
    if (!useGivenLayout) {
        if (const int s = createMockup(points, normals, clusters, basis, layout); s < 0)
            return fail(__LINE__, L"CreateMockup", s);
        stage(L"generating mockup was finished. time:%d");
    }
    if (const int s = smoothingByShapeMatchingICP(points, normals, clusters, layout, m_tolerance, m_maxIteration); s < 0)
        return fail(__LINE__, L"SmoothingByShapeMatchingICP", s);
    stage(L"initial smoothing was finished. time:%d");

    for (int k = 0; k < 3; ++k) {
        radius /= 2.0;
        if (!(radius > 0.0)) return fail(__LINE__, L"setClusterRadius", ePolyStepFailed);
        if (const int s = makeClusters(radius, points, neighbours, ids, clusters); s < 0)
            return fail(__LINE__, L"execute", s);
        if (stages)
            logger.printLine(eLogLevelError, L"generating %d th clusters was finished. time:%d", k,
                             static_cast<int>(m_watch.getLapMs(1)));
        if (const int s = smoothingByShapeMatchingICP(points, normals, clusters, layout, m_tolerance, m_maxIteration);
            s < 0)
            return fail(__LINE__, L"SmoothingByShapeMatchingICP", s);
        if (stages)
            logger.printLine(eLogLevelError, L"%d th smoothing was finished. time:%d", k,
                             static_cast<int>(m_watch.getLapMs(1)));
    }

    std::vector<std::vector<Point2>> patches;
    int status = generateFlattenedPoints(points, normals, neighbours, patches);
    stage(L"generating flattened points was finished. time:%d");
    if (status >= 0) status = smoothingByShapeMatchingICP(neighbours, patches, layout, m_tolerance, m_maxIteration);
    stage(L"final smoothing was finished. time:%d");
    if (status < 0 && trace)
        logger.printLine(eLogLevelError, L"[line:%d] DeformByShapeMatchingICP() was failed. eStat = %d", __LINE__,
                         status);
    return status;
}

int PolyFlattener_ShapeMatching::execute(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                         const std::vector<std::vector<int>>& neighbours, std::vector<Point2>& layout,
                                         const std::vector<int>* ids, bool useGivenLayout) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kExecuteKey);
    m_watch = Stopwatch();
    m_watch.start();
    m_watch.start();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", kExecuteKey);
        logger.printLine(eLogLevelInfo, L"number_of_point:%d\tnumber_of_normal:%d\tnumber_of_adjacents:%d",
                         static_cast<int>(points.size()), static_cast<int>(normals.size()),
                         static_cast<int>(neighbours.size()));
    }
    const int status = run(points, normals, neighbours, layout, ids, useGivenLayout, true);
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\ttotal_process_time:%d", status,
                         static_cast<int>(m_watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kExecuteKey);
    }
    return status;
}

int PolyFlattener_ShapeMatching::execute(const PolyHedronI& mesh, std::vector<std::int32_t>& vertexIds,
                                         std::vector<Point2>& layout) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kExecuteKey);
    m_watch = Stopwatch();
    m_watch.start();
    m_watch.start();
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kExecuteKey);
    vertexIds.clear();
    layout.clear();
    const int status = [&]() -> int {
        std::vector<std::int32_t> faces;
        if (mesh.getAllIdOfFace(faces) < 0) return ePolyStepFailed;
        std::vector<Point3> points;
        std::unordered_map<std::int32_t, int> local;
        std::vector<std::set<int>> sets;
        for (std::int32_t f : faces) {
            const PolygonFaceS* record = mesh.getPointerOfFace(f);
            if (!record) continue;
            int index[3];
            for (int c = 0; c < 3; ++c) {
                const std::int32_t v = (*record)[c];
                auto [it, fresh] = local.emplace(v, static_cast<int>(points.size()));
                if (fresh) {
                    const double* p = mesh.getPointerOfPoint(v);
                    if (!p) return ePolyStepFailed;
                    points.emplace_back(p);
                    vertexIds.push_back(v);
                    sets.emplace_back();
                }
                index[c] = it->second;
            }
            for (int c = 0; c < 3; ++c)
                for (int d = 0; d < 3; ++d)
                    if (c != d) sets[static_cast<std::size_t>(index[c])].insert(index[d]);
        }
        if (points.empty()) return ePolyStepFailed;
        std::vector<std::vector<int>> neighbours(sets.size());
        for (std::size_t k = 0; k < sets.size(); ++k) neighbours[k].assign(sets[k].begin(), sets[k].end());
        std::vector<Point3> normals(points.size(), Point3(0.0, 0.0, 0.0));
        for (std::size_t k = 0; k < points.size(); ++k) mesh.getNormalOfVertex(vertexIds[k], 1, normals[k]);
        std::vector<int> ids(points.size());
        for (std::size_t k = 0; k < ids.size(); ++k) ids[k] = static_cast<int>(k);
        return run(points, normals, neighbours, layout, &ids, false, false);
    }();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\ttotal_process_time:%d", status,
                         static_cast<int>(m_watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kExecuteKey);
    }
    return status;
}

int PolyFlattener_ShapeMatching::flattenLoop(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                             const std::vector<int>& loop, std::vector<Point2>& layout,
                                             bool useGivenLayout, bool smoothOnce) {
    const std::size_t n = loop.size();
    // The five-point neighbourhoods need at least four loop points.
    if (n < 4 || normals.size() < points.size()) return ePolyBadArgument;
    for (int p : loop)
        if (p < 0 || static_cast<std::size_t>(p) >= points.size()) return ePolyBadArgument;
    std::vector<std::vector<int>> neighbours(points.size());
    const auto at = [&](std::ptrdiff_t i) { return loop[static_cast<std::size_t>((i % static_cast<std::ptrdiff_t>(n) + static_cast<std::ptrdiff_t>(n)) % static_cast<std::ptrdiff_t>(n))]; };
    for (std::size_t i = 0; i < n; ++i) {
        auto& list = neighbours[static_cast<std::size_t>(loop[i])];
        const auto si = static_cast<std::ptrdiff_t>(i);
        list = {at(si - 2), at(si - 1), at(si), at(si + 1), at(si + 2)};
    }
    layout.resize(points.size());

    Point3 centre(0.0, 0.0, 0.0), sum(0.0, 0.0, 0.0);
    for (int p : loop) centre += points[static_cast<std::size_t>(p)], sum += normals[static_cast<std::size_t>(p)];
    centre = centre / static_cast<double>(n);
    if (sum.length() < kEpsilon) return ePolyDegenerate;
    sum = sum / sum.length();
    Point3 x, y;
    if (Numerix::MathematicalOperator::getXYVectorFromZVector(sum, x, y, false) < 0) return ePolyDegenerate;
    const auto project = [&]() {
        for (int p : loop) {
            const Point3 d = points[static_cast<std::size_t>(p)] - centre;
            layout[static_cast<std::size_t>(p)] = Point2(x.dot(d), y.dot(d));
        }
    };
    if (!useGivenLayout) project();

    int status = execute(points, normals, neighbours, layout, &loop, true);
    if (smoothOnce) {
        std::vector<Point2> before(n);
        for (std::size_t i = 0; i < n; ++i) before[i] = layout[static_cast<std::size_t>(loop[i])];
        for (std::size_t i = 0; i < n; ++i) {
            const auto si = static_cast<std::ptrdiff_t>(i);
            const auto prev2 = static_cast<std::size_t>((si - 2 + 2 * static_cast<std::ptrdiff_t>(n)) % static_cast<std::ptrdiff_t>(n));
            const auto prev1 = static_cast<std::size_t>((si - 1 + static_cast<std::ptrdiff_t>(n)) % static_cast<std::ptrdiff_t>(n));
            layout[static_cast<std::size_t>(loop[i])] = before[i] * 0.5 + before[prev2] * 0.25 + before[prev1] * 0.25;
        }
    }
    const int crossing = hasSelfIntersection(loop, layout);
    if (crossing < 0) return ePolyDegenerate;
    if (crossing > 0) {
        project();
        if (hasSelfIntersection(loop, layout) != 0) status = ePolyDegenerate;
    }
    return status;
}

int PolyFlattener_ShapeMatching::hasSelfIntersection(const std::vector<int>& loop, const std::vector<Point2>& layout) {
    const std::size_t n = loop.size();
    if (n < 2) return ePolyDegenerate;
    std::vector<Numerix::SegmentIndexPair> segments;
    for (std::size_t i = 0; i + 1 < n; ++i) segments.emplace_back(loop[i], loop[i + 1]);
    segments.emplace_back(loop[0], loop[n - 1]);
    Numerix::BVHSegmentTreeT<double, 2> tree(&layout, &segments);
    if (tree.build() != 0) return ePolyDegenerate;
    Numerix::PinpointIndexMaskerT<int> masker;
    Numerix::BVHIntersection2DSegmentTracerT<double> tracer;
    std::vector<Numerix::BVHIntersection2DSegmentTracerT<double>::Hit> hits;
    tracer.setResultContainer(&hits);
    tracer.setMasker(&masker);
    tracer.setEndTolerance(1e-14);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        masker.pinned = static_cast<int>(i);
        tracer.setQuerySegment(layout[static_cast<std::size_t>(segments[i].first)],
                               layout[static_cast<std::size_t>(segments[i].second)]);
        hits.clear();
        if (tree.trace(tracer) != 0) return ePolyDegenerate;
        if (!hits.empty()) return 1;
    }
    return 0;
}

} // namespace Facetta
