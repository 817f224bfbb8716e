// The skewed-face check: triangles whose height is small against their
// longest edge, repaired by flips, collapses and splits in Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronOperator.h>

namespace Facetta::PolyCleanerChecks {

int chkSkewedFace(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolySkewedFaceResult>();
    PolySkewedFaceResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkSkewedFace");
    PolyHedronI& mesh = *context.mesh;

    const bool detect = mode == PolyInspectMode::Detect;
    int status = 0;
    if (detect) {
        status =
            PolyHedronOperator::countSkewedFace(mesh, threshold, result.count, &result.faces, &result.affectedFaces);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::chkSkewedFace->PolyHedronOperator::countSkewedFace. status= %d",
                      status);
            if (status < 0 || status == ePolyStopped) return status;
        }
    } else {
        status = PolyHedronOperator::removeSkewedFace(mesh, threshold, result.count, &result.affectedFaces);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::chkSkewedFace->PolyHedronOperator::removeSkewedFace. status= %d",
                      status);
            if (status < 0 || status == ePolyStopped) return status;
        }
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkSkewedFace: mode= %s, asprctratio= %g, num= %d",
                         detect ? L"detect" : L"correct", threshold, result.count);
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
