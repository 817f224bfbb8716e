#include "cluster/PolyPointClusterMeshGenerator.h"

#include "uv/Stopwatch.h"

#include <facetta/EPolyReturn.h>

#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/ELogLevel.h>
#include <numerix/LoggerI.h>
#include <numerix/UsableThreads.h>

#include <algorithm>
#include <thread>
#include <unordered_set>

namespace Facetta {

namespace {

constexpr const wchar_t* kExecuteName = L"Facetta::PolyPointClusterMeshGenerator::execute";
constexpr const wchar_t* kKMeansName = L"Facetta::PolyPointClusterMeshGenerator::clusteringByK_Means";
// Split rule of the tree over the centres.
constexpr int kCenterTreeSplit = 1;
// Below this many points per worker the calling thread does the whole list.
constexpr std::size_t kPointsPerWorker = 5;

// Begin/end lines and the final status and total time of one traced operation.
class ClusterTrace {
public:
    explicit ClusterTrace(const wchar_t* name) : m_logger(GetLogger(nullptr)), m_name(name) {
        m_on = m_logger.isEnabled(name);
        m_watch.start();
        m_watch.start();
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- begin %ls ---", m_name);
    }
    ClusterTrace(const ClusterTrace&) = delete;
    ClusterTrace& operator=(const ClusterTrace&) = delete;

    // A step line with the time since the previous step.
    template <typename... Args>
    void step(const wchar_t* format, Args... args) {
        const int ms = static_cast<int>(m_watch.getLapMs(1));
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args..., ms);
    }
    int finish(int status) {
        if (m_on) {
            m_logger.printLine(eLogLevelInfo, L"return status:%d", status);
            m_logger.printLine(eLogLevelInfo, L"total processing time:%d", static_cast<int>(m_watch.getElapsedMs(0)));
            m_logger.printLine(eLogLevelInfo, L"--- end %ls ---", m_name);
        }
        return status;
    }

private:
    LoggerI& m_logger;
    const wchar_t* m_name;
    bool m_on = false;
    Stopwatch m_watch;
};

// Worker threads for the nearest-centre search: all usable threads but one;
// fewer than two workers (a single usable thread included) run serially.
std::size_t workerCount() {
    const long usable = static_cast<long>(Numerix::usableThreadCount());
    return usable - 1 >= 2 ? static_cast<std::size_t>(usable - 1) : 0;
}

std::size_t pointAt(const std::vector<int>* indices, std::size_t position) {
    return indices ? static_cast<std::size_t>((*indices)[position]) : position;
}

} // namespace

bool PolyPointClusterMeshGenerator::setInput(const std::vector<Point3>* pointSet,
                                             const std::vector<std::vector<int>>* neighbourLists,
                                             const std::vector<int>* consideredPoints) {
    points = pointSet;
    adjacents = neighbourLists;
    indices = consideredPoints;
    return true;
}

bool PolyPointClusterMeshGenerator::setClusterRadius(double radius) {
    if (!(radius > 0.0)) return false;
    clusterRadius = radius;
    return true;
}

bool PolyPointClusterMeshGenerator::setFlatteningIterations() {
    numIterations = 10;
    return true;
}

PolyPointClusterMeshGenerator::Point3 PolyPointClusterMeshGenerator::getMeanPoint(const std::vector<Point3>& list) {
    Point3 sum(0.0, 0.0, 0.0);
    if (list.empty()) return sum;
    for (const Point3& p : list) sum += p;
    return sum / static_cast<double>(list.size());
}

void PolyPointClusterMeshGenerator::assignNearestCenters(const CenterTree& tree, const std::vector<Point3>& pointSet,
                                                         std::size_t first, std::size_t end,
                                                         std::vector<std::int64_t>& centerOf,
                                                         const std::vector<int>* consideredPoints) {
    Numerix::BVHNearestTracer_SelfStorageT<double, 3> tracer;
    for (std::size_t a = first; a < end; ++a) {
        tracer.setQueryPoint(pointSet[pointAt(consideredPoints, a)]);
        tree.trace(tracer);
        // Only a point without finite coordinates finds nothing; it goes to the first centre.
        centerOf[a] = std::max<std::int64_t>(tracer.getNearestId(), 0);
    }
}

