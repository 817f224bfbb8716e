// The short-edge check: edges at most the threshold long, collapsed in
// Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronOperator.h>

namespace Facetta::PolyCleanerChecks {

int chkShortEdge(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyShortEdgeResult>();
    PolyShortEdgeResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkShortEdge");
    PolyHedronI& mesh = *context.mesh;

    const bool detect = mode == PolyInspectMode::Detect;
    int status = 0;
    if (detect) {
        status = PolyHedronOperator::countSmallEdge(mesh, threshold, result.count, &result.edges, &result.affectedFaces,
                                                    nullptr);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::chkShortEdge->PolyHedronOperator::countSmallEdge. status= %d",
                      status);
            if (status < 0 || status == ePolyStopped) return status;
        }
    } else {
        int facesRemoved = 0;
        status = PolyHedronOperator::removeSmallEdge(mesh, threshold, result.count, facesRemoved, &result.affectedFaces,
                                                     nullptr);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::chkShortEdge->PolyHedronOperator::removeSmallEdge. status= %d",
                      status);
            if (status < 0 || status == ePolyStopped) return status;
        }
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkShortEdge: mode= %s, threshold= %g, num= %d",
                         detect ? L"detect" : L"correct", threshold, result.count);
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
