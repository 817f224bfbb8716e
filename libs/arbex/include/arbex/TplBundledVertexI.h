#pragma once

#include <vector>

#include <arbex/TplVertexI.h>

namespace Arbex {

class TplEdgeI;
class TplFaceI;

// The model vertex where ends of edges (normally bundled edges) meet. It
// keeps no coordinates: each relation (side, edge) names one edge end, 0
// the start and 1 the end, and the first relation gives the position. Its
// point is a bundled point entity (type 10) that the vertex creates and the
// manager owns; setPoint is -5, setCoordinates and setPoint of the point
// side are false.
class ARBEX_EXPORT TplBundledVertexI : public TplVertexI {
public:
    ~TplBundledVertexI() override;

    // Appends (side, edge) and records a reference to the edge; -1 for a
    // negative id. The side is not checked.
    virtual ETplReturn addVertexAssociatedWithEdge(int edgeId, int side, bool noNotify) = 0;
    virtual ETplReturn addVertexAssociatedWithEdge(TplEdgeI& edge, int side, bool noNotify) = 0;
    // The distinct faces of the vertex's bundled edges (order not fixed).
    virtual void getAssociatedFaces(std::vector<int>& faceIds) const = 0;
    virtual void getAssociatedFaces(std::vector<TplFaceI*>& faces) const = 0;
    // Every relation in order.
    virtual void getAllRelations(std::vector<int>& edgeIds, std::vector<int>* sides) const = 0;
    // A relation whose edge does not resolve is skipped whole.
    virtual void getAllRelations(std::vector<TplEdgeI*>& edges, std::vector<int>* sides) const = 0;
    // Erases every relation with the edge; -1 for a negative id.
    virtual ETplReturn removeVertexAssociatedWithEdge(int edgeId, bool noNotify) = 0;
    virtual ETplReturn removeVertexAssociatedWithEdge(TplEdgeI& edge, bool noNotify) = 0;
    // Drops every relation and its references.
    virtual ETplReturn dropAllRelations(bool noNotify) = 0;
    virtual int getRelationCount() const = 0;
};

} // namespace Arbex
