// Stages of the shape-matching flattener: the first layout from cluster
// templates and the relaxations over clusters and over point neighbourhoods.
#include "registration/RegistrationOperator.h"
#include "uv/PolyFlattener_ShapeMatching.h"
#include "uv/UVLayoutSupport.h"

#include <facetta/EPolyReturn.h>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Facetta {

namespace {

using Point2 = PolyFlattenerI::Point2;
using Point3 = PolyFlattenerI::Point3;
using Frame = PolyFlattener_ShapeMatching::ClusterFrameS;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr const wchar_t* kMockupKey = L"Facetta::PolyFlattener_ShapeMatching::createMockup";
constexpr const wchar_t* kSmoothKey = L"Facetta::PolyFlattener_ShapeMatching::smoothingByShapeMatchingICP";
constexpr const wchar_t* kFitClustersKey = L"Facetta::PolyFlattener_ShapeMatching::fitClustersToTarget";
constexpr const wchar_t* kFitPointsKey = L"Facetta::PolyFlattener_ShapeMatching::fitFlattenedPointsToTarget";

bool present(const Point3& n) { return std::fabs(n[0]) > 1e-14 || std::fabs(n[1]) > 1e-14 || std::fabs(n[2]) > 1e-14; }

// Moves every voted point to the mean of its votes; the largest squared move.
double applyVotes(std::vector<Point2>& layout, std::vector<Point2>& sums, std::vector<double>& counts) {
    double largest = 0.0;
    for (std::size_t p = 0; p < counts.size() && p < layout.size(); ++p) {
        if (counts[p] > 0.0) {
            const Point2 moved = sums[p] / counts[p];
            largest = std::max(largest, (moved - layout[p]).squaredLength());
            layout[p] = moved;
        }
        sums[p] = Point2(0.0, 0.0);
        counts[p] = 0.0;
    }
    return largest;
}

} // namespace

int PolyFlattener_ShapeMatching::createMockup(const std::vector<Point3>& points, const std::vector<Point3>& normals,
                                              const PointClusterGraphS& set, int basis, std::vector<Point2>& layout) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kMockupKey);
    Stopwatch watch;
    watch.start();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", kMockupKey);
        logger.printLine(eLogLevelInfo, L"start_flatterning_cluster_index:%d", basis);
    }
    const int status = [&]() -> int {
        layout.resize(points.size());
        const auto& clusters = set.clusters;
        if (basis < 0 || static_cast<std::size_t>(basis) >= clusters.size()) return ePolyBadArgument;
        const std::size_t count = clusters.size();
        std::vector<std::vector<int>> groups(count);
        std::vector<Frame> frames(count);
        for (std::size_t c = 0; c < count; ++c) {
            groups[c] = clusters[c].members;
            for (int a : set.adjacents[c]) {
                const auto& m = clusters[static_cast<std::size_t>(a)].members;
                for (std::size_t k = 0; k < m.size(); k += m.size() < 11 ? 1 : 2) groups[c].push_back(m[k]);
            }
            Point3 sum(0.0, 0.0, 0.0);
            int found = 0;
            for (int m : clusters[c].members)
                if (present(normals[static_cast<std::size_t>(m)])) sum += normals[static_cast<std::size_t>(m)], ++found;
            Frame& f = frames[c];
            if (found > 0 && sum.length() >= kEpsilon) {
                f.normal = sum / sum.length();
                f.origin = Point3(0.0, 0.0, 0.0);
                if (Numerix::MathematicalOperator::getXYVectorFromZVector(f.normal, f.xAxis, f.yAxis, false) < 0)
                    return ePolyStepFailed;
            } else if (Numerix::MathematicalOperator::fittingPlaneByLSM(points, clusters[c].members, f.origin, f.normal,
                                                                         &f.xAxis, &f.yAxis) < 0) {
                return ePolyDegenerate;
            }
        }
        std::vector<char> placed(points.size(), 0), done(count, 0);
        for (int m : clusters[static_cast<std::size_t>(basis)].members) {
            layout[static_cast<std::size_t>(m)] = frames[static_cast<std::size_t>(basis)].project(points[static_cast<std::size_t>(m)]);
            placed[static_cast<std::size_t>(m)] = 1;
        }
        done[static_cast<std::size_t>(basis)] = 1;
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t(0));
        const Point3 origin = points[static_cast<std::size_t>(clusters[static_cast<std::size_t>(basis)].centerIndex)];
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return (points[static_cast<std::size_t>(clusters[a].centerIndex)] - origin).squaredLength() <
                   (points[static_cast<std::size_t>(clusters[b].centerIndex)] - origin).squaredLength();
        });
        std::vector<Point2> source, target;
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t v : order) {
                if (done[v]) continue;
                source.clear(), target.clear();
                bool anyFree = false;
                for (int g : groups[v]) {
                    if (placed[static_cast<std::size_t>(g)]) {
                        source.push_back(frames[v].project(points[static_cast<std::size_t>(g)]));
                        target.push_back(layout[static_cast<std::size_t>(g)]);
                    } else {
                        anyFree = true;
                    }
                }
                if (source.size() <= 2 || !anyFree) continue;
                Numerix::Matrix3 t;
                if (RegistrationOperator::estimateTransformationMatrix(source, target, t) < 0) continue;
                for (int m : clusters[v].members)
                    if (!placed[static_cast<std::size_t>(m)]) {
                        Numerix::MathematicalOperator::movePoint(layout[static_cast<std::size_t>(m)], t,
                                                                 frames[v].project(points[static_cast<std::size_t>(m)]));
                        placed[static_cast<std::size_t>(m)] = 1;
                    }
                done[v] = 1;
                progress = true;
            }
        }
        return 0;
    }();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\tprocess_time:%d", status, static_cast<int>(watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kMockupKey);
    }
    return status;
}

