#pragma once

#include <unordered_set>
#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>

namespace Arbex {

class TplBoundaryI;
class TplFaceI;

// Repairs of faces' boundary loops after their geometry changed. Each
// operation works out every change before it makes the first one, so a
// failure leaves the model as it was.
class ARBEX_EXPORT TopologicalHealingOperator {
public:
    TopologicalHealingOperator() = delete;

    // Makes every loop that does not close within the tolerance (measured on
    // the surface) meet again: edges get repaired ranges, or new curve
    // entities with the repaired curves. -3 for a tolerance that is not
    // positive, -103 for missing geometry, -50 when the repair fails.
    static ETplReturn healBoundary(TplFaceI& face, double tolerance);
    // One loop; 8 when it closes already. A repaired curve replaces the
    // geometry of the edge's own curve entity.
    static ETplReturn healBoundary(TplBoundaryI& loop, TplFaceI& face, double tolerance);
    // Drops empty loops, single-entry loops without a proper use on the
    // face, and entries that repeat, have no proper use or close the loop
    // early; then reconnects the remaining uv edges vertex to vertex. The
    // dropped entries' ids go into the set when given.
    static ETplReturn removeClunchedEdges(TplFaceI& face, std::unordered_set<int>* removedIds);
    // Removes the uv edges that bundled edges still list for a face of the
    // list that no longer uses them. Every face is handled; the first failed
    // query's status is returned afterwards.
    static ETplReturn removeUVEdgesNotBelongBoundaries(std::vector<TplFaceI*>& faces);
};

} // namespace Arbex
