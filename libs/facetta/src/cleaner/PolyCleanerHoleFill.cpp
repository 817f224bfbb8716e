// The parallel fill of the hole repair: one hole filler per worker builds the
// patches as separate meshes while the mesh is only read; the patches are
// merged, in hole order, on the calling thread afterwards, and the slits are
// stitched last.
#include "cleaner/PolyCleanerChecks.h"
#include "mesh/TraceScope.h"
#include "mesh/WorkerThreads.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyTjunctionCleanerI.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>

namespace Facetta::PolyCleanerChecks {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// What the fill of one hole left behind.
struct HoleSlot {
    std::unique_ptr<PolyHedronI> patch;
    int status = 0;
    bool colorNG = false;
    // Vertices the filler added to the mesh itself (on the hole's edges).
    std::vector<std::int32_t> created;
};

// The hole filler divides a loop edge of the mesh longer than this many
// times the loop's mean edge length; a little below it, to be safe.
constexpr double kLongEdgeFactor = 30.0 * (1.0 - 1e-9);

} // namespace

bool fillerWritesMesh(const PolyLoopI& loop) {
    const PolyHedronI* mesh = loop.getPolyHedronI();
    std::vector<std::int32_t> ids;
    if (!mesh || !loop.getVertexIds(ids) || ids.size() < 3) return false;
    const std::size_t n = ids.size();
    std::vector<double> lengths(n);
    std::vector<std::int32_t> faces;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // An edge without face is a gap the filler may divide.
        if (mesh->getAdjacentFacesOfEdge(ids[i], ids[j], faces) < 0 || faces.empty()) return true;
        Point3 p, q;
        if (mesh->getCoordinatesOfPoint(ids[i], p) != 0 || mesh->getCoordinatesOfPoint(ids[j], q) != 0) return true;
        lengths[i] = (q - p).length();
        sum += lengths[i];
    }
    const double mean = sum / static_cast<double>(n);
    return std::any_of(lengths.begin(), lengths.end(), [&](double l) { return l > kLongEdgeFactor * mean; });
}

