#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <set>
#include <vector>

namespace Facetta {

class PolyHedronI;

// Value of an edge attribute: eight bytes read as an integer, a flag word or a double.
union EdgeAttributeU {
    std::int64_t intValue;
    std::uint64_t flagValue;
    double doubleValue;
};

// Indexed, editable set of undirected edges with a vertex-to-edge incidence
// table and typed per-edge attributes. Edge ids are stable; erased slots are
// reused smallest first.
class FACETTA_EXPORT EdgeStorageI {
public:
    virtual ~EdgeStorageI() = default;
    virtual bool isEffectiveEdge(std::int32_t edgeId) const = 0;
    virtual int getNumberOfEdges() const = 0;
    // Moves the position to the next live id (start with -1); true at the end.
    virtual bool getNextEdge(std::int32_t& position) const = 0;
    virtual int getAllIdOfEdge(std::vector<std::int32_t>& edgeIds) const = 0;
    virtual int getEdge(std::int32_t edgeId, PolyEdgeS& edge, bool check) const = 0;
    // 0, or -17 when no live edge joins the two vertices.
    virtual int getIdOfEdge(const PolyEdgeS& edge, std::int32_t& edgeId) const = 0;
    virtual int setEdge(std::int32_t edgeId, const PolyEdgeS& edge, bool check) = 0;
    // 0 when added, 1 when the edge existed (its id out).
    virtual int addEdge(const PolyEdgeS& edge, std::int32_t& edgeId) = 0;
    virtual int eraseEdge(std::int32_t edgeId, bool check) = 0;
    virtual bool hasAdjacentEdges(std::int32_t vertexId) const = 0;
    virtual int getAdjacentEdgesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& edgeIds) const = 0;
    virtual int getVerticesIncludedInEdges(std::vector<std::int32_t>& vertexIds) const = 0;
    // Faces of the mesh whose vertices all lie on stored edges.
    virtual int getFacesIncludedInEdges(const PolyHedronI* mesh, std::vector<std::int32_t>& faceIds) const = 0;
    virtual int eraseEdgesOfVertex(std::int32_t vertexId) = 0;
    virtual int getNumberOfEdgeSlots() const = 0;
    // A null initial value means 0.
    virtual int enableAttribute(std::int32_t attributeId, const EdgeAttributeU* initialValue) = 0;
    virtual bool hasAttribute() const = 0;
    virtual bool isEnabledAttribute(std::int32_t attributeId, int* index) const = 0;
    virtual int getAttribute(std::int32_t edgeId, std::int32_t attributeId, EdgeAttributeU& value, bool check) const = 0;
    virtual int getAttributeByIndex(std::int32_t edgeId, int attributeIndex, EdgeAttributeU& value, bool check) const = 0;
    virtual int setAttribute(std::int32_t edgeId, std::int32_t attributeId, const EdgeAttributeU& value, bool check) = 0;
    virtual int setAttributeByIndex(std::int32_t edgeId, int attributeIndex, const EdgeAttributeU& value, bool check) = 0;
    virtual int setAttributeToAllEdges(std::int32_t attributeId, const EdgeAttributeU& value) = 0;
    virtual int setInitialValueOfAttribute(std::int32_t attributeId, const EdgeAttributeU& value) = 0;
    virtual void getAttributeList(std::vector<std::int32_t>& attributeIds,
                                  std::vector<EdgeAttributeU>* initialValues) const = 0;
    virtual void clear() = 0;
    virtual void setEdges(const std::set<PolyEdgeS>& edges) = 0;
};

// A new empty storage, or one filled from the set; owned by the caller.
FACETTA_EXPORT EdgeStorageI* createEdgeStorage();
FACETTA_EXPORT EdgeStorageI* createEdgeStorage(const std::set<PolyEdgeS>& edges);

} // namespace Facetta
