#pragma once

#include <facetta/EdgeStorageI.h>

#include <set>
#include <vector>

namespace Facetta {

class PolyEdgeStorage final : public EdgeStorageI {
public:
    PolyEdgeStorage() = default;
    ~PolyEdgeStorage() override = default;

    bool isEffectiveEdge(std::int32_t edgeId) const override;
    int getNumberOfEdges() const override;
    bool getNextEdge(std::int32_t& position) const override;
    int getAllIdOfEdge(std::vector<std::int32_t>& edgeIds) const override;
    int getEdge(std::int32_t edgeId, PolyEdgeS& edge, bool check) const override;
    int getIdOfEdge(const PolyEdgeS& edge, std::int32_t& edgeId) const override;
    int setEdge(std::int32_t edgeId, const PolyEdgeS& edge, bool check) override;
    int addEdge(const PolyEdgeS& edge, std::int32_t& edgeId) override;
    int eraseEdge(std::int32_t edgeId, bool check) override;
    bool hasAdjacentEdges(std::int32_t vertexId) const override;
    int getAdjacentEdgesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& edgeIds) const override;
    int getVerticesIncludedInEdges(std::vector<std::int32_t>& vertexIds) const override;
    int getFacesIncludedInEdges(const PolyHedronI* mesh, std::vector<std::int32_t>& faceIds) const override;
    int eraseEdgesOfVertex(std::int32_t vertexId) override;
    int getNumberOfEdgeSlots() const override;
    int enableAttribute(std::int32_t attributeId, const EdgeAttributeU* initialValue) override;
    bool hasAttribute() const override;
    bool isEnabledAttribute(std::int32_t attributeId, int* index) const override;
    int getAttribute(std::int32_t edgeId, std::int32_t attributeId, EdgeAttributeU& value, bool check) const override;
    int getAttributeByIndex(std::int32_t edgeId, int attributeIndex, EdgeAttributeU& value, bool check) const override;
    int setAttribute(std::int32_t edgeId, std::int32_t attributeId, const EdgeAttributeU& value, bool check) override;
    int setAttributeByIndex(std::int32_t edgeId, int attributeIndex, const EdgeAttributeU& value, bool check) override;
    int setAttributeToAllEdges(std::int32_t attributeId, const EdgeAttributeU& value) override;
    int setInitialValueOfAttribute(std::int32_t attributeId, const EdgeAttributeU& value) override;
    void getAttributeList(std::vector<std::int32_t>& attributeIds,
                          std::vector<EdgeAttributeU>* initialValues) const override;
    void clear() override;
    void setEdges(const std::set<PolyEdgeS>& edges) override;

private:
    bool inSlots(std::int32_t edgeId) const;
    bool inTable(std::int32_t vertexId) const;
    std::vector<std::int32_t>& entry(std::int32_t vertexId);
    static void removeId(std::vector<std::int32_t>& list, std::int32_t id);

    std::vector<PolyEdgeS> m_edges;
    std::set<std::int32_t> m_deletedEdges;
    std::vector<std::vector<std::int32_t>> m_vertexEdges;
    std::vector<std::int32_t> m_attributeIds;
    std::vector<std::vector<EdgeAttributeU>> m_attributeValues;
    std::vector<EdgeAttributeU> m_attributeInitialValues;
};

} // namespace Facetta
