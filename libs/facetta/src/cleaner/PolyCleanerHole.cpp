// The hole check and the hole repair: lists holes and slits, or stitches the
// cracks, fills the holes pass by pass and repairs what the fills leave.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyCleanerLoops.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyNonManifoldCleanerI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyTjunctionCleanerI.h>

#include <numerix/AABBT.h>

#include <string>

namespace Facetta::PolyCleanerChecks {

namespace {

const wchar_t* boolText(bool value) { return value ? L"true" : L"false"; }

// Loops released on every way out unless taken.
struct LoopList {
    std::vector<PolyLoopI*> loops;
    LoopList() = default;
    LoopList(const LoopList&) = delete;
    LoopList& operator=(const LoopList&) = delete;
    ~LoopList() { release(); }
    void release() {
        for (PolyLoopI* loop : loops) delete loop;
        loops.clear();
    }
    // Appends the loops to the list, which owns them from now on.
    void moveTo(std::vector<PolyLoopI*>& list) {
        list.insert(list.end(), loops.begin(), loops.end());
        loops.clear();
    }
};

bool stopRequested() { return getPolyProgressManager()->checkStopRequest(); }

bool endsRun(int status) { return status < 0 || status == ePolyStopped; }

// Vertex ids of the loops in loop order, duplicates kept.
std::vector<std::int32_t> loopVertices(const std::vector<PolyLoopI*>& loops) {
    std::vector<std::int32_t> all, ids;
    for (const PolyLoopI* loop : loops) {
        if (!loop->getVertexIds(ids)) continue;
        all.insert(all.end(), ids.begin(), ids.end());
    }
    return all;
}

// Detects singular vertices and edges (of the whole mesh, or at the given
// vertices) and cuts them apart. suffix tells the calls apart in the log.
int nonManifoldRepair(PolyHedronI& mesh, std::vector<std::int32_t>* vertices, const std::wstring& suffix) {
    std::unique_ptr<PolyNonManifoldCleanerI> cleaner(createNonManifoldCleaner());
    if (!cleaner) {
        logAlways(eLogLevelError, L"PolyCleaner::cleanHoleFiller: ERROR at createNonManifoldCleaner%s", suffix.c_str());
        return ePolyAllocationFailed;
    }
    cleaner->setPolyHedron(&mesh);
    if (vertices) cleaner->setTargetVertices(vertices);
    cleaner->detect(true);
    int status = cleaner->getStatus();
    if (status < 0) {
        logAlways(eLogLevelFailure,
                  L"PolyCleaner::cleanHoleFiller: ERROR at PolyNonManifoldCleaner::detect%s. status= %d",
                  suffix.c_str(), status);
        return ePolyStepFailed;
    }
    // A stopped detection found only part of the spots: nothing is cut.
    if (status == ePolyStopped) return status;
    int edges = 0, singular = 0;
    cleaner->getNumberOfSingularities(edges, singular);
    if (edges < 1 && singular < 1) return ePolySuccess;
    cleaner->correct(true);
    status = cleaner->getStatus();
    if (status < 0) {
        logAlways(eLogLevelFailure,
                  L"PolyCleaner::cleanHoleFiller: ERROR at PolyNonManifoldCleaner::correct%s. status= %d",
                  suffix.c_str(), status);
        return ePolyStepFailed;
    }
    return status == ePolyStopped ? status : ePolySuccess;
}

// Stitching tolerance: the caller's threshold when it is below half the mean
// edge length, else a small share of the model size.
double stitchingTolerance(const PolyHedronI& mesh, double threshold, double meanEdge) {
    if (threshold > 0.0 && threshold < 0.5 * meanEdge) return threshold;
    Numerix::AABBT<double, 3> box;
    PolyHedronOperator::getBoundaryBox(mesh, box);
    return 1e-5 * box.getDiagonalLength();
}

// Closes the cracks whose sides are T-junctions, all loops at once (easy) or
// hole by hole. Holes stitched one by one are recorded as filled.
int stitchCracks(PolyHedronI& mesh, bool easy, double tolerance, LoopList& holes, LoopList& slits,
                 std::vector<PolyLoopI*>& filledLoops, int& stitched) {
    stitched = 0;
    std::unique_ptr<PolyTjunctionCleanerI> cleaner(createTjunctionCleaner());
    if (!cleaner) {
        logAlways(eLogLevelError, L"PolyCleaner::cleanHoleFiller: ERROR at createTjunctionCleaner");
        return ePolyAllocationFailed;
    }
    cleaner->setPolyHedron(&mesh);
    cleaner->setTolerance(tolerance);
    // Runs detect, and correct when junctions were found; the loops the
    // cleaner hands out are not wanted here.
    auto stitch = [&](std::vector<PolyLoopI*>& targets, int& corrected) -> int {
        corrected = 0;
        cleaner->setLoops(targets);
        cleaner->detect(true, false, true);
        if (std::vector<PolyLoopI*>* made = cleaner->getLoops()) {
            for (PolyLoopI* loop : *made) delete loop;
            made->clear();
        }
        int status = cleaner->getStatus();
        if (status == ePolyStopped) return status;
        if (status < 0) {
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::cleanHoleFiller: ERROR at PolyTjunctionCleaner::detect. status= %d", status);
            return ePolyStepFailed;
        }
        if (cleaner->getNumberOfTJVertices() < 1) return ePolySuccess;
        std::int32_t count = 0;
        cleaner->correct(&count);
        status = cleaner->getStatus();
        if (status == ePolyStopped) return status;
        if (status < 0) {
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::cleanHoleFiller: ERROR at PolyTjunctionCleaner::correct(). status= %d", status);
            return ePolyStepFailed;
        }
        corrected = count;
        return ePolySuccess;
    };

    if (easy) {
        slits.moveTo(holes.loops);
        const int status = stitch(holes.loops, stitched);
        holes.release();
        return status;
    }
    LoopList rest;
    rest.loops.swap(holes.loops);
    for (PolyLoopI*& hole : rest.loops) {
        std::vector<PolyLoopI*> target{hole};
        int corrected = 0;
        const int status = stitch(target, corrected);
        if (status != ePolySuccess) return status;
        // A hole counts as stitched when junctions were found on it.
        if (cleaner->getNumberOfTJVertices() < 1) continue;
        stitched += corrected;
        filledLoops.push_back(hole);
        hole = nullptr;
    }
    slits.release();
    return ePolySuccess;
}

} // namespace

int chkHole(PolyCleanerContext& context, PolyInspectMode mode, bool easy, bool fair, bool shell, int number,
            double threshold, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyHoleResult>();
    PolyHoleResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkHole");
    PolyHedronI& mesh = *context.mesh;
    const bool detect = mode == PolyInspectMode::Detect;

    // Known to have no boundary loop: nothing to find or fill.
    if (context.loopCount == 0) {
        if (detect && trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkHole: mode= detect, num= %d", 0);
        return ePolySuccess;
    }
    int edgeLimit = number;
    int* limit = number >= 0 ? &edgeLimit : nullptr;

    if (detect) {
        LoopList holes, slits;
        const int status = getLoopsToFill(mesh, shell, holes.loops, slits.loops, nullptr, limit, &result.largeLoops,
                                          &result.openBoundaries, false);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::chkHole->getLoopsToFill. status= %d", status);
            if (endsRun(status)) return status;
        }
        holes.moveTo(result.loops);
        slits.moveTo(result.loops);
        result.count = static_cast<int>(result.loops.size());
        if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkHole: mode= detect, num= %d", result.count);
        return ePolySuccess;
    }

    const bool dump = trace && mesh.isParameterized();
    if (dump) {
        logger.printLine(eLogLevelInfo, L"before FillHole...");
        mesh.dumpData(true);
    }
    int status = cleanHoleFiller(mesh, easy, shell, fair, number, threshold, result.loops, result.colorNGLoops,
                                 result.faces, result.largeLoops, result.openBoundaries);
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkHole->PolyCleaner::cleanHoleFiller. status= %d", status);
        if (endsRun(status)) return status;
    }
    if (dump) {
        logger.printLine(eLogLevelInfo, L"after FillHole...");
        mesh.dumpData(true);
    }
    result.count = static_cast<int>(result.loops.size());
    if (trace)
        logger.printLine(eLogLevelInfo,
                         L"PolyCleaner::chkHole: mode= correct, fair= %s, shell= %s, threshold= %g, num= %d, NGnum= %d",
                         boolText(fair), boolText(shell), threshold, result.count,
                         static_cast<int>(result.colorNGLoops.size()));
    status = PolyHedronOperator::removeOrphanedShell(mesh);
    if (status < 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkHole->PolyHedronOperator::removeOrphanedShell. status= %d",
                  status);
        return status;
    }
    return ePolySuccess;
}

