#include "operator/PolyEdgeStorage.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <new>
#include <unordered_set>

namespace Facetta {

namespace {

PolyEdgeS ordered(const PolyEdgeS& e) {
    PolyEdgeS r;
    r.mVtxIdA[0] = std::max(e.mVtxIdA[0], e.mVtxIdA[1]);
    r.mVtxIdA[1] = std::min(e.mVtxIdA[0], e.mVtxIdA[1]);
    return r;
}

EdgeAttributeU zeroValue() {
    EdgeAttributeU v;
    v.intValue = 0;
    return v;
}

} // namespace

bool PolyEdgeStorage::inSlots(std::int32_t edgeId) const {
    return edgeId >= 0 && static_cast<std::size_t>(edgeId) < m_edges.size();
}

bool PolyEdgeStorage::inTable(std::int32_t vertexId) const {
    return vertexId >= 0 && static_cast<std::size_t>(vertexId) < m_vertexEdges.size();
}

// The incidence table holds an entry for every vertex recorded so far and grows
// only as far as the vertex being recorded.
std::vector<std::int32_t>& PolyEdgeStorage::entry(std::int32_t vertexId) {
    if (!inTable(vertexId)) m_vertexEdges.resize(static_cast<std::size_t>(vertexId) + 1);
    return m_vertexEdges[static_cast<std::size_t>(vertexId)];
}

void PolyEdgeStorage::removeId(std::vector<std::int32_t>& list, std::int32_t id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

bool PolyEdgeStorage::isEffectiveEdge(std::int32_t edgeId) const {
    return inSlots(edgeId) && m_deletedEdges.count(edgeId) == 0;
}

int PolyEdgeStorage::getNumberOfEdges() const {
    return static_cast<int>(m_edges.size() - m_deletedEdges.size());
}

bool PolyEdgeStorage::getNextEdge(std::int32_t& position) const {
    const auto slots = static_cast<std::int32_t>(m_edges.size());
    if (position < -1) position = -1;
    do {
        ++position;
    } while (position < slots && m_deletedEdges.count(position) != 0);
    if (position >= slots) {
        position = slots;
        return true;
    }
    return false;
}

int PolyEdgeStorage::getAllIdOfEdge(std::vector<std::int32_t>& edgeIds) const {
    edgeIds.clear();
    edgeIds.reserve(m_edges.size() - m_deletedEdges.size());
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_edges.size()); ++i)
        if (m_deletedEdges.empty() || m_deletedEdges.count(i) == 0) edgeIds.push_back(i);
    return 0;
}

int PolyEdgeStorage::getEdge(std::int32_t edgeId, PolyEdgeS& edge, bool check) const {
    if (check ? !isEffectiveEdge(edgeId) : !inSlots(edgeId)) return -1;
    edge = m_edges[static_cast<std::size_t>(edgeId)];
    return 0;
}

int PolyEdgeStorage::getIdOfEdge(const PolyEdgeS& edge, std::int32_t& edgeId) const {
    const std::int32_t a = edge.mVtxIdA[0], b = edge.mVtxIdA[1];
    if (!inTable(a) || !inTable(b)) return -17;
    const auto& first = m_vertexEdges[static_cast<std::size_t>(a)];
    const auto& second = m_vertexEdges[static_cast<std::size_t>(b)];
    if (first.empty()) return -17;
    for (std::int32_t id : first) {
        if (std::find(second.begin(), second.end(), id) != second.end()) {
            edgeId = id;
            return 0;
        }
    }
    return -17;
}

int PolyEdgeStorage::setEdge(std::int32_t edgeId, const PolyEdgeS& edge, bool check) {
    if (check ? !isEffectiveEdge(edgeId) : !inSlots(edgeId)) return -1;
    if (edge.mVtxIdA[0] < 0 || edge.mVtxIdA[1] < 0) return -1;
    PolyEdgeS& slot = m_edges[static_cast<std::size_t>(edgeId)];
    for (std::int32_t v : slot.mVtxIdA)
        if (inTable(v)) removeId(m_vertexEdges[static_cast<std::size_t>(v)], edgeId);
    slot = ordered(edge);
    entry(slot.mVtxIdA[0]).push_back(edgeId);
    if (slot.mVtxIdA[1] != slot.mVtxIdA[0]) entry(slot.mVtxIdA[1]).push_back(edgeId);
    return 0;
}

