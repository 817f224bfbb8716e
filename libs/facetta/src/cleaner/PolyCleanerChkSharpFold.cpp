// The sharp-fold check: ridges where neighbouring faces turn against each
// other by more than the fold angle, unfolded in Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/SharpFoldRemoverI.h>

namespace Facetta::PolyCleanerChecks {

namespace {

// Copies of the fold lines over the mesh's cloud, which the result keeps
// after the remover is gone.
int keepFolds(PolyHedronI& mesh, const std::vector<PolyLineI*>& folds, const wchar_t* kind, bool trace,
              std::vector<PolyLineI*>& polyLines) {
    LoggerI& logger = GetLogger(nullptr);
    const double tolerance[2] = {PolyHedronOperator::getModelTolerance(mesh), kCheckAngleTolerance};
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < folds.size(); ++i) {
        const PolyLineI& fold = *folds[i];
        if (trace)
            logger.printLine(eLogLevelDetail2, L"%s[%d]: %d vertices,  %s", kind, static_cast<int>(i),
                             fold.getNumberOfPoints(), fold.isClosed() ? L"closed" : L"open");
        ids.clear();
        fold.getIdsOfPoints(ids);
        PolyLineI* line = PolyLineFactory::createPointCloudReferencePolyLine(tolerance, mesh.getPointCloudI(), ids);
        if (!line) {
            logAlways(eLogLevelError,
                      L"PolyCleaner::chkSharpFold: ERROR at PolyLineFactory::createPointCloudReferencePolyLine");
            return ePolyAllocationFailed;
        }
        polyLines.push_back(line);
    }
    return ePolySuccess;
}

} // namespace

int chkSharpFold(PolyCleanerContext& context, PolyInspectMode mode, int detectMode, double threshold, bool iteration,
                 InspectResultSlot& slot) {
    auto owned = std::make_unique<PolySharpFoldResult>();
    PolySharpFoldResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkSharpFold");
    PolyHedronI& mesh = *context.mesh;

    std::unique_ptr<SharpFoldRemoverI> remover(createSharpFoldRemover());
    if (!remover) {
        logAlways(eLogLevelError, L"PolyCleaner::chkSharpFold: ERROR at createSharpFoldRemover");
        return ePolyAllocationFailed;
    }
    remover->setPolyHedron(mesh);
    // The remover reports its own progress: within the order's share of the
    // caller's band, not over the whole bar.
    if (context.hasSubBand) remover->setProgressRange(context.subBandStart, context.subBandEnd);
    // Refused settings would leave the remover looking for other folds than
    // the order asks for.
    int status = remover->setMode(detectMode, threshold);
    if (status != 0) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSharpFold->SharpFoldRemoverI::setMode. status= %d", status);
        return status < 0 ? status : ePolyBadArgument;
    }
    int found = 0;
    status = remover->detect(found);
    // 1: nothing found.
    if (status < 0 || status == ePolyStopped) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSharpFold->SharpFoldRemoverI::detect. status= %d", status);
        return status;
    }
    result.count = found;

    if (mode == PolyInspectMode::Detect) {
        status = keepFolds(mesh, remover->getConvexLines(), L"convex", trace, result.polyLines);
        if (status == 0) status = keepFolds(mesh, remover->getConcaveLines(), L"concave", trace, result.polyLines);
        if (status != 0) return status;
    }
    if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkSharpFold: num= %d", result.count);
    if (mode == PolyInspectMode::Detect || result.count == 0) return ePolySuccess;

    int remaining = 0;
    status = remover->correct(remaining, iteration, nullptr, false);
    if (status < 0 || status == ePolyStopped) {
        logAlways(eLogLevelFailure, L"PolyCleaner::chkSharpFold->SharpFoldRemoverI::correct. status= %d", status);
        return status;
    }
    // The folds a new detection finds in the repaired mesh.
    result.count = remaining;
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