int PolyFlattener_ShapeMatching::smoothingByShapeMatchingICP(const std::vector<Point3>& points,
                                                             const std::vector<Point3>& normals,
                                                             const PointClusterGraphS& set,
                                                             std::vector<Point2>& layout, double tolerance,
                                                             int maxIteration) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kSmoothKey);
    Stopwatch watch;
    watch.start();
    watch.start();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", kSmoothKey);
        logger.printLine(eLogLevelInfo, L"maximum_number_of_iteration:%d", maxIteration);
    }
    const auto& clusters = set.clusters;
    std::vector<std::vector<int>> groups(clusters.size());
    std::vector<Frame> frames(clusters.size());
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        groups[c] = clusters[c].members;
        for (int a : set.adjacents[c]) {
            const auto& m = clusters[static_cast<std::size_t>(a)].members;
            for (std::size_t k = 0; k < m.size(); k += 2) groups[c].push_back(m[k]);
        }
        Frame& f = frames[c];
        Numerix::MathematicalOperator::fittingPlaneByLSM(points, groups[c], f.origin, f.normal);
        if (f.normal.dot(normals[static_cast<std::size_t>(clusters[c].centerIndex)]) < 0.0) f.normal = -f.normal;
        if (Numerix::MathematicalOperator::getXYVectorFromZVector(f.normal, f.xAxis, f.yAxis, false) < 0)
            return ePolyStepFailed;
    }
    if (trace) logger.printLine(eLogLevelInfo, L"setup_clusters_process_time:%d", static_cast<int>(watch.getLapMs(1)));
    std::vector<Point2> sums(points.size(), Point2(0.0, 0.0));
    std::vector<double> counts(points.size(), 0.0);
    int iterations = 0;
    int status = 0;
    for (int k = 0; k < maxIteration; ++k) {
        status = fitClustersToTarget(points, groups, frames, layout, sums, counts);
        if (status < 0) break;
        const double largest = applyVotes(layout, sums, counts);
        ++iterations;
        if (trace) {
            logger.printLine(eLogLevelInfo, L"update_points_process_time:%d", static_cast<int>(watch.getLapMs(1)));
            logger.printLine(eLogLevelInfo, L"max_residual:%.4f", std::sqrt(largest));
        }
        if (tolerance > largest) break;
    }
    m_iterations.push_back(iterations);
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\ttotal_process_time:%d", status, static_cast<int>(watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kSmoothKey);
    }
    return status;
}