int holeFiller(PolyHedronI& mesh, bool fair, double threshold, const std::vector<PolyLoopI*>& holes,
               const std::vector<PolyLoopI*>& slits, std::vector<PolyLoopI*>& colorNGLoops,
               std::vector<std::int32_t>* newFaces) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::holeFiller");
    PolyProgressManagerI* progress = getPolyProgressManager();
    if (newFaces) newFaces->clear();

    const int n = static_cast<int>(holes.size());
    // The stop check runs at about every n/16-th hole.
    const int mask = n < 16 ? 0 : (1 << (static_cast<int>(std::floor(std::log2(n))) - 3)) - 1;
    const double mergeTolerance = threshold < 1e-10 ? 1e-10 : threshold;
    std::vector<HoleSlot> slots(static_cast<std::size_t>(n));

    // Holes whose filler would add vertices to the mesh are filled alone
    // after the parallel region; the others only read the mesh.
    std::vector<int> parallel, serial;
    for (int i = 0; i < n; ++i) {
        const PolyLoopI& hole = *holes[static_cast<std::size_t>(i)];
        (hole.getNumberOfVertices() > 2 && fillerWritesMesh(hole) ? serial : parallel).push_back(i);
    }

    std::atomic<int> filled{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    int fillerStatus = 0;
    std::exception_ptr exception;

    auto fillOne = [&](PolyHoleFillerI& filler, int i, bool pollStop) {
        if (trace) logger.printLine(eLogLevelDetail2, L"PolyCleaner::holeFiller: loop iteration %d/%d", i, n);
        const PolyLoopI* hole = holes[static_cast<std::size_t>(i)];
        HoleSlot& slot = slots[static_cast<std::size_t>(i)];
        const int vertices = hole->getNumberOfVertices();
        if (vertices > 2) {
            filler.setLoop(hole, false);
            filler.execute();
            const int status = filler.getStatus();
            if (status < 0 || status == ePolyStopped) {
                if (status < 0)
                    logAlways(eLogLevelError, L"PolyCleaner::holeFiller: ERROR at PolyHoleFiller::execute. status= %d",
                              status);
                slot.status = status;
                failed = true;
                return;
            }
            slot.colorNG = status == 2;
            PolyHedronI* patch = nullptr;
            filler.getPolyHedron(&patch);
            slot.patch.reset(patch);
            ++filled;
        } else {
            std::int32_t first = -1;
            Point3 p{0.0, 0.0, 0.0};
            hole->getVertexId(0, first);
            hole->getCoordinatesOfVertex(0, p);
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::holeFiller: Loop starting V%d (%g %g %g) has only %d vertices. Ignore it.", first,
                      p[0], p[1], p[2], vertices);
        }
        if (pollStop && (i & (mask / 2)) == 0 && progress->checkStopRequest()) {
            slot.status = ePolyStopped;
            failed = true;
        }
    };
    auto makeFiller = [&]() {
        std::unique_ptr<PolyHoleFillerI> filler(createHoleFiller());
        if (filler) {
            filler->setParameters(true, fair, 1.0);
            filler->setOutputType(1);
        }
        return filler;
    };
    auto recordFillerFailure = [&]() {
        std::lock_guard<std::mutex> lock(failureLock);
        fillerStatus = ePolyAllocationFailed;
        failed = true;
    };

    const int count = static_cast<int>(parallel.size());
    if (count > 0) {
        // The fillers' own parallel loops run inside the workers. The
        // setting is process-wide: only the outermost caller changes it.
        const bool outermost = !omp_in_parallel();
        const int nesting = omp_get_max_active_levels();
        if (outermost) omp_set_max_active_levels(std::max(nesting, 2));
        const int team = std::max(openMpThreads() - 1, 1);
#pragma omp parallel num_threads(team)
        {
            std::unique_ptr<PolyHoleFillerI> filler;
            try {
                filler = makeFiller();
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!exception) exception = std::current_exception();
            }
            if (!filler) recordFillerFailure();
            const bool threadZero = omp_get_thread_num() == 0;
#pragma omp for schedule(dynamic, 8)
            for (int k = 0; k < count; ++k) {
                if (!filler || failed) continue;
                try {
                    fillOne(*filler, parallel[static_cast<std::size_t>(k)], threadZero);
                } catch (...) {
                    // Nothing may leave the region; the driver sees it afterwards.
                    std::lock_guard<std::mutex> lock(failureLock);
                    if (!exception) exception = std::current_exception();
                    failed = true;
                }
            }
        }
        if (outermost) omp_set_max_active_levels(nesting);
    }
    if (exception) std::rethrow_exception(exception);

    // The first hole in order that failed or saw a stop names the status.
    auto recorded = [&]() {
        for (const HoleSlot& slot : slots)
            if (slot.status != 0) return slot.status;
        return fillerStatus;
    };
    if (failed) return recorded();

    if (!serial.empty()) {
        std::unique_ptr<PolyHoleFillerI> filler = makeFiller();
        if (!filler) return ePolyAllocationFailed;
        PointCloudI* cloud = mesh.getPointCloudI();
        for (int i : serial) {
            const std::int32_t before = cloud->getNumberOfPointSlots();
            fillOne(*filler, i, true);
            HoleSlot& slot = slots[static_cast<std::size_t>(i)];
            for (std::int32_t v = before; v < cloud->getNumberOfPointSlots(); ++v)
                if (cloud->isEffectivePoint(v)) slot.created.push_back(v);
            if (failed) return recorded();
        }
    }

    for (int i = 0; i < n; ++i) {
        if (!slots[static_cast<std::size_t>(i)].colorNG) continue;
        const PolyLoopI* hole = holes[static_cast<std::size_t>(i)];
        std::vector<std::int32_t> ids;
        hole->getVertexIds(ids);
        PolyLoopI* copy = PolyLineFactory::createPolyLoop(hole->getPolyHedronI(), ids);
        if (!copy) return ePolyAllocationFailed;
        colorNGLoops.push_back(copy);
    }

    // Patches join the mesh at the hole's vertices (and at those the filler
    // added on the hole's edges), in hole order whatever the thread count.
    std::vector<std::int32_t> targets, patchFaces;
    IdMap faceMap;
    for (int i = 0; i < n; ++i) {
        HoleSlot& slot = slots[static_cast<std::size_t>(i)];
        if (!slot.patch) continue;
        holes[static_cast<std::size_t>(i)]->getVertexIds(targets);
        targets.insert(targets.end(), slot.created.begin(), slot.created.end());
        const int status = mesh.mergePolyHedron(slot.patch.get(), true, &targets, mergeTolerance, &faceMap, nullptr);
        if (status != 0) {
            logAlways(eLogLevelError, L"PolyCleaner::holeFiller: ERROR at PolyHedron::mergePolyHedron. status= %d",
                      status);
            return status;
        }
        if (newFaces) {
            slot.patch->getAllIdOfFace(patchFaces);
            for (std::int32_t f : patchFaces) {
                const auto merged = faceMap.find(f);
                if (merged != faceMap.end()) newFaces->push_back(merged->second);
            }
        }
        slot.patch.reset();
    }

    for (const PolyLoopI* slit : slits) {
        if (trace) {
            std::int32_t first = -1;
            slit->getVertexId(0, first);
            logger.printLine(
                eLogLevelDetail2,
                L"HoleFiller: Loop starting V%d, size=%d 's area is nearly equal to ZERO. Filled by stitch logic.",
                first, slit->getNumberOfVertices());
        }
        std::unique_ptr<PolyTjunctionCleanerI> cleaner(createTjunctionCleaner());
        if (!cleaner) {
            logAlways(eLogLevelError, L"PolyCleaner::holeFiller: ERROR at createTjunctionCleaner");
            return ePolyAllocationFailed;
        }
        cleaner->setPolyHedron(&mesh);
        cleaner->setTolerance(mergeTolerance);
        std::vector<PolyLoopI*> target{const_cast<PolyLoopI*>(slit)};
        cleaner->setLoops(target);
        cleaner->detect(true, false, true);
        if (std::vector<PolyLoopI*>* made = cleaner->getLoops()) {
            for (PolyLoopI* loop : *made) delete loop;
            made->clear();
        }
        int status = cleaner->getStatus();
        if (status == ePolyStopped) return status;
        if (status < 0) {
            logAlways(eLogLevelError, L"PolyCleaner::holeFiller: ERROR at PolyTjunctionCleaner::detect. status= %d",
                      status);
            return ePolyStepFailed;
        }
        std::int32_t corrected = 0;
        cleaner->correct(&corrected);
        status = cleaner->getStatus();
        if (status == ePolyStopped) return status;
        if (status < 0) {
            logAlways(eLogLevelError, L"PolyCleaner::holeFiller: ERROR at PolyTjunctionCleaner::correct. status= %d",
                      status);
            return ePolyStepFailed;
        }
        ++filled;
        cleaner.reset();
        if (progress->checkStopRequest()) return ePolyStopped;
    }

    if (trace)
        logger.printLine(eLogLevelInfo, L"exit PolyCleaner::holeFiller. %d holes filled. %d colorNGloops",
                         filled.load(), static_cast<int>(colorNGLoops.size()));
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
