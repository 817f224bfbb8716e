#pragma once

#include <facetta/FacettaExport.h>

#include <vector>

namespace Facetta {

class PolyHedronI;
class PolyLoopI;

// Sorts the boundary loops of a mesh, shell by shell, into holes (to be
// filled, largest key first), slits (no enclosed area), the outer border of
// each shell (with shell on, the loop of the largest key) and large loops
// (more vertices than *edgeLimit; dropped when largeLoops is null). The key is
// the enclosed area, or the loop length with byLength. Every listed loop is a
// new copy owned by the caller, also when the call fails; the lists are
// emptied first without releasing what they held.
// 0, 256 on a stop request, or the failing shell query's negative status.
FACETTA_EXPORT int getLoopsToFill(PolyHedronI& mesh, bool shell, std::vector<PolyLoopI*>& holes,
                                  std::vector<PolyLoopI*>& slits, std::vector<PolyLoopI*>* outmosts = nullptr,
                                  int* edgeLimit = nullptr, std::vector<PolyLoopI*>* largeLoops = nullptr,
                                  int* openBoundaries = nullptr, bool byLength = false);

} // namespace Facetta
