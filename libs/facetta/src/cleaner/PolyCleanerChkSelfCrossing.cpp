// The self-intersection check with the boundary set: regions around the
// crossing lines, cut out and closed again by the self-crossing remover in
// Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SelfCrossingRemoverI.h>

namespace Facetta::PolyCleanerChecks {

int chkSelfCrossing(PolyCleanerContext& context, PolyInspectMode mode, int boundaryLimit, bool allowMultipleBoundaries,
                    InspectResultSlot& slot) {
    auto owned = std::make_unique<PolySelfIntersectionResult>();
    PolySelfIntersectionResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkSelfIntersection");
    PolyHedronI& mesh = *context.mesh;

    std::unique_ptr<SelfCrossingRemoverI> remover(createSelfCrossingRemover());
    if (!remover) {
        logAlways(eLogLevelError, L"PolyCleaner::chkSelfIntersection: ERROR at createSelfCrossingRemover");
        return ePolyAllocationFailed;
    }
    remover->setPolyHedron(&mesh);
    remover->setParameters(boundaryLimit, allowMultipleBoundaries, 0);
    int regions = 0;
    int status = remover->detectIntersecton(&regions, 1);
    if (status != 0) {
        // 2: no crossing.
        logAlways(eLogLevelFailure,
                  L"PolyCleaner::chkSelfIntersection->SelfCrossingRemoverI::detectIntersecton. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }

    result.count = remover->getNumberOfCrossLines();
    result.cloud.reset(PointCloudFactory::createPointCloud(3, 4096));
    if (!result.cloud) {
        logAlways(eLogLevelError, L"PolyCleaner::chkSelfIntersection: ERROR at PointCloudFactory::createPointCloud");
        return ePolyAllocationFailed;
    }
    const double pair[2] = {PolyHedronOperator::getModelTolerance(mesh), kCheckAngleTolerance};
    std::vector<std::int32_t> ids, faces;
    for (const SelfCrossingRegion& region : remover->getRegions()) {
        for (const std::vector<SelfCrossingRemoverI::Point3>& line : region.lines) {
            ids.assign(line.size(), -1);
            for (std::size_t i = 0; i < line.size(); ++i) {
                status = result.cloud->createPoint(line[i].data(), ids[i], -1);
                if (status != 0) {
                    logAlways(eLogLevelFailure,
                              L"PolyCleaner::chkSelfIntersection->PointCloud::createPoint. status= %d", status);
                    return status < 0 ? status : ePolyStepFailed;
                }
            }
            PolyLineI* polyLine = PolyLineFactory::createPointCloudReferencePolyLine(pair, result.cloud.get(), ids);
            if (!polyLine) {
                logAlways(eLogLevelError, L"PolyCleaner::chkSelfIntersection: ERROR at "
                                          L"PolyLineFactory::createPointCloudReferencePolyLine");
                return ePolyAllocationFailed;
            }
            result.polyLines.push_back(polyLine);
        }
        if (mode != PolyInspectMode::Detect || !region.shell) continue;
        region.shell->getAllFace(faces);
        PolyShellI* shell = PolyShellI::createPolyShell(&mesh, faces, false);
        if (!shell) {
            logAlways(eLogLevelError, L"PolyCleaner::chkSelfIntersection: ERROR at PolyShellI::createPolyShell");
            return ePolyAllocationFailed;
        }
        result.shells.push_back(shell);
    }
    if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkSelfIntersection: num= %d", result.count);
    if (mode == PolyInspectMode::Detect || result.count == 0) return ePolySuccess;

    if (context.hasSubBand) remover->setProgressRange(context.subBandStart, context.subBandEnd);
    status = remover->execute(nullptr, nullptr, 5, nullptr);
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSelfIntersection->SelfCrossingRemoverI::execute. status= %d",
                  status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
