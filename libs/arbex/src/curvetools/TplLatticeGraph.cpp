#include <arbex/TplLatticeGraphI.h>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoPointI.h>

#include <algorithm>
#include <new>

namespace Arbex {

namespace {

constexpr int kVertex = 0, kEdge = 1, kNone = 2;

bool readPoint(const TplVertexI& vertex, Numerix::PointT<double, 3>& point) {
    const Vectora::GeoPointI* geometry = TopologicalOperator::getGeometry(vertex);
    return geometry && geometry->getPoint(point);
}

class TplLatticeGraph final : public TplLatticeGraphI {
public:
    explicit TplLatticeGraph(TopologicalManagerI& manager) : m_manager(&manager) {}

    bool buildFromVertices(const std::vector<int>& vertexIds, const std::vector<std::vector<int>>& incidences) {
        int largest = 0;
        for (int id : vertexIds) largest = std::max(largest, id);
        for (const auto& list : incidences)
            for (int id : list) largest = std::max(largest, id);
        for (int id : vertexIds)
            if (id < 0) return false;
        for (const auto& list : incidences)
            for (int id : list)
                if (id < 0) return false;
        // One incidence list per vertex.
        if (incidences.size() != vertexIds.size()) return false;
        grow(largest + 1);
        m_incidences = incidences;
        m_positions.resize(vertexIds.size());
        for (std::size_t k = 0; k < vertexIds.size(); ++k) {
            auto* vertex = dynamic_cast<TplVertexI*>(m_manager->getTplObject(vertexIds[k]));
            if (!vertex || !readPoint(*vertex, m_positions[k])) return false;
            m_index[static_cast<std::size_t>(vertexIds[k])] = static_cast<int>(k);
            m_type[static_cast<std::size_t>(vertexIds[k])] = kVertex;
        }
        for (const auto& list : m_incidences)
            for (int id : list) {
                if (m_index[static_cast<std::size_t>(id)] != -1) continue;
                auto* edge = dynamic_cast<TplEdgeI*>(m_manager->getTplObject(id));
                if (!edge) return false;
                const int a = edge->getVertexId(false), b = edge->getVertexId(true);
                // An edge without both vertices has no place in the graph.
                if (a < 0 || b < 0) return false;
                m_index[static_cast<std::size_t>(id)] = static_cast<int>(m_ends.size());
                m_type[static_cast<std::size_t>(id)] = kEdge;
                m_ends.emplace_back(a, b);
            }
        return true;
    }

    bool buildFromEdges(const std::vector<TplEdgeI*>& edges) {
        int largest = 0;
        for (TplEdgeI* edge : edges) {
            if (!edge || &edge->getManager() != m_manager) return false;
            const int ids[3] = {edge->getId(), edge->getVertexId(false), edge->getVertexId(true)};
            for (int id : ids) {
                if (id < 0) return false;
                largest = std::max(largest, id);
            }
        }
        grow(largest + 1);
        for (TplEdgeI* edge : edges) {
            const int id = edge->getId();
            // One entry per edge: a repeated edge is taken once.
            if (m_type[static_cast<std::size_t>(id)] != kNone) continue;
            const int a = edge->getVertexId(false), b = edge->getVertexId(true);
            m_index[static_cast<std::size_t>(id)] = static_cast<int>(m_ends.size());
            m_type[static_cast<std::size_t>(id)] = kEdge;
            m_ends.emplace_back(a, b);
            for (bool end : {false, true}) {
                const int v = edge->getVertexId(end);
                if (m_type[static_cast<std::size_t>(v)] == kVertex) continue;
                if (m_type[static_cast<std::size_t>(v)] == kEdge) return false;
                TplVertexI* vertex = edge->getVertex(end);
                if (!vertex) return false;
                m_index[static_cast<std::size_t>(v)] = static_cast<int>(m_positions.size());
                m_type[static_cast<std::size_t>(v)] = kVertex;
                Numerix::PointT<double, 3> p(0.0, 0.0, 0.0);
                readPoint(*vertex, p);
                m_positions.push_back(p);
            }
        }
        m_incidences.assign(m_positions.size(), {});
        for (const auto& [id, slot] : edgeOrder(edges)) {
            (void)slot;
            const EdgeEnds& e = m_ends[static_cast<std::size_t>(m_index[static_cast<std::size_t>(id)])];
            m_incidences[static_cast<std::size_t>(m_index[static_cast<std::size_t>(e.first)])].push_back(id);
            m_incidences[static_cast<std::size_t>(m_index[static_cast<std::size_t>(e.second)])].push_back(id);
        }
        return true;
    }

    int getType(int id) const override { return valid(id) ? m_type[static_cast<std::size_t>(id)] : kNone; }

    void getVertexIds(std::vector<int>& ids) const override { collect(kVertex, ids); }
    void getEdgeIds(std::vector<int>& ids) const override { collect(kEdge, ids); }

    const EdgeEnds* getEdgeVertices(int id) const override {
        return getType(id) == kEdge ? &m_ends[static_cast<std::size_t>(m_index[static_cast<std::size_t>(id)])]
                                    : nullptr;
    }
    const Numerix::PointT<double, 3>* getVertexPosition(int id) const override {
        return getType(id) == kVertex
                   ? &m_positions[static_cast<std::size_t>(m_index[static_cast<std::size_t>(id)])]
                   : nullptr;
    }
    const std::vector<int>* getVertexEdges(int id) const override {
        return getType(id) == kVertex
                   ? &m_incidences[static_cast<std::size_t>(m_index[static_cast<std::size_t>(id)])]
                   : nullptr;
    }

