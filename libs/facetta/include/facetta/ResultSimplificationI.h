#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <vectora/ResultI.h>

#include <vector>

namespace Facetta {

class PolyHedronI;

// Result of the simplifier: the simplified mesh (not owned), its feature edges
// and the reduction in percent.
class FACETTA_EXPORT ResultSimplificationI : public ResultI {
public:
    // false when no mesh is set.
    virtual bool getPolyHedron(PolyHedronI*& mesh) const = 0;
    // Edges whose attribute 2 is 2 or 4; false without storage or when it fails.
    virtual bool getFeatureEdges(std::vector<PolyEdgeS>& edges) const = 0;
    virtual double getReductionRate() const = 0;
};

} // namespace Facetta
