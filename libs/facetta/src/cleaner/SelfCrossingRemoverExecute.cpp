// Self-crossing removal: removable regions are cut out and their loops closed
// by the hole filler, or collapsed onto their boundary, pass by pass with a
// fresh detection after each pass.
#include "cleaner/SelfCrossingRemover.h"

#include "cleaner/SelfCrossingPassResult.h"

#include "mesh/TraceScope.h"
#include "mesh/WorkerThreads.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

namespace Facetta {

namespace {

constexpr int kNothingFound = 2;
constexpr int kNoMesh = -14;
constexpr int kNotRemovable = 1;

bool endsRun(int status) { return SelfCrossingPassResult::endsRun(status); }

// One filled loop waiting to be welded into the mesh.
struct Patch {
    std::vector<std::int32_t> weldTargets;
    std::unique_ptr<PolyHedronI> mesh;
};

std::wstring idList(const std::vector<std::int32_t>& ids) {
    std::wstring text;
    for (std::int32_t id : ids) text += L" " + std::to_wstring(id);
    return text;
}

} // namespace

int SelfCrossingRemover::execute(const int* regionIndex, PolyHedronI* mesh, int iterations, const int* options) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::SelfCrossingRemover::execute");
    if (iterations < 1) return ePolyBadArgument;
    // Regions and tolerance always describe the mesh being worked on.
    if (mesh && mesh != m_mesh) setPolyHedron(mesh);
    if (!m_mesh) return kNoMesh;
    PolyHedronI& target = *m_mesh;

    std::vector<int> opts(static_cast<std::size_t>(iterations) + 1);
    for (int k = 0; k < iterations; ++k)
        opts[static_cast<std::size_t>(k)] = options ? options[k] : (k == 0 ? 1 : k == 1 ? 2 : 4);
    opts.back() = opts[static_cast<std::size_t>(iterations) - 1];

    PolyProgressManagerI* progress = getPolyProgressManager();
    double split = m_progressStart;
    if (!m_regionSelected) {
        split = 0.5 * (m_progressStart + m_progressEnd);
        const double range[2] = {m_progressStart, split};
        const int status = detect(&target, nullptr, opts[0], range);
        if (status != 0) {
            logAlways(eLogLevelError, L"SelfCrossingRemover::execute->detectIntersecton. status= %d", status);
            return status;
        }
        progress->updateProgress(static_cast<int>(std::lround(split)));
    }

    int result = 0;
    if (regionIndex) {
        result = executeOne(*regionIndex, target);
    } else {
        result = executeAll(target, iterations, opts.data(), split);
        if (!endsRun(result)) progress->updateProgress(static_cast<int>(std::lround(m_progressEnd)));
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"exit SelfCrossingRemover::execute, satus= %d, size= %d", result,
                         static_cast<int>(m_regions.size()));
    return result;
}

int SelfCrossingRemover::executeOne(int index, PolyHedronI& mesh) {
    if (index < 0 || index >= static_cast<int>(m_regions.size())) return ePolyBadArgument;
    SelfCrossingRegion& region = m_regions[static_cast<std::size_t>(index)];
    if (!isRemovable(region)) return kNotRemovable;
    if (region.done) return ePolySuccess;
    // The filler is made before any face goes, so that a failure to make it
    // leaves the mesh whole.
    std::unique_ptr<PolyHoleFillerI> filler(createHoleFiller());
    if (!filler) return ePolyAllocationFailed;
    filler->setParameters(true, false, 1.0);
    filler->setDivision(0);

    std::vector<std::int32_t> faces;
    region.shell->getAllFace(faces);
    for (std::int32_t f : faces) mesh.deleteFace(f, false, nullptr, true);
    for (PolyLoopI* loop : region.loops) {
        loop->setPolyHedronI(&mesh);
        filler->setLoop(loop, true);
        filler->execute();
        const int status = filler->getStatus();
        if (status == ePolyStopped) return ePolyStopped;
        if (status < 0) {
            logAlways(eLogLevelError, L"SelfCrossingRemover::execute->PolyHoleFiller::execute, status= %d", status);
            return ePolyStepFailed;
        }
    }
    region.done = true;
    return ePolySuccess;
}

