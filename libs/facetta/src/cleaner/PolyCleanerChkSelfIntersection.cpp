// The self-intersection check with the tolerance set: faces that pass through
// each other, cut along their intersection lines in Correct mode.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "cleaner/PolySelfIntersectionCleaner.h"
#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyShellI.h>

namespace Facetta::PolyCleanerChecks {

int chkSelfIntersection(PolyCleanerContext& context, PolyInspectMode mode, double tolerance, int number, bool adjust,
                        InspectResultSlot& slot) {
    auto owned = std::make_unique<PolySelfIntersectionResult>();
    PolySelfIntersectionResult& result = *owned;
    slot = std::move(owned);
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyCleaner::chkSelfIntersection");
    PolyHedronI& mesh = *context.mesh;

    auto cleaner = std::make_unique<PolySelfIntersectionCleaner>();
    cleaner->setPolyHedron(&mesh);
    cleaner->setEpsilon(tolerance);
    cleaner->setFaceNumber(number);
    cleaner->detect(nullptr);
    int status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure,
                  L"PolyCleaner::chkSelfIntersection->PolySelfIntersectionCleanerI::detect. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }

    const std::vector<std::vector<std::int32_t>>& lines = cleaner->getIntersectLines();
    result.count = static_cast<int>(lines.size());
    result.cloud.reset(PointCloudFactory::createPointCloud(3, 4096));
    if (!result.cloud) {
        logAlways(eLogLevelError, L"PolyCleaner::chkSelfIntersection: ERROR at PointCloudFactory::createPointCloud");
        return ePolyAllocationFailed;
    }
    const std::vector<PolySelfIntersectionCleanerI::Point3>& points = cleaner->getIntersectPoints();
    std::vector<std::int32_t> cloudIds(points.size(), -1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        status = result.cloud->createPoint(points[i].data(), cloudIds[i], -1);
        if (status != 0) {
            logAlways(eLogLevelFailure, L"PolyCleaner::chkSelfIntersection->PointCloud::createPoint. status= %d",
                      status);
            return status < 0 ? status : ePolyStepFailed;
        }
    }
    const double pair[2] = {tolerance, kCheckAngleTolerance};
    std::vector<std::int32_t> ids;
    for (const std::vector<std::int32_t>& line : lines) {
        ids.clear();
        for (std::int32_t p : line) ids.push_back(cloudIds[static_cast<std::size_t>(p)]);
        PolyLineI* polyLine = PolyLineFactory::createPointCloudReferencePolyLine(pair, result.cloud.get(), ids);
        if (!polyLine) {
            logAlways(eLogLevelError,
                      L"PolyCleaner::chkSelfIntersection: ERROR at PolyLineFactory::createPointCloudReferencePolyLine");
            return ePolyAllocationFailed;
        }
        result.polyLines.push_back(polyLine);
    }
    if (mode == PolyInspectMode::Detect) {
        for (const std::vector<std::int32_t>& faces : cleaner->getFacesOfIntersectLines()) {
            PolyShellI* shell = PolyShellI::createPolyShell(&mesh, faces, false);
            if (!shell) {
                logAlways(eLogLevelError, L"PolyCleaner::chkSelfIntersection: ERROR at PolyShellI::createPolyShell");
                return ePolyAllocationFailed;
            }
            result.shells.push_back(shell);
        }
    }
    if (trace) logger.printLine(eLogLevelInfo, L"PolyCleaner::chkSelfIntersection: num= %d", result.count);
    if (mode == PolyInspectMode::Detect || result.count == 0) return ePolySuccess;

    cleaner->correct(false, adjust, nullptr, nullptr);
    status = cleaner->getStatus();
    if (status != 0) {
        logAlways(eLogLevelFailure,
                  L"PolyCleaner::chkSelfIntersection->PolySelfIntersectionCleanerI::correct. status= %d", status);
        if (status < 0 || status == ePolyStopped) return status;
    }
    return ePolySuccess;
}

} // namespace Facetta::PolyCleanerChecks
