// The outer-loop check: the boundary loops of the whole mesh. It only
// reports; the mesh is never changed, whatever the mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>

namespace Facetta::PolyCleanerChecks {

int chkOuterLoop(PolyCleanerContext& context, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyOuterLoopResult>();
    PolyOuterLoopResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkOuterLoop");

    const int status = context.mesh->getOutLoops(result.loops);
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkOuterLoop->PolyHedron::getOutLoops. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    result.count = static_cast<int>(result.loops.size());
    if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkOuterLoop: num= %d", result.count);
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