    ETplReturn addVertex(int id) override {
        if (id < 0) return eTplOutOfRange;
        if (valid(id) && m_index[static_cast<std::size_t>(id)] != -1) return static_cast<ETplReturn>(10);
        auto* vertex = dynamic_cast<TplVertexI*>(m_manager->getTplObject(id));
        if (!vertex) return eTplMissingPart;
        if (!valid(id)) grow(id + 1);
        m_index[static_cast<std::size_t>(id)] = static_cast<int>(m_positions.size());
        m_type[static_cast<std::size_t>(id)] = kVertex;
        m_positions.emplace_back(0.0, 0.0, 0.0);
        m_incidences.emplace_back();
        return readPoint(*vertex, m_positions.back()) ? eTplSuccess : eTplOtherFailure;
    }

    ETplReturn addEdge(const int vertexIds[2], int edgeId) override {
        if (edgeId < 0) return eTplOutOfRange;
        if (valid(edgeId) && m_index[static_cast<std::size_t>(edgeId)] != -1) return static_cast<ETplReturn>(10);
        if (getType(vertexIds[0]) != kVertex || getType(vertexIds[1]) != kVertex) return eTplMissingPart;
        if (!dynamic_cast<TplEdgeI*>(m_manager->getTplObject(edgeId))) return eTplMissingPart;
        if (!valid(edgeId)) grow(edgeId + 1);
        m_index[static_cast<std::size_t>(edgeId)] = static_cast<int>(m_ends.size());
        m_type[static_cast<std::size_t>(edgeId)] = kEdge;
        m_ends.emplace_back(vertexIds[0], vertexIds[1]);
        for (int k = 0; k < 2; ++k)
            m_incidences[static_cast<std::size_t>(m_index[static_cast<std::size_t>(vertexIds[k])])].push_back(edgeId);
        return eTplSuccess;
    }

    // Splitting needs the model's edge split, which this build does not have
    // yet: refused, nothing changed.
    ETplReturn splitEdge(int edgeId, double, int&, int&, int&) override {
        if (edgeId < 0) return eTplOutOfRange;
        if (!dynamic_cast<TplEdgeI*>(m_manager->getTplObject(edgeId))) return eTplMissingPart;
        return eTplNotSupported;
    }

    ETplReturn removeEdge(int edgeId) override {
        if (getType(edgeId) != kEdge) return eTplMissingPart;
        const EdgeEnds e = m_ends[static_cast<std::size_t>(m_index[static_cast<std::size_t>(edgeId)])];
        for (int v : {e.first, e.second}) {
            if (getType(v) != kVertex) continue;
            auto& list = m_incidences[static_cast<std::size_t>(m_index[static_cast<std::size_t>(v)])];
            const auto at = std::find(list.begin(), list.end(), edgeId);
            if (at != list.end()) list.erase(at);
        }
        m_index[static_cast<std::size_t>(edgeId)] = -1;
        m_type[static_cast<std::size_t>(edgeId)] = kNone;
        return eTplSuccess;
    }

    int getIdCount() const override { return static_cast<int>(m_type.size()); }

private:
    bool valid(int id) const { return id >= 0 && static_cast<std::size_t>(id) < m_type.size(); }
    void grow(int count) {
        if (count <= static_cast<int>(m_type.size())) return;
        m_index.resize(static_cast<std::size_t>(count), -1);
        m_type.resize(static_cast<std::size_t>(count), kNone);
    }
    void collect(int type, std::vector<int>& ids) const {
        ids.clear();
        for (std::size_t i = 0; i < m_type.size(); ++i)
            if (m_type[i] == type) ids.push_back(static_cast<int>(i));
    }
    static std::vector<std::pair<int, int>> edgeOrder(const std::vector<TplEdgeI*>& edges) {
        std::vector<std::pair<int, int>> order;
        std::vector<int> seen;
        for (TplEdgeI* edge : edges) {
            if (std::find(seen.begin(), seen.end(), edge->getId()) != seen.end()) continue;
            seen.push_back(edge->getId());
            order.emplace_back(edge->getId(), 0);
        }
        return order;
    }

    TopologicalManagerI* m_manager;
    std::vector<int> m_index;
    std::vector<int> m_type;
    std::vector<Numerix::PointT<double, 3>> m_positions;
    std::vector<std::vector<int>> m_incidences;
    std::vector<EdgeEnds> m_ends;
};

} // namespace

TplLatticeGraphI* TplLatticeGraphI::createLatticeGraph(TopologicalManagerI& manager,
                                                       const std::vector<int>& vertexIds,
                                                       const std::vector<std::vector<int>>& incidentEdges) {
    try {
        auto graph = std::make_unique<TplLatticeGraph>(manager);
        return graph->buildFromVertices(vertexIds, incidentEdges) ? graph.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplLatticeGraphI* TplLatticeGraphI::createLatticeGraph(const std::vector<TplEdgeI*>& edges) {
    if (edges.empty() || !edges.front()) return nullptr;
    try {
        auto graph = std::make_unique<TplLatticeGraph>(edges.front()->getManager());
        return graph->buildFromEdges(edges) ? graph.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