int PolyFlattener_ShapeMatching::fitClustersToTarget(const std::vector<Point3>& points,
                                                     const std::vector<std::vector<int>>& groups,
                                                     const std::vector<Frame>& frames, const std::vector<Point2>& layout,
                                                     std::vector<Point2>& sums, std::vector<double>& counts) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kFitClustersKey);
    Stopwatch watch;
    watch.start();
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kFitClustersKey);
    const std::size_t count = groups.size();
    std::vector<int> fit(count, ePolyDegenerate);
    std::vector<Numerix::Matrix3> transforms(count);
    const unsigned threads = Numerix::usableThreadCount();
    UVLayout::forRanges(
        count, count > 100 && threads > 1 ? threads : 0,
        [&](unsigned, std::size_t begin, std::size_t end) {
            std::vector<Point2> source, target;
            for (std::size_t c = begin; c < end; ++c) {
                if (groups[c].size() < 3) continue;
                source.clear(), target.clear();
                for (int g : groups[c]) {
                    source.push_back(frames[c].project(points[static_cast<std::size_t>(g)]));
                    target.push_back(layout[static_cast<std::size_t>(g)]);
                }
                if (RegistrationOperator::estimateTransformationMatrix(source, target, transforms[c]) >= 0) fit[c] = 0;
            }
        },
        [&](unsigned t, std::size_t b, std::size_t e) {
            if (trace)
                logger.printLine(eLogLevelInfo, L"FitClustersToTarget_MultiThread thread %d started. assigned from %d to %d",
                                 static_cast<int>(t), static_cast<int>(b), static_cast<int>(e));
        },
        [&](unsigned t) {
            if (trace)
                logger.printLine(eLogLevelInfo, L"FitClustersToTarget_MultiThread thread %d finished.", static_cast<int>(t));
        });
    sums.assign(points.size(), Point2(0.0, 0.0));
    counts.assign(points.size(), 0.0);
    for (std::size_t c = 0; c < count; ++c) {
        if (fit[c] != 0) continue;
        for (int g : groups[c]) {
            Point2 moved;
            Numerix::MathematicalOperator::movePoint(moved, transforms[c], frames[c].project(points[static_cast<std::size_t>(g)]));
            sums[static_cast<std::size_t>(g)] += moved;
            counts[static_cast<std::size_t>(g)] += 1.0;
        }
    }
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\tprocess_time:%d", 0, static_cast<int>(watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kFitClustersKey);
    }
    return 0;
}

int PolyFlattener_ShapeMatching::generateFlattenedPoints(const std::vector<Point3>& points,
                                                         const std::vector<Point3>& normals,
                                                         const std::vector<std::vector<int>>& neighbours,
                                                         std::vector<std::vector<Point2>>& patches) {
    patches.resize(points.size());
    for (auto& p : patches) p.clear();
    for (std::size_t k = 0; k < points.size(); ++k) {
        Point3 normal = normals[k];
        if (!present(normal)) {
            normal = Point3(0.0, 0.0, 0.0);
            bool found = false;
            for (int j : neighbours[k])
                if (present(normals[static_cast<std::size_t>(j)])) normal += normals[static_cast<std::size_t>(j)], found = true;
            if (!found) continue;
        }
        Point3 x, y;
        if (Numerix::MathematicalOperator::getXYVectorFromZVector(normal, x, y, false) < 0) continue;
        for (int j : neighbours[k]) {
            const Point3 d = points[static_cast<std::size_t>(j)] - points[k];
            patches[k].emplace_back(x.dot(d), y.dot(d));
        }
    }
    return 0;
}

