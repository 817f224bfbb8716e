#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplLatticeGraphI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoPointI.h>

#include <algorithm>
#include <memory>

namespace Arbex {

TplLatticeGraphI::~TplLatticeGraphI() = default;

namespace {

using P3 = Numerix::PointT<double, 3>;

bool readPoint(const TplVertexI& vertex, P3& point) {
    const Vectora::GeoPointI* geometry = TopologicalOperator::getGeometry(vertex);
    return geometry && geometry->getPoint(point);
}

class TplLatticeGraph final : public TplLatticeGraphI {
public:
    explicit TplLatticeGraph(TopologicalManagerI& manager) : m_manager(&manager) {}

    int getType(int id) const override { return valid(id) ? m_type[static_cast<std::size_t>(id)] : 2; }
    void getVertexIds(std::vector<int>& ids) const override { collect(0, ids); }
    void getEdgeIds(std::vector<int>& ids) const override { collect(1, ids); }
    const std::pair<int, int>* getEdgeVertices(int id) const override {
        return getType(id) == 1 ? &m_ends[index(id)] : nullptr;
    }
    const P3* getVertexPosition(int id) const override {
        return getType(id) == 0 ? &m_positions[index(id)] : nullptr;
    }
    const std::vector<int>* getVertexEdges(int id) const override {
        return getType(id) == 0 ? &m_incidences[index(id)] : nullptr;
    }

    ETplReturn addVertex(int id) override {
        if (id < 0) return eTplOutOfRange;
        if (valid(id) && m_index[static_cast<std::size_t>(id)] >= 0) return static_cast<ETplReturn>(10);
        auto* vertex = dynamic_cast<TplVertexI*>(m_manager->getTplObject(id));
        if (!vertex) return eTplMissingPart;
        grow(id);
        setEntry(id, 0, m_positions.size());
        m_positions.emplace_back(0.0, 0.0, 0.0);
        m_incidences.emplace_back();
        return readPoint(*vertex, m_positions.back()) ? eTplSuccess : eTplOtherFailure;
    }

    ETplReturn addEdge(const int vertexIds[2], int edgeId) override {
        if (edgeId < 0) return eTplOutOfRange;
        if (valid(edgeId) && m_index[static_cast<std::size_t>(edgeId)] >= 0) return static_cast<ETplReturn>(10);
        if (getType(vertexIds[0]) != 0 || getType(vertexIds[1]) != 0) return eTplMissingPart;
        if (!dynamic_cast<TplEdgeI*>(m_manager->getTplObject(edgeId))) return eTplMissingPart;
        grow(edgeId);
        setEntry(edgeId, 1, m_ends.size());
        m_ends.emplace_back(vertexIds[0], vertexIds[1]);
        m_incidences[index(vertexIds[0])].push_back(edgeId);
        m_incidences[index(vertexIds[1])].push_back(edgeId);
        return eTplSuccess;
    }

    ETplReturn splitEdge(int edgeId, double parameter, int& firstEdgeId, int& secondEdgeId, int& vertexId) override {
        auto* edge = edgeId >= 0 ? dynamic_cast<TplEdgeI*>(m_manager->getTplObject(edgeId)) : nullptr;
        if (!edge) return eTplMissingPart;
        TplEdgeI *first = nullptr, *second = nullptr;
        TplVertexI* vertex = nullptr;
        if (const ETplReturn s = TopologicalOperator::getSplitEdges(*edge, parameter, first, second, vertex); s < 0)
            return s;
        const int start = edge->getStartVertexId(), end = edge->getEndVertexId();
        if (const ETplReturn s = addVertex(vertex->getId()); s < 0) return s;
        if (const ETplReturn s = removeEdge(edgeId); s < 0) return s;
        const int a[2] = {start, vertex->getId()}, b[2] = {end, vertex->getId()};
        if (const ETplReturn s = addEdge(a, first->getId()); s < 0) return s;
        const ETplReturn last = addEdge(b, second->getId());
        if (last < 0) return last;
        firstEdgeId = first->getId();
        secondEdgeId = second->getId();
        vertexId = vertex->getId();
        return last;
    }

    ETplReturn removeEdge(int edgeId) override {
        if (getType(edgeId) != 1) return eTplMissingPart;
        const auto ends = m_ends[index(edgeId)];
        for (int v : {ends.first, ends.second}) {
            if (getType(v) != 0) continue;
            auto& list = m_incidences[index(v)];
            auto it = std::find(list.begin(), list.end(), edgeId);
            if (it != list.end()) list.erase(it);
        }
        m_index[static_cast<std::size_t>(edgeId)] = -1;
        m_type[static_cast<std::size_t>(edgeId)] = 2;
        return eTplSuccess;
    }

    int getIdCount() const override { return static_cast<int>(m_index.size()); }

