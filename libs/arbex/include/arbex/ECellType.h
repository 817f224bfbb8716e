#pragma once

#include <arbex/ArbexExport.h>

namespace Arbex {

// Kind of a topological cell, fixed at creation. 6 and 21 are not used.
enum ECellType : int {
    eCellVertex = 0,
    eCellEdge = 1,
    eCellTessellatedEdge = 2,
    eCellFace = 3,
    eCellIsolatedVertex = 4,
    eCellIsolatedEdge = 5,
    eCellBundledVertex = 7,
    eCellBundledEdge = 8,
    eCellChainedEdge = 9,
    eCellBundledPoint = 10,
    eCellBundledCurve = 11,
    eCellChainedCurve = 12,
    eCellPoint = 13,
    eCellPointCloud = 14,
    eCellCurve = 15,
    eCellTessellatedCurve = 16,
    eCellSurface = 17,
    eCellTessellatedSurface = 18,
    eCellConstraintEdge = 19,
    eCellConstraintTEdge = 20,
    eCellConstraintVertex = 22
};

// The manager's dump word of a cell type ("type:cell_edge", ...), or
// "type:!invalid_cell" for the types without one.
ARBEX_EXPORT const wchar_t* cellTypeWord(int type);

} // namespace Arbex
