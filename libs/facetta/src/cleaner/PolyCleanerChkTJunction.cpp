// The T-junction check: boundary vertices lying on another boundary edge,
// stitched in Correct mode. It also counts the mesh's shells and loops for the
// later steps of the run.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyTjunctionCleanerI.h>

namespace Facetta::PolyCleanerChecks {

int chkTJunction(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyTJunctionResult>();
    PolyTJunctionResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkTJunction");

    std::unique_ptr<PolyTjunctionCleanerI> cleaner(createTjunctionCleaner());
    if (!cleaner) {
        logAlways(eLogLevelError, L"PolyCleaner::chkTJunction: ERROR at createTjunctionCleaner");
        return ePolyAllocationFailed;
    }
    cleaner->setPolyHedron(context.mesh);
    cleaner->setTolerance(threshold);
    cleaner->detect(true, false, true);
    // The loops the detection made are handed to whoever reads them: the
    // result takes them whatever happens next.
    if (std::vector<PolyLoopI*>* loops = cleaner->getLoops()) {
        result.loops = std::move(*loops);
        loops->clear();
    }
    int status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkTJunction->PolyTjunctionCleaner::detect. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    std::int32_t shells = -1, loops = -1;
    cleaner->getNumberOfShellsAndLoops(&shells, &loops);
    context.shellCount = shells;
    context.loopCount = loops;

    if (const std::vector<std::int32_t>* vertices = cleaner->getTJVertices()) result.vertices = *vertices;
    result.edges = cleaner->getNewEdges();
    result.count = static_cast<int>(result.vertices.size());
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkTJunction: threshold= %g, num= %d", threshold, result.count);

    if (mode == PolyInspectMode::Detect) return ePolySuccess;
    std::int32_t corrected = 0;
    cleaner->correct(&corrected);
    result.count = corrected;
    status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkTJunction->PolyTjunctionCleaner::correct. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    if (trace)
        logger.printLine(eLogLevelInfo,
                         L"PolyCleaner::chkTJunction->PolyTjunctionCleaner::correct. status= %d, num= %d", status,
                         result.count);
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