int PolyEdgeStorage::addEdge(const PolyEdgeS& edge, std::int32_t& edgeId) {
    edgeId = -1;
    const PolyEdgeS e = ordered(edge);
    if (e.mVtxIdA[1] < 0) return -1;
    std::int32_t found = -1;
    if (inTable(e.mVtxIdA[0]) && getIdOfEdge(e, found) == 0) {
        edgeId = found;
        return 1;
    }
    try {
        std::int32_t id;
        if (!m_deletedEdges.empty()) {
            id = *m_deletedEdges.begin();
            m_deletedEdges.erase(m_deletedEdges.begin());
            m_edges[static_cast<std::size_t>(id)] = e;
            for (auto& column : m_attributeValues) column[static_cast<std::size_t>(id)] = zeroValue();
        } else {
            id = static_cast<std::int32_t>(m_edges.size());
            m_edges.push_back(e);
            for (auto& column : m_attributeValues) column.push_back(zeroValue());
        }
        entry(e.mVtxIdA[0]).push_back(id);
        if (e.mVtxIdA[1] != e.mVtxIdA[0]) entry(e.mVtxIdA[1]).push_back(id);
        edgeId = id;
    } catch (const std::bad_alloc&) {
        return -9;
    }
    return 0;
}

int PolyEdgeStorage::eraseEdge(std::int32_t edgeId, bool check) {
    if (check ? !isEffectiveEdge(edgeId) : !inSlots(edgeId)) return -1;
    if (m_deletedEdges.count(edgeId) != 0) return 0;
    for (std::int32_t v : m_edges[static_cast<std::size_t>(edgeId)].mVtxIdA)
        if (inTable(v)) removeId(m_vertexEdges[static_cast<std::size_t>(v)], edgeId);
    m_deletedEdges.insert(edgeId);
    return 0;
}

bool PolyEdgeStorage::hasAdjacentEdges(std::int32_t vertexId) const {
    return inTable(vertexId) && !m_vertexEdges[static_cast<std::size_t>(vertexId)].empty();
}

int PolyEdgeStorage::getAdjacentEdgesOfVertex(std::int32_t vertexId, std::vector<std::int32_t>& edgeIds) const {
    edgeIds.clear();
    if (inTable(vertexId)) edgeIds = m_vertexEdges[static_cast<std::size_t>(vertexId)];
    return 0;
}

int PolyEdgeStorage::getVerticesIncludedInEdges(std::vector<std::int32_t>& vertexIds) const {
    vertexIds.clear();
    for (std::size_t v = 0; v < m_vertexEdges.size(); ++v)
        if (!m_vertexEdges[v].empty()) vertexIds.push_back(static_cast<std::int32_t>(v));
    return 0;
}

int PolyEdgeStorage::getFacesIncludedInEdges(const PolyHedronI* mesh, std::vector<std::int32_t>& faceIds) const {
    faceIds.clear();
    if (!mesh) return -1;
    std::unordered_set<std::int32_t> gathered;
    std::vector<std::int32_t> around;
    for (std::size_t v = 0; v < m_vertexEdges.size(); ++v) {
        if (m_vertexEdges[v].empty()) continue;
        const int status = mesh->getAdjacentFacesOfVertex(static_cast<std::int32_t>(v), around);
        if (status != 0) return status;
        gathered.insert(around.begin(), around.end());
    }
    for (std::int32_t f : gathered) {
        const PolygonFaceS* face = mesh->getPointerOfFace(f);
        const int n = face->isTriangle() ? 3 : 4;
        bool all = true;
        for (int k = 0; k < n && all; ++k) all = hasAdjacentEdges(face->mVtxId[k]);
        if (all) faceIds.push_back(f);
    }
    return 0;
}

int PolyEdgeStorage::eraseEdgesOfVertex(std::int32_t vertexId) {
    if (!inTable(vertexId)) return -1;
    auto& own = m_vertexEdges[static_cast<std::size_t>(vertexId)];
    const std::vector<std::int32_t> ids = own;
    for (std::int32_t id : ids) {
        const PolyEdgeS& e = m_edges[static_cast<std::size_t>(id)];
        std::int32_t other;
        if (e.mVtxIdA[0] == vertexId) other = e.mVtxIdA[1];
        else if (e.mVtxIdA[1] == vertexId) other = e.mVtxIdA[0];
        else return -9;
        if (other != vertexId && inTable(other)) removeId(m_vertexEdges[static_cast<std::size_t>(other)], id);
        m_deletedEdges.insert(id);
    }
    own.clear();
    return 0;
}

int PolyEdgeStorage::getNumberOfEdgeSlots() const { return static_cast<int>(m_edges.size()); }

int PolyEdgeStorage::enableAttribute(std::int32_t attributeId, const EdgeAttributeU* initialValue) {
    if (isEnabledAttribute(attributeId, nullptr)) return 0;
    const EdgeAttributeU init = initialValue ? *initialValue : zeroValue();
    m_attributeValues.emplace_back(m_edges.size(), init);
    m_attributeIds.push_back(attributeId);
    m_attributeInitialValues.push_back(init);
    return 0;
}