int SelfCrossingRemover::executeAll(PolyHedronI& mesh, int iterations, const int* options, double split) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::SelfCrossingRemover::execute");
    PolyProgressManagerI* progress = getPolyProgressManager();

    std::vector<double> weights(static_cast<std::size_t>(iterations)), offsets(static_cast<std::size_t>(iterations));
    double sum = 0.0;
    for (int j = 1; j <= iterations; ++j) sum += 1.0 / (static_cast<double>(j) * j);
    for (int k = 0; k < iterations; ++k) {
        weights[static_cast<std::size_t>(k)] = 1.0 / ((k + 1.0) * (k + 1.0)) / sum;
        offsets[static_cast<std::size_t>(k)] =
            k == 0 ? 0.0 : offsets[static_cast<std::size_t>(k) - 1] + weights[static_cast<std::size_t>(k) - 1];
    }

    int status = select(&mesh, options[0], nullptr);
    if (status != 0) {
        logAlways(eLogLevelError, L"SelfCrossingRemover::execute->selectRegion. status= %d", status);
        return status;
    }
    const int first = static_cast<int>(m_regions.size());
    const int mask = first > 15 ? (1 << (static_cast<int>(std::floor(std::log2(first))) - 3)) - 1 : 0;
    const double end = m_progressEnd;

    int result = 0;
    for (int k = 0;; ++k) {
        if (trace) logger.printLine(eLogLevelDetail3, L"iteration %d", k);
        const int n = static_cast<int>(m_regions.size());
        SelfCrossingPassResult pass;
        std::vector<Patch> patches;
        std::mutex meshLock, patchLock, exceptionLock;
        std::exception_ptr exception;

        const bool outermost = !omp_in_parallel();
        const int nesting = omp_get_max_active_levels();
        if (outermost) omp_set_max_active_levels(std::max(nesting, 2));
        const int team = std::max(openMpThreads() - 1, 1);
#pragma omp parallel num_threads(team)
        {
            std::unique_ptr<PolyHoleFillerI> filler;
            try {
                filler.reset(createHoleFiller());
            } catch (...) {
                std::lock_guard<std::mutex> lock(exceptionLock);
                if (!exception) exception = std::current_exception();
            }
            if (filler) {
                filler->setParameters(true, false, 1.0);
                filler->setOutputType(1);
                filler->setDivision(0);
            } else {
                pass.fail(ePolyAllocationFailed);
            }
            bool stopped = !filler;
            const bool threadZero = omp_get_thread_num() == 0;
            std::vector<std::int32_t> faces, ids;
#pragma omp for schedule(dynamic, 8)
            for (int i = 0; i < n; ++i) {
                if (stopped) continue;
                SelfCrossingRegion& region = m_regions[static_cast<std::size_t>(i)];
                try {
                    if (region.done) {
                    } else if (!isRemovable(region)) {
                        pass.notRemovable();
                    } else if (k == 0 && m_neighbor > 0 && region.loops.size() == 1 && !region.dilated) {
                        int collapsed = 0;
                        {
                            std::lock_guard<std::mutex> lock(meshLock);
                            collapsed = collapseRegion(region, mesh);
                        }
                        if (endsRun(collapsed)) {
                            if (collapsed < 0)
                                logAlways(eLogLevelError,
                                          L"SelfCrossingRemover::execute->collapseRegion, status= %d", collapsed);
                            pass.fail(collapsed);
                            stopped = true;
                        } else if (collapsed == 0) {
                            region.done = true;
                        }
                    } else {
                        region.shell->getAllFace(faces);
                        {
                            std::lock_guard<std::mutex> lock(meshLock);
                            for (std::int32_t f : faces) mesh.deleteFace(f, false, nullptr, true);
                        }
                        for (PolyLoopI* loop : region.loops) {
                            loop->setPolyHedronI(&mesh);
                            filler->setLoop(loop, true);
                            Patch patch;
                            int filled = 0;
                            {
                                std::lock_guard<std::mutex> lock(meshLock);
                                // Vertices the filler adds to the mesh on the
                                // loop's edges must be welded too.
                                PointCloudI* cloud = mesh.getPointCloudI();
                                const std::int32_t before = cloud->getNumberOfPointSlots();
                                filler->execute();
                                filled = filler->getStatus();
                                for (std::int32_t v = before; v < cloud->getNumberOfPointSlots(); ++v)
                                    if (cloud->isEffectivePoint(v)) patch.weldTargets.push_back(v);
                            }
                            if (endsRun(filled)) {
                                if (filled < 0)
                                    logAlways(eLogLevelError,
                                              L"SelfCrossingRemover::execute->PolyHoleFiller::execute, status= %d",
                                              filled);
                                pass.fail(filled);
                                stopped = true;
                                break;
                            }
                            PolyHedronI* made = nullptr;
                            filler->getPolyHedron(&made);
                            patch.mesh.reset(made);
                            if (!patch.mesh) continue;
                            loop->getVertexIds(ids);
                            patch.weldTargets.insert(patch.weldTargets.begin(), ids.begin(), ids.end());
                            std::lock_guard<std::mutex> lock(patchLock);
                            patches.push_back(std::move(patch));
                        }
                        if (!stopped) region.done = true;
                    }
                } catch (...) {
                    std::lock_guard<std::mutex> lock(exceptionLock);
                    if (!exception) exception = std::current_exception();
                    pass.fail(ePolyStepFailed);
                    stopped = true;
                }
                if (threadZero && (i & (mask / 2)) == 0) {
                    const double share = (i + 1.0) / n * weights[static_cast<std::size_t>(k)] +
                                         offsets[static_cast<std::size_t>(k)];
                    progress->updateProgress(static_cast<int>(std::lround(split + (end - split) * share)));
                }
            }
        }
        if (outermost) omp_set_max_active_levels(nesting);
        if (exception) std::rethrow_exception(exception);

        result = pass.get();
        // Patches of regions that were cut out are welded in even when the
        // pass failed or was stopped: their holes are not left open.
        for (Patch& patch : patches) {
            status = mesh.mergePolyHedron(patch.mesh.get(), true, &patch.weldTargets, m_tolerance);
            patch.mesh.reset();
            if (status != 0) {
                logAlways(eLogLevelError, L"SelfCrossingRemover::execute->mergePolyHedron. status= %d", status);
                return endsRun(result) ? result : status;
            }
        }
        if (endsRun(result)) return result;

        m_regions.erase(std::remove_if(m_regions.begin(), m_regions.end(),
                                       [](const SelfCrossingRegion& r) { return r.done; }),
                        m_regions.end());

        status = detect(&mesh, nullptr, options[k + 1], nullptr);
        if (status == kNothingFound) break;
        if (status != 0) {
            logAlways(eLogLevelError, L"SelfCrossingRemover::execute->detectIntersecton. status= %d", status);
            return status;
        }
        bool removable = false;
        for (const SelfCrossingRegion& region : m_regions) removable = removable || isRemovable(region);
        if (m_regions.empty() || !removable || k + 1 >= iterations) break;
    }
    // Crossings left in the mesh are not a success.
    if (result == 0 && !m_regions.empty()) result = kNotRemovable;
    return result;
}