int PolyPointClusterMeshGenerator::clusteringByK_Means(std::uint64_t iterations, const std::vector<Point3>& pointSet,
                                                       double radius, std::vector<PointClusterS>& out,
                                                       const std::vector<int>* consideredPoints) const {
    ClusterTrace trace(kKMeansName);
    out.clear();
    if (consideredPoints)
        for (int id : *consideredPoints)
            if (id < 0 || static_cast<std::size_t>(id) >= pointSet.size()) return trace.finish(ePolyBadArgument);
    const std::size_t n = consideredPoints ? consideredPoints->size() : pointSet.size();
    if (n == 0) return trace.finish(ePolyDegenerate);
    auto considered = [&](std::size_t a) -> const Point3& { return pointSet[pointAt(consideredPoints, a)]; };

    Point3 centroid(0.0, 0.0, 0.0);
    for (std::size_t a = 0; a < n; ++a) centroid += considered(a);
    centroid = centroid / static_cast<double>(n);
    std::size_t seed = 0;
    double seedDistance = considered(0).squaredDistance(centroid), farthest = 0.0;
    for (std::size_t a = 0; a < n; ++a) {
        const double d = considered(a).squaredDistance(centroid);
        if (d < seedDistance) {
            seedDistance = d;
            seed = a;
        }
        farthest = std::max(farthest, d);
    }
    const std::size_t seedIndex = pointAt(consideredPoints, seed);
    const double radiusSquared = radius * radius;

    std::vector<Point3> centers(1, pointSet[seedIndex]);
    std::vector<std::int64_t> centerOf(n, 0), previous;
    if (farthest < radiusSquared) {
        PointClusterS single;
        single.centerIndex = static_cast<std::int64_t>(seedIndex);
        single.center = pointSet[seedIndex];
        single.members.reserve(n);
        for (std::size_t a = 0; a < n; ++a) single.members.push_back(static_cast<int>(pointAt(consideredPoints, a)));
        out.push_back(std::move(single));
    } else {
        for (std::size_t i = 1; i < pointSet.size(); ++i) {
            bool far = true;
            for (const Point3& c : centers)
                if (!(pointSet[i].squaredDistance(c) > radiusSquared)) {
                    far = false;
                    break;
                }
            if (far) centers.push_back(pointSet[i]);
        }
        trace.step(L"generating initial cluster was finished. time:%d");

        const std::size_t workers = workerCount();
        const bool parallel = workers >= 2 && n > kPointsPerWorker * workers;
        std::vector<std::size_t> counts;
        for (std::uint64_t r = 0; r < iterations; ++r) {
            CenterTree tree(&centers);
            if (tree.build(kCenterTreeSplit) != 0) {
                out.clear();
                return trace.finish(ePolyStepFailed);
            }
            if (parallel) {
                std::vector<std::thread> threads;
                threads.reserve(workers);
                const std::size_t run = n / workers;
                try {
                    for (std::size_t w = 0; w < workers; ++w) {
                        const std::size_t first = w * run, end = w + 1 == workers ? n : first + run;
                        threads.emplace_back(assignNearestCenters, std::cref(tree), std::cref(pointSet), first, end,
                                             std::ref(centerOf), consideredPoints);
                    }
                } catch (...) {
                    for (std::thread& t : threads) t.join();
                    throw;
                }
                for (std::thread& t : threads) t.join();
            } else {
                assignNearestCenters(tree, pointSet, 0, n, centerOf, consideredPoints);
            }
            if (r + 1 == iterations) break;
            if (r > 0 && centerOf == previous) break;
            std::vector<Point3> sums(centers.size(), Point3(0.0, 0.0, 0.0));
            counts.assign(centers.size(), 0);
            for (std::size_t a = 0; a < n; ++a) {
                const auto c = static_cast<std::size_t>(centerOf[a]);
                sums[c] += considered(a);
                ++counts[c];
            }
            for (std::size_t c = 0; c < centers.size(); ++c)
                centers[c] = counts[c] ? sums[c] / static_cast<double>(counts[c]) : Point3(0.0, 0.0, 0.0);
            previous = centerOf;
            trace.step(L"iteration %d was finished. time:%d", static_cast<int>(r));
        }

        out.resize(centers.size());
        out[0].centerIndex = static_cast<std::int64_t>(seedIndex);
        for (std::size_t a = 0; a < n; ++a)
            out[static_cast<std::size_t>(centerOf[a])].members.push_back(static_cast<int>(pointAt(consideredPoints, a)));
        for (PointClusterS& cluster : out) {
            Point3 sum(0.0, 0.0, 0.0);
            for (int m : cluster.members) sum += pointSet[static_cast<std::size_t>(m)];
            cluster.center = cluster.members.empty() ? Point3(0.0, 0.0, 0.0)
                                                     : sum / static_cast<double>(cluster.members.size());
            if (cluster.members.empty()) cluster.centerIndex = 0;
        }
    }

    for (PointClusterS& cluster : out) {
        if (cluster.members.empty()) continue;
        std::size_t best = static_cast<std::size_t>(cluster.members.front());
        double bestDistance = pointSet[best].squaredDistance(cluster.center);
        for (int m : cluster.members) {
            const double d = pointSet[static_cast<std::size_t>(m)].squaredDistance(cluster.center);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<std::size_t>(m);
            }
        }
        cluster.centerIndex = static_cast<std::int64_t>(best);
    }
    return trace.finish(ePolySuccess);
}