bool PolyEdgeStorage::hasAttribute() const { return !m_attributeIds.empty(); }

bool PolyEdgeStorage::isEnabledAttribute(std::int32_t attributeId, int* index) const {
    auto it = std::find(m_attributeIds.begin(), m_attributeIds.end(), attributeId);
    if (it == m_attributeIds.end()) return false;
    if (index) *index = static_cast<int>(it - m_attributeIds.begin());
    return true;
}

int PolyEdgeStorage::getAttribute(std::int32_t edgeId, std::int32_t attributeId, EdgeAttributeU& value,
                                  bool check) const {
    int index = 0;
    if (!isEnabledAttribute(attributeId, &index)) return -15;
    return getAttributeByIndex(edgeId, index, value, check);
}

int PolyEdgeStorage::getAttributeByIndex(std::int32_t edgeId, int attributeIndex, EdgeAttributeU& value,
                                         bool check) const {
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= m_attributeIds.size()) return -15;
    if (check ? !isEffectiveEdge(edgeId) : !inSlots(edgeId)) return -1;
    value = m_attributeValues[static_cast<std::size_t>(attributeIndex)][static_cast<std::size_t>(edgeId)];
    return 0;
}

int PolyEdgeStorage::setAttribute(std::int32_t edgeId, std::int32_t attributeId, const EdgeAttributeU& value,
                                  bool check) {
    int index = 0;
    if (!isEnabledAttribute(attributeId, &index)) return -16;
    return setAttributeByIndex(edgeId, index, value, check);
}

int PolyEdgeStorage::setAttributeByIndex(std::int32_t edgeId, int attributeIndex, const EdgeAttributeU& value,
                                         bool check) {
    if (attributeIndex < 0 || static_cast<std::size_t>(attributeIndex) >= m_attributeIds.size()) return -15;
    if (check ? !isEffectiveEdge(edgeId) : !inSlots(edgeId)) return -1;
    m_attributeValues[static_cast<std::size_t>(attributeIndex)][static_cast<std::size_t>(edgeId)] = value;
    return 0;
}

int PolyEdgeStorage::setAttributeToAllEdges(std::int32_t attributeId, const EdgeAttributeU& value) {
    int index = 0;
    if (!isEnabledAttribute(attributeId, &index)) return -16;
    auto& column = m_attributeValues[static_cast<std::size_t>(index)];
    std::fill(column.begin(), column.end(), value);
    return 0;
}

int PolyEdgeStorage::setInitialValueOfAttribute(std::int32_t attributeId, const EdgeAttributeU& value) {
    int index = 0;
    if (!isEnabledAttribute(attributeId, &index)) return -16;
    m_attributeInitialValues[static_cast<std::size_t>(index)] = value;
    return 0;
}

void PolyEdgeStorage::getAttributeList(std::vector<std::int32_t>& attributeIds,
                                       std::vector<EdgeAttributeU>* initialValues) const {
    attributeIds = m_attributeIds;
    if (initialValues) *initialValues = m_attributeInitialValues;
}

void PolyEdgeStorage::clear() {
    m_edges.clear();
    m_deletedEdges.clear();
    m_vertexEdges.clear();
    m_attributeIds.clear();
    m_attributeValues.clear();
    m_attributeInitialValues.clear();
}

void PolyEdgeStorage::setEdges(const std::set<PolyEdgeS>& edges) {
    clear();
    m_edges.reserve(edges.size());
    std::int32_t largest = -1;
    for (const PolyEdgeS& e : edges) largest = std::max({largest, e.mVtxIdA[0], e.mVtxIdA[1]});
    m_vertexEdges.resize(static_cast<std::size_t>(largest + 1));
    for (const PolyEdgeS& e : edges) {
        const PolyEdgeS o = ordered(e);
        if (o.mVtxIdA[1] < 0) continue;
        const auto id = static_cast<std::int32_t>(m_edges.size());
        entry(o.mVtxIdA[0]).push_back(id);
        if (o.mVtxIdA[1] != o.mVtxIdA[0]) entry(o.mVtxIdA[1]).push_back(id);
        m_edges.push_back(o);
    }
}

EdgeStorageI* createEdgeStorage() {
    try {
        return new PolyEdgeStorage();
    } catch (...) {
        return nullptr;
    }
}

EdgeStorageI* createEdgeStorage(const std::set<PolyEdgeS>& edges) {
    try {
        auto* storage = new PolyEdgeStorage();
        storage->setEdges(edges);
        return storage;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
