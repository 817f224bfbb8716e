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

int chkFoldedFace(PolyCleanerContext&, PolyInspectMode, double, InspectResultSlot& result) {
    return notBuilt<PolyFoldedFaceResult>(L"chkFoldedFace", result);
}

int chkSelfIntersection(PolyCleanerContext&, PolyInspectMode, double, int, bool, InspectResultSlot& result) {
    return notBuilt<PolySelfIntersectionResult>(L"chkSelfIntersection", result);
}

int chkSelfCrossing(PolyCleanerContext&, PolyInspectMode, int, bool, InspectResultSlot& result) {
    return notBuilt<PolySelfIntersectionResult>(L"chkSelfIntersection", result);
}

} // namespace PolyCleanerChecks

} // namespace Facetta
