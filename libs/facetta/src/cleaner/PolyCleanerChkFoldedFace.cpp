// The folded-face check: areas where the surface turns back on itself,
// deleted and stitched shut in Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyFoldCleanerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyShellI.h>

namespace Facetta::PolyCleanerChecks {

int chkFoldedFace(PolyCleanerContext& context, PolyInspectMode mode, double threshold, InspectResultSlot& slot) {
    auto owned = std::make_unique<PolyFoldedFaceResult>();
    PolyFoldedFaceResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkFoldedFace");
    PolyHedronI& mesh = *context.mesh;

    std::unique_ptr<PolyFoldCleanerI> cleaner(createFoldCleaner());
    if (!cleaner) {
        logAlways(eLogLevelError, L"PolyCleaner::chkFoldedFace: ERROR at createFoldCleaner");
        return ePolyAllocationFailed;
    }
    cleaner->setPolyHedron(&mesh);
    cleaner->setParameter(threshold, true);
    cleaner->detect();
    int status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkFoldedFace->PolyFoldCleaner::detect. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }

    for (const std::vector<std::int32_t>& area : cleaner->getFoldedFaces()) {
        result.count += static_cast<int>(area.size());
        PolyShellI* shell = PolyShellI::createPolyShell(&mesh, area, false);
        if (!shell) {
            logAlways(eLogLevelError, L"PolyCleaner::chkFoldedFace: ERROR at PolyShellI::createPolyShell");
            return ePolyAllocationFailed;
        }
        result.shells.push_back(shell);
    }
    const std::vector<std::vector<std::int32_t>>& boundaries = cleaner->getNgBoundaries();
    const double tolerance[2] = {PolyHedronOperator::getModelTolerance(mesh), kCheckAngleTolerance};
    for (const std::vector<std::int32_t>& boundary : boundaries) {
        PolyLineI* line = PolyLineFactory::createPointCloudReferencePolyLine(tolerance, mesh.getPointCloudI(), boundary);
        if (!line) {
            logAlways(eLogLevelError,
                      L"PolyCleaner::chkFoldedFace: ERROR at PolyLineFactory::createPointCloudReferencePolyLine");
            return ePolyAllocationFailed;
        }
        result.polyLines.push_back(line);
    }
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyCleaner::chkFoldedFace: angle= %g, num= %d, ngBnd= %d", threshold,
                         result.count, static_cast<int>(boundaries.size()));
    if (mode == PolyInspectMode::Detect) return ePolySuccess;

    cleaner->correct();
    status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkFoldedFace->PolyFoldCleaner::correct. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