int SelfCrossingRemover::collapseRegion(SelfCrossingRegion& region, PolyHedronI& mesh) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::SelfCrossingRemover::collapseRegion");
    const int faces = region.shell ? region.shell->getNumberOfFaces() : 0;
    if (trace) logger.printLine(eLogLevelInfo, L"enter SelfCrossingRemover::collapseRegion: region has %d faces", faces);
    if (!region.shell) return ePolyBadArgument;

    std::unordered_set<std::int32_t> all;
    region.shell->getAllVertex(all);
    std::set<std::int32_t> boundary;
    std::vector<std::int32_t> ids;
    for (const PolyLoopI* loop : region.loops) {
        loop->getVertexIds(ids);
        boundary.insert(ids.begin(), ids.end());
    }
    std::set<std::int32_t> interior;
    for (std::int32_t v : all)
        if (boundary.count(v) == 0) interior.insert(v);
    if (trace) {
        logger.printLine(eLogLevelDetail3, L"region has %d vertices, %d bndVertices", static_cast<int>(all.size()),
                         static_cast<int>(boundary.size()));
        const std::wstring bnd = L"bndV (" + idList(std::vector<std::int32_t>(boundary.begin(), boundary.end())) + L" )";
        logger.printLine(eLogLevelDetail2, L"%s", bnd.c_str());
        logger.printLine(eLogLevelDetail3, L"region has %d interior vertices", static_cast<int>(interior.size()));
    }
    if (interior.empty()) return ePolySuccess;

    std::vector<std::int32_t> adjacent, modified, removed;
    for (int p = 0;; ++p) {
        const std::vector<std::int32_t> order(interior.begin(), interior.end());
        if (trace) {
            logger.printLine(eLogLevelDetail3, L"iteration %d: %d interior vertices left.", p,
                             static_cast<int>(order.size()));
            const std::wstring text = L"iteration " + std::to_wstring(p) + L": " + std::to_wstring(order.size()) +
                                      L" iv (" + idList(order) + L" )";
            logger.printLine(eLogLevelDetail2, L"%s", text.c_str());
        }
        int gone = 0;
        for (std::int32_t v : order) {
            adjacent.clear();
            mesh.getAdjacentVerticesOfVertex(v, adjacent);
            if (adjacent.empty()) {
                interior.erase(v);
                ++gone;
                continue;
            }
            Point3 pv, pu;
            mesh.getCoordinatesOfPoint(v, pv);
            std::int32_t best = -1;
            double bestDistance = std::numeric_limits<double>::infinity();
            std::wstring candidates = L"adjacentMap {";
            for (std::int32_t u : adjacent) {
                if (interior.count(u) != 0) continue;
                mesh.getCoordinatesOfPoint(u, pu);
                const double d = (pu - pv).squaredLength();
                if (trace) candidates += L" (" + std::to_wstring(d) + L" " + std::to_wstring(u) + L")";
                if (d < bestDistance) {
                    bestDistance = d;
                    best = u;
                }
            }
            if (trace) logger.printLine(eLogLevelDetail2, L"%s }", candidates.c_str());
            if (best < 0) continue;
            if (trace) logger.printLine(eLogLevelDetail3, L"collapse v%d -> v%d", v, best);
            const int status = mesh.collapseTriangleEdge(best, v, modified, removed, false, false, 1e-14);
            if (status != 0) return status;
            interior.erase(v);
            ++gone;
        }
        if (interior.empty()) return ePolySuccess;
        if (gone == 0) return 1;
    }
}

} // namespace Facetta