int PolyFlattener_ShapeMatching::smoothingByShapeMatchingICP(const std::vector<std::vector<int>>& neighbours,
                                                             const std::vector<std::vector<Point2>>& patches,
                                                             std::vector<Point2>& layout, double tolerance,
                                                             int maxIteration) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kSmoothKey);
    Stopwatch watch;
    watch.start();
    watch.start();
    if (trace) {
        logger.printLine(eLogLevelInfo, L"--- begin %s ---", kSmoothKey);
        logger.printLine(eLogLevelInfo, L"maximum_number_of_iteration:%d", maxIteration);
    }
    std::vector<Numerix::Matrix3> transforms;
    std::vector<int> fit;
    std::vector<Point2> sums(layout.size(), Point2(0.0, 0.0));
    std::vector<double> counts(layout.size(), 0.0);
    int iterations = 0;
    for (int k = 0; k < maxIteration; ++k) {
        fitFlattenedPointsToTarget(neighbours, patches, layout, transforms, fit, sums, counts);
        const double largest = applyVotes(layout, sums, counts);
        ++iterations;
        if (trace) {
            logger.printLine(eLogLevelInfo, L"update_points_process_time:%d", static_cast<int>(watch.getLapMs(1)));
            logger.printLine(eLogLevelInfo, L"max_residual:%.4f", std::sqrt(largest));
        }
        if (tolerance > largest) break;
    }
    m_iterations.push_back(iterations);
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\tprocess_time:%d", 0, static_cast<int>(watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kSmoothKey);
    }
    return 0;
}

int PolyFlattener_ShapeMatching::fitFlattenedPointsToTarget(const std::vector<std::vector<int>>& neighbours,
                                                            const std::vector<std::vector<Point2>>& patches,
                                                            const std::vector<Point2>& layout,
                                                            std::vector<Numerix::Matrix3>& transforms,
                                                            std::vector<int>& fit, std::vector<Point2>& sums,
                                                            std::vector<double>& counts) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kFitPointsKey);
    Stopwatch watch;
    watch.start();
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kFitPointsKey);
    const std::size_t count = std::min(neighbours.size(), patches.size());
    fit.assign(count, ePolyDegenerate);
    transforms.resize(count);
    const unsigned threads = Numerix::usableThreadCount();
    UVLayout::forRanges(
        count, count > 100 && threads > 1 ? threads : 0,
        [&](unsigned, std::size_t begin, std::size_t end) {
            std::vector<Point2> target;
            for (std::size_t k = begin; k < end; ++k) {
                if (neighbours[k].size() < 3 || patches[k].size() != neighbours[k].size()) continue;
                target.clear();
                for (int j : neighbours[k]) target.push_back(layout[static_cast<std::size_t>(j)]);
                if (RegistrationOperator::estimateTransformationMatrix(patches[k], target, transforms[k]) >= 0) fit[k] = 0;
            }
        },
        [&](unsigned t, std::size_t b, std::size_t e) {
            if (trace)
                logger.printLine(eLogLevelInfo, L"fitClustersToTarget_MultiThread thread %d started. assigned from %d to %d",
                                 static_cast<int>(t), static_cast<int>(b), static_cast<int>(e));
        },
        [&](unsigned t) {
            if (trace)
                logger.printLine(eLogLevelInfo, L"FitClustersToTarget_MultiThread thread %d finished.", static_cast<int>(t));
        });
    sums.assign(layout.size(), Point2(0.0, 0.0));
    counts.assign(layout.size(), 0.0);
    for (std::size_t k = 0; k < count; ++k) {
        if (fit[k] != 0) continue;
        for (std::size_t l = 0; l < neighbours[k].size(); ++l) {
            Point2 moved;
            Numerix::MathematicalOperator::movePoint(moved, transforms[k], patches[k][l]);
            const auto j = static_cast<std::size_t>(neighbours[k][l]);
            sums[j] += moved;
            counts[j] += 1.0;
        }
    }
    if (trace) {
        logger.printLine(eLogLevelInfo, L"status:%d\tprocess_time:%d", 0, static_cast<int>(watch.getElapsedMs(0)));
        logger.printLine(eLogLevelInfo, L"--- end %s ---", kFitPointsKey);
    }
    return 0;
}

} // namespace Facetta
