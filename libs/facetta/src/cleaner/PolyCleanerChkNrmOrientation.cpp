// The normal-orientation check: faces turned against the rest of their shell.
// Correct mode first deletes faces lying back to back on a copy, then turns
// the listed faces that are still there.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>

namespace Facetta::PolyCleanerChecks {

int chkNrmOrientation(PolyCleanerContext& context, PolyInspectMode mode, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyNrmOrientationResult>();
    PolyNrmOrientationResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkNrmOrientation");
    PolyHedronI& mesh = *context.mesh;

    int status = PolyHedronOperator::checkNormalOrientation(mesh, result.faces, nullptr);
    if (status != 0) {
        logAlways(eLogLevelFailure,
                  L"PolyCleaner::chkNrmOrientation->PolyHedronOperator::checkNormalOrientation. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    result.count = static_cast<int>(result.faces.size());
    if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkNrmOrientation: num= %d", result.count);
    if (mode == PolyInspectMode::Detect) return ePolySuccess;

    int removed = 0;
    status = PolyHedronOperator::removeUpsideDown(mesh, removed, nullptr);
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkNrmOrientation->PolyHedronOperator::removeUpsideDown. status= %d",
                  status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    // A listed face may have just been deleted as a copy; turning the list
    // with it would turn nothing at all.
    std::vector<std::int32_t> faces;
    faces.reserve(result.faces.size());
    for (std::int32_t f : result.faces)
        if (mesh.isEffectiveFace(f)) faces.push_back(f);
    if (faces.empty()) return ePolySuccess;
    status = mesh.reverseFaces(std::move(faces));
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkNrmOrientation->PolyHedron::reverseFaces. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
