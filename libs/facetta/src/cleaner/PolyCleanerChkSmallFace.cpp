// The small-face check: short edges and low triangles, removed in Correct
// mode, where a dihedral angle below 180 degrees keeps caps from merging into
// neighbours folded too far against them.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronOperator.h>

namespace Facetta::PolyCleanerChecks {

int chkSmallFace(PolyCleanerContext& context, PolyInspectMode mode, double threshold, double dihedralAngle,
                 InspectResultSlot& slot) {
    auto owned = std::make_unique<PolySmallFaceResult>();
    PolySmallFaceResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkSmallFace");
    PolyHedronI& mesh = *context.mesh;

    const bool detect = mode == PolyInspectMode::Detect;
    int status = 0;
    if (detect) {
        status = PolyHedronOperator::countSmallEdgeAndFace(mesh, threshold, result.count, &result.faces,
                                                           &result.affectedFaces, nullptr);
        if (status != 0) {
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::chkSmallFace->PolyHedronOperator::countSmallEdgeAndFace. status= %d", status);
            if (status < 0 || status == ePolyStopped) return status;
        }
    } else {
        // 180 degrees is the order's "no angle condition".
        const double* angle = dihedralAngle == 180.0 ? nullptr : &dihedralAngle;
        status = PolyHedronOperator::removeSmallEdgeAndFace(mesh, threshold, result.count, &result.affectedFaces,
                                                            nullptr, angle);
        if (status != 0) {
            logAlways(eLogLevelFailure,
                      L"PolyCleaner::chkSmallFace->PolyHedronOperator::removeSmallEdgeAndFace. status= %d", status);
            if (status < 0 || status == ePolyStopped) return status;
        }
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkSmallFace: mode= %s, threshold= %g, num= %d",
                         detect ? L"detect" : L"correct", threshold, result.count);
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