    // Construction helpers (false on failure).
    void size(int largest) {
        m_index.assign(static_cast<std::size_t>(std::max(largest, 0)) + 1, -1);
        m_type.assign(m_index.size(), 2);
    }
    bool placeVertex(int id, const TplVertexI* vertex, bool pointRequired) {
        if (id < 0 || !vertex) return false;
        setEntry(id, 0, m_positions.size());
        m_positions.emplace_back(0.0, 0.0, 0.0);
        const bool read = readPoint(*vertex, m_positions.back());
        return read || !pointRequired;
    }
    void placeEdge(int id, int start, int end) {
        setEntry(id, 1, m_ends.size());
        m_ends.emplace_back(start, end);
    }
    std::vector<std::vector<int>>& incidences() { return m_incidences; }
    bool has(int id) const { return valid(id) && m_index[static_cast<std::size_t>(id)] >= 0; }
    TopologicalManagerI& manager() const { return *m_manager; }

private:
    bool valid(int id) const { return id >= 0 && static_cast<std::size_t>(id) < m_index.size(); }
    std::size_t index(int id) const { return static_cast<std::size_t>(m_index[static_cast<std::size_t>(id)]); }
    void grow(int id) {
        if (static_cast<std::size_t>(id) >= m_index.size()) {
            m_index.resize(static_cast<std::size_t>(id) + 1, -1);
            m_type.resize(m_index.size(), 2);
        }
    }
    void setEntry(int id, int type, std::size_t at) {
        m_index[static_cast<std::size_t>(id)] = static_cast<int>(at);
        m_type[static_cast<std::size_t>(id)] = type;
    }
    void collect(int type, std::vector<int>& ids) const {
        ids.clear();
        for (std::size_t i = 0; i < m_type.size(); ++i)
            if (m_type[i] == type) ids.push_back(static_cast<int>(i));
    }

    TopologicalManagerI* m_manager;
    std::vector<int> m_index;
    std::vector<int> m_type;
    std::vector<P3> m_positions;
    std::vector<std::vector<int>> m_incidences;
    std::vector<std::pair<int, int>> m_ends;
};

} // namespace

TplLatticeGraphI* TplLatticeGraphI::createLatticeGraph(TopologicalManagerI& manager, const std::vector<int>& vertexIds,
                                                       const std::vector<std::vector<int>>& incidentEdgeIds) {
    if (incidentEdgeIds.size() != vertexIds.size()) return nullptr;
    auto graph = std::make_unique<TplLatticeGraph>(manager);
    int largest = 0;
    for (int v : vertexIds) largest = std::max(largest, v);
    for (const auto& list : incidentEdgeIds)
        for (int e : list) largest = std::max(largest, e);
    graph->size(largest);
    for (int v : vertexIds) {
        if (v < 0 || graph->has(v)) return nullptr;
        if (!graph->placeVertex(v, dynamic_cast<TplVertexI*>(manager.getTplObject(v)), true)) return nullptr;
    }
    graph->incidences() = incidentEdgeIds;
    for (const auto& list : incidentEdgeIds) {
        for (int e : list) {
            if (e < 0) return nullptr;
            if (graph->has(e)) continue;
            auto* edge = dynamic_cast<TplEdgeI*>(manager.getTplObject(e));
            // An edge without both ends would index -1.
            if (!edge || edge->getStartVertexId() < 0 || edge->getEndVertexId() < 0) return nullptr;
            graph->placeEdge(e, edge->getStartVertexId(), edge->getEndVertexId());
        }
    }
    return graph.release();
}

TplLatticeGraphI* TplLatticeGraphI::createLatticeGraph(const std::vector<TplEdgeI*>& edges) {
    if (edges.empty() || !edges[0]) return nullptr;
    auto graph = std::make_unique<TplLatticeGraph>(edges[0]->getManager());
    int largest = 0;
    for (const TplEdgeI* e : edges) {
        // An edge without both ends cannot be a graph edge.
        if (!e || e->getId() < 0 || e->getStartVertexId() < 0 || e->getEndVertexId() < 0) return nullptr;
        largest = std::max({largest, e->getId(), e->getStartVertexId(), e->getEndVertexId()});
    }
    graph->size(largest);
    for (const TplEdgeI* e : edges) {
        if (graph->has(e->getId())) continue;
        graph->placeEdge(e->getId(), e->getStartVertexId(), e->getEndVertexId());
        for (int end = 0; end < 2; ++end) {
            const int v = e->getVertexId(end == 1);
            if (graph->has(v)) continue;
            if (!graph->placeVertex(v, e->getVertex(end == 1), false)) return nullptr;
        }
    }
    std::vector<int> vertexIds;
    graph->getVertexIds(vertexIds);
    graph->incidences().resize(vertexIds.size());
    for (const TplEdgeI* e : edges) {
        for (int end = 0; end < 2; ++end) {
            auto* list = const_cast<std::vector<int>*>(graph->getVertexEdges(e->getVertexId(end == 1)));
            if (list) list->push_back(e->getId());
        }
    }
    return graph.release();
}

} // namespace Arbex