int cleanHoleFiller(PolyHedronI& mesh, bool easy, bool shell, bool fair, int number, double threshold,
                    std::vector<PolyLoopI*>& filledLoops, std::vector<PolyLoopI*>& colorNGLoops,
                    std::vector<std::int32_t>& newFaces, std::vector<PolyLoopI*>& largeLoops, int& openBoundaries) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::cleanHoleFiller");
    if (trace)
        logger.printLine(eLogLevelInfo,
                         L"enter CleanHoleFiller. easy=%s, shell= %s, remsh= %s, fair= %s, threshold= %g",
                         boolText(easy), boolText(shell), boolText(true), boolText(fair), threshold);

    int edgeCount = 0;
    double meanEdge = 0.0, longest = 0.0, shortest = 0.0;
    int status = mesh.getLengthOfEdges(edgeCount, meanEdge, longest, shortest);
    if (status < 0) {
        logAlways(eLogLevelError, L"PolyCleaner::cleanHoleFiller: ERROR at PolyHedron::getLengthOfEdges. status= %d",
                  status);
        return ePolyStepFailed;
    }
    const double tolerance = stitchingTolerance(mesh, threshold, meanEdge);
    int edgeLimit = number;
    int* limit = number >= 0 ? &edgeLimit : nullptr;

    // Cracks first: a crack closed by stitching needs no patch.
    int stitched = 0;
    {
        LoopList holes, slits;
        status = getLoopsToFill(mesh, shell, holes.loops, slits.loops, nullptr, limit, nullptr, nullptr, false);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::cleanHoleFiller->getLoopsToFill. status= %d", status);
            if (endsRun(status)) return status;
        }
        status = stitchCracks(mesh, easy, tolerance, holes, slits, filledLoops, stitched);
        if (status != ePolySuccess) return status;
    }
    if (stopRequested()) return ePolyStopped;
    if (stitched >= 1) {
        status = nonManifoldRepair(mesh, nullptr, L"");
        if (status != ePolySuccess) return status;
        if (stopRequested()) return ePolyStopped;
    }

    // Fill pass 1: recorded in the result.
    {
        LoopList holes, slits;
        status =
            getLoopsToFill(mesh, shell, holes.loops, slits.loops, nullptr, limit, &largeLoops, &openBoundaries, false);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::cleanHoleFiller->getLoopsToFill_1. status= %d", status);
            if (endsRun(status)) return status;
        }
        if (!holes.loops.empty() || !slits.loops.empty()) {
            status = holeFiller(mesh, fair, threshold, holes.loops, slits.loops, colorNGLoops, &newFaces);
            if (status != 0) {
                logAlways(eLogLevelFailure,
                          L"PolyCleaner::cleanHoleFiller: ERROR at PolyCleaner::holeFiller. status= %d", status);
                if (status == ePolyStopped) return status;
                if (status < 0) return ePolyStepFailed;
            }
            std::vector<std::int32_t> vertices = loopVertices(holes.loops);
            holes.moveTo(filledLoops);
            slits.moveTo(filledLoops);
            status = nonManifoldRepair(mesh, &vertices, L"_2");
            if (status != ePolySuccess) return status;
        }
    }
    if (stopRequested()) return ePolyStopped;

    // Passes 2 to 5 close what the earlier passes left open.
    for (int pass = 2; pass <= 5; ++pass) {
        LoopList holes, slits;
        status = getLoopsToFill(mesh, shell, holes.loops, slits.loops, nullptr, limit, nullptr, nullptr, false);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::cleanHoleFiller->getLoopsToFill_%d. status= %d", pass, status);
            if (endsRun(status)) return status;
        }
        if (holes.loops.empty() && slits.loops.empty()) break;
        status = holeFiller(mesh, fair, threshold, holes.loops, slits.loops, colorNGLoops, nullptr);
        if (status != 0) {
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::cleanHoleFiller: ERROR at PolyCleaner::holeFiller_%d. status= %d", pass, status);
            if (status == ePolyStopped) return status;
            if (status < 0) return ePolyStepFailed;
        }
        std::vector<std::int32_t> vertices = loopVertices(holes.loops);
        holes.release();
        slits.release();
        status = nonManifoldRepair(mesh, &vertices, L"_" + std::to_wstring(pass));
        if (status != ePolySuccess) return status;
        if (stopRequested()) return ePolyStopped;
    }

    if (trace)
        logger.printLine(eLogLevelInfo, L"exit CleanHoleFiller. %d hole(s) filled. %d colorNGloops",
                         static_cast<int>(filledLoops.size()), static_cast<int>(colorNGLoops.size()));
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
