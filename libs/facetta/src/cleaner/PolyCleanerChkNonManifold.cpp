// The non-manifold check: singular vertices and edges, cut apart in Correct
// mode, after which faces left alone by the cuts are removed.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyNonManifoldCleanerI.h>

namespace Facetta::PolyCleanerChecks {

int chkNonManifold(PolyCleanerContext& context, PolyInspectMode mode, double threshold,
                   PolyNonManifoldAdjustMode adjustMode, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyNonManifoldResult>();
    PolyNonManifoldResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkNonManifold");
    PolyHedronI& mesh = *context.mesh;

    const bool correct = mode != PolyInspectMode::Detect;
    const int adjust = static_cast<int>(adjustMode);
    // A repair asked for with an unknown adjustment is refused before it starts.
    if (correct && (adjust < 0 || adjust > 2)) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkNonManifold: adjust mode %d is not known.", adjust);
        return ePolyBadArgument;
    }

    std::unique_ptr<PolyNonManifoldCleanerI> cleaner(createNonManifoldCleaner());
    if (!cleaner) {
        logAlways(eLogLevelError, L"PolyCleaner::chkNonManifold: ERROR at createNonManifoldCleaner");
        return ePolyAllocationFailed;
    }
    cleaner->setPolyHedron(&mesh);
    cleaner->setEpsilon(threshold);
    if (adjustMode == PolyNonManifoldAdjustMode::NmAdjustAllCopies) cleaner->setShiftSingularVerticesOnly(false);
    cleaner->detect(true);
    int status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkNonManifold->PolyNonManifoldCleaner::detect. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    cleaner->getSingularEdges(result.edges);
    cleaner->getSingularVertices(result.vertices);
    result.count = static_cast<int>(result.edges.size() + result.vertices.size());
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkNonManifold: eps=%g, num= %d", threshold, result.count);
    if (!correct || result.count == 0) return ePolySuccess;

    cleaner->correct(adjustMode != PolyNonManifoldAdjustMode::NmAdjustNone);
    status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkNonManifold->PolyNonManifoldCleaner::correct. status= %d",
                  status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    status = PolyHedronOperator::removeOrphanedShell(mesh);
    if (status < 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkNonManifold->PolyHedronOperator::removeOrphanedShell. status= %d",
                  status);
        return status;
    }
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
