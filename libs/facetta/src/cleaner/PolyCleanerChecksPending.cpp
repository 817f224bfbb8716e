// Check steps whose cleaners or repairs are not part of the library yet. Each
// makes its empty result, says so and fails: an order is never reported as
// inspected or repaired when nothing ran.
#include "cleaner/PolyCleanerChecks.h"
#include "cleaner/PolyInspectResults.h"
#include "mesh/TraceScope.h"

namespace Facetta {

namespace {

template <class Result>
int notBuilt(const wchar_t* step, InspectResultSlot& result) {
    result = std::make_unique<Result>();
    logAlways(eLogLevelError, L"PolyCleaner::%s: not built yet", step);
    return kCheckNotBuilt;
}

} // namespace

namespace PolyCleanerChecks {

int chkOuterLoop(PolyCleanerContext&, InspectResultSlot& result) {
    return notBuilt<PolyOuterLoopResult>(L"chkOuterLoop", result);
}

int chkNrmOrientation(PolyCleanerContext&, PolyInspectMode, InspectResultSlot& result) {
    return notBuilt<PolyNrmOrientationResult>(L"chkNrmOrientation", result);
}

int chkShortEdge(PolyCleanerContext&, PolyInspectMode, double, InspectResultSlot& result) {
    return notBuilt<PolyShortEdgeResult>(L"chkShortEdge", result);
}

int chkSmallFace(PolyCleanerContext&, PolyInspectMode, double, double, InspectResultSlot& result) {
    return notBuilt<PolySmallFaceResult>(L"chkSmallFace", result);
}

int chkSkewedFace(PolyCleanerContext&, PolyInspectMode, double, InspectResultSlot& result) {
    return notBuilt<PolySkewedFaceResult>(L"chkSkewedFace", result);
}

int chkNonManifold(PolyCleanerContext&, PolyInspectMode, double, PolyNonManifoldAdjustMode, InspectResultSlot& result) {
    return notBuilt<PolyNonManifoldResult>(L"chkNonManifold", result);
}

int chkFoldedFace(PolyCleanerContext&, PolyInspectMode, double, InspectResultSlot& result) {
    return notBuilt<PolyFoldedFaceResult>(L"chkFoldedFace", result);
}

int chkSelfIntersection(PolyCleanerContext&, PolyInspectMode, double, int, bool, InspectResultSlot& result) {
    return notBuilt<PolySelfIntersectionResult>(L"chkSelfIntersection", result);
}

int chkSelfCrossing(PolyCleanerContext&, PolyInspectMode, int, bool, InspectResultSlot& result) {
    return notBuilt<PolySelfIntersectionResult>(L"chkSelfIntersection", result);
}

int chkSharpFold(PolyCleanerContext&, PolyInspectMode, int, double, bool, InspectResultSlot& result) {
    return notBuilt<PolySharpFoldResult>(L"chkSharpFold", result);
}

} // namespace PolyCleanerChecks

} // namespace Facetta