int PolyPointClusterMeshGenerator::execute(PointClusterGraphS& out) const {
    ClusterTrace trace(kExecuteName);
    out.clusters.clear();
    out.adjacents.clear();
    if (!points || !adjacents || adjacents->size() < points->size()) return trace.finish(ePolyBadArgument);
    std::vector<PointClusterS> clusters;
    const int status = clusteringByK_Means(numIterations, *points, clusterRadius, clusters, indices);
    if (status < 0) return trace.finish(status);
    trace.step(L"clusteringByK_Means was finished. time:%d");

    std::vector<int> clusterOf(points->size(), -1);
    for (std::size_t j = 0; j < clusters.size(); ++j)
        for (int m : clusters[j].members) clusterOf[static_cast<std::size_t>(m)] = static_cast<int>(j);
    struct PairHash {
        std::size_t operator()(const std::pair<int, int>& p) const {
            return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first)) << 32) |
                                              static_cast<std::uint32_t>(p.second));
        }
    };
    std::unordered_set<std::pair<int, int>, PairHash> pairs;
    for (std::size_t k = 0; k < points->size(); ++k) {
        const int c = clusterOf[k];
        if (c < 0) continue;
        for (int neighbour : (*adjacents)[k]) {
            if (neighbour < 0 || static_cast<std::size_t>(neighbour) >= points->size()) continue;
            const int f = clusterOf[static_cast<std::size_t>(neighbour)];
            if (f < 0 || f == c) continue;
            pairs.emplace(std::min(c, f), std::max(c, f));
        }
    }
    out.clusters = std::move(clusters);
    out.adjacents.resize(out.clusters.size());
    for (const auto& [low, high] : pairs) {
        out.adjacents[static_cast<std::size_t>(low)].push_back(high);
        out.adjacents[static_cast<std::size_t>(high)].push_back(low);
    }
    trace.step(L"generating adjacent cluster datas was finished. time:%d");
    return trace.finish(ePolySuccess);
}

} // namespace Facetta
