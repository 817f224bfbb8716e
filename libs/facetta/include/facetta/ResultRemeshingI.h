#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <vectora/ResultI.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Result of the remesher: the remeshed mesh (not owned) and its feature edges.
class FACETTA_EXPORT ResultRemeshingI : public ResultI {
public:
    virtual bool getPolyHedron(PolyHedronI*& mesh) const = 0;
    virtual bool getFeatureEdges(std::vector<PolyEdgeS>& edges) const = 0;
    virtual bool getVerticesOfEdges(std::vector<std::int32_t>& vertexIds) const = 0;
    virtual bool getFacesAroundEdges(std::vector<std::int32_t>& faceIds) const = 0;
};

} // namespace Facetta
