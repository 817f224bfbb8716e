// Temporary seam steps of the boolean until the real merge, clean-up and
// colour transfer arrive: no colour transfer, a plain weld of the seam and no
// clean-up.

#include "boolean/PolyBoolean.h"

#include <facetta/PolyHedronI.h>

#include <algorithm>

namespace Facetta {

void PolyBoolean::colorFaces(const std::vector<DividedFaceS>&, const std::unordered_set<PolyEdgeS>&, PolyHedronI*,
                             double) {}

int PolyBoolean::MergePolygon(PolyHedronI* base, PolyHedronI* operand) {
    std::vector<std::int32_t> seam;
    for (const PolyEdgeS& e : m_sectionEdges[0]) {
        seam.push_back(e[0]);
        seam.push_back(e[1]);
    }
    std::sort(seam.begin(), seam.end());
    seam.erase(std::unique(seam.begin(), seam.end()), seam.end());
    return base->mergePolyHedron(operand, true, &seam, m_booleanTolerance * 0.5) == 0 ? 0 : -9;
}

int PolyBoolean::CleanPolygon(PolyHedronI*, const std::set<PolyEdgeS>&) { return 0; }

} // namespace Facetta
