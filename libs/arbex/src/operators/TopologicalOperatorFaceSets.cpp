#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplVertexI.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Arbex {

namespace {

// Visits every edge use of the faces' loops in order (null faces, loops and
// edges skipped); a failing loop or edge list ends the walk with its status,
// as does a visit answering non-zero.
template <typename Visit>
ETplReturn walkFaceSet(const std::vector<TplFaceI*>& faces, Visit visit) {
    std::vector<TplBoundaryI*> loops;
    std::vector<TplEdgeI*> edges;
    for (TplFaceI* face : faces) {
        if (!face) continue;
        if (const ETplReturn s = face->getBoundaries(loops); s < 0) return s;
        for (TplBoundaryI* loop : loops) {
            if (!loop) continue;
            if (const ETplReturn s = loop->getEdges(edges, nullptr); s < 0) return s;
            for (TplEdgeI* edge : edges) {
                if (!edge) continue;
                if (const ETplReturn s = visit(*face, *edge); s != eTplSuccess) return s;
            }
        }
    }
    return eTplSuccess;
}

// The edge uses counted by id, with the first object met for each id.
ETplReturn countUses(const std::vector<TplFaceI*>& faces, std::map<int, std::pair<TplEdgeI*, int>>& uses) {
    return walkFaceSet(faces, [&](TplFaceI&, TplEdgeI& edge) {
        const int id = edge.getId();
        if (id < 0) return eTplMissingPart;
        auto [it, fresh] = uses.emplace(id, std::make_pair(&edge, 0));
        ++it->second.second;
        (void)fresh;
        return eTplSuccess;
    });
}

// The ids of the non-null faces; false for a negative id.
bool faceIdSet(const std::vector<TplFaceI*>& faces, std::unordered_set<int>& ids) {
    for (TplFaceI* face : faces) {
        if (!face) continue;
        if (face->getId() < 0) return false;
        ids.insert(face->getId());
    }
    return true;
}

// The shell's faces, with the failure of the listing mapped.
ETplReturn shellFaces(const TplShellI& shell, std::vector<TplFaceI*>& faces) {
    const ETplReturn s = shell.getFaces(faces, nullptr);
    if (s >= 0) return eTplSuccess;
    return s == -6 ? eTplMissingPart : eTplOtherFailure;
}

// Walks the bundled edges of the set: how many of each one's member faces
// lie in the set, and how many members it has. -106 for a negative face id
// or an edge that is not bundled, -103 for a null edge.
template <typename Take>
ETplReturn walkBundled(std::vector<TplFaceI*>& faces, Take take) {
    std::unordered_set<int> set;
    if (!faceIdSet(faces, set)) return static_cast<ETplReturn>(-106);
    std::unordered_map<int, TplEdgeI*> edges;
    if (const ETplReturn s = TopologicalOperator::getEdges(faces, edges); s < 0) return s;
    std::vector<int> members;
    for (const auto& [id, edge] : edges) {
        if (!edge) return eTplMissingPart;
        auto* bundled = edge->getCellType() == eCellBundledEdge ? dynamic_cast<TplBundledEdgeI*>(edge) : nullptr;
        if (!bundled) return static_cast<ETplReturn>(-106);
        bundled->getAssociatedFaces(members);
        if (members.empty()) continue;
        std::size_t inSet = 0;
        for (int f : members) inSet += set.count(f);
        take(*edge, members.size(), inSet);
    }
    return eTplSuccess;
}

} // namespace

ETplReturn TopologicalOperator::getEdges(std::vector<TplFaceI*>& faces, std::unordered_map<int, TplEdgeI*>& edges) {
    edges.clear();
    return walkFaceSet(faces, [&](TplFaceI&, TplEdgeI& edge) {
        const int id = edge.getId();
        if (id < 0) return eTplMissingPart;
        edges.emplace(id, &edge);
        return eTplSuccess;
    });
}

ETplReturn TopologicalOperator::getEdges(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges) {
    edges.clear();
    std::unordered_map<int, TplEdgeI*> map;
    const ETplReturn s = getEdges(faces, map);
    if (s < 0) return s;
    for (const auto& [id, edge] : map) edges.push_back(edge);
    return s;
}

ETplReturn TopologicalOperator::getInteriorAndExteriorEdges(const std::vector<TplFaceI*>& faces,
                                                            std::vector<TplEdgeI*>& interior,
                                                            std::vector<TplEdgeI*>& exterior) {
    interior.clear();
    exterior.clear();
    std::map<int, std::pair<TplEdgeI*, int>> uses;
    if (const ETplReturn s = countUses(faces, uses); s < 0) return s;
    for (const auto& [id, use] : uses) {
        if (use.second == 1) exterior.push_back(use.first);
        else if (use.second == 2) interior.push_back(use.first);
    }
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getExteriorEdges(const std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges) {
    std::vector<TplEdgeI*> interior;
    return getInteriorAndExteriorEdges(faces, interior, edges);
}

ETplReturn TopologicalOperator::getInteriorEdges(const std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges) {
    std::vector<TplEdgeI*> exterior;
    return getInteriorAndExteriorEdges(faces, edges, exterior);
}

ETplReturn TopologicalOperator::getBoundaryEdges(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& edges) {
    edges.clear();
    return walkBundled(faces, [&](TplEdgeI& edge, std::size_t members, std::size_t inSet) {
        if (members == 1 || inSet == 1) edges.push_back(&edge);
    });
}

ETplReturn TopologicalOperator::getOuterAndInnerBoundaryEdges(std::vector<TplFaceI*>& faces,
                                                              std::vector<TplEdgeI*>& outer,
                                                              std::vector<TplEdgeI*>& inner,
                                                              std::vector<TplEdgeI*>* shared) {
    outer.clear();
    inner.clear();
    if (shared) shared->clear();
    return walkBundled(faces, [&](TplEdgeI& edge, std::size_t members, std::size_t inSet) {
        if (members == 1) outer.push_back(&edge);
        else if (inSet == 1) inner.push_back(&edge);
        else if (inSet == 2 && shared) shared->push_back(&edge);
    });
}

ETplReturn TopologicalOperator::getAdjacentFaces(const std::vector<TplFaceI*>& faces,
                                                 std::vector<TplFaceI*>& adjacent) {
    adjacent.clear();
    TopologicalManagerI* manager = nullptr;
    std::unordered_set<int> own, candidates;
    for (TplFaceI* face : faces)
        if (face) {
            own.insert(face->getId());
            manager = &face->getManager();
        }
    std::vector<int> members;
    const ETplReturn s = walkFaceSet(faces, [&](TplFaceI& face, TplEdgeI& edge) {
        auto* bundled = edge.getCellType() == eCellBundledEdge ? dynamic_cast<TplBundledEdgeI*>(&edge) : nullptr;
        if (!bundled) return eTplSuccess;
        bundled->getAssociatedFaces(members);
        for (int id : members)
            if (id != face.getId()) candidates.insert(id);
        return eTplSuccess;
    });
    if (s < 0) return s;
    if (!manager) return eTplSuccess;
    for (int id : candidates) {
        if (own.count(id)) continue;
        if (auto* face = dynamic_cast<TplFaceI*>(manager->getTplObject(id))) adjacent.push_back(face);
    }
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getVertices(std::vector<TplFaceI*>& faces,
                                            std::unordered_map<int, TplVertexI*>& vertices) {
    vertices.clear();
    return walkFaceSet(faces, [&](TplFaceI&, TplEdgeI& edge) {
        for (bool end : {false, true}) {
            const int id = edge.getVertexId(end);
            if (id < 0) return eTplMissingPart;
            if (!vertices.count(id)) vertices.emplace(id, edge.getVertex(end));
        }
        return eTplSuccess;
    });
}

ETplReturn TopologicalOperator::getVertices(std::vector<TplFaceI*>& faces, std::vector<TplVertexI*>& vertices) {
    vertices.clear();
    std::unordered_map<int, TplVertexI*> map;
    const ETplReturn s = getVertices(faces, map);
    if (s < 0) return s;
    for (const auto& [id, vertex] : map) vertices.push_back(vertex);
    return s;
}

ETplReturn TopologicalOperator::getVertices(const TplShellI& shell, std::vector<TplVertexI*>& vertices) {
    vertices.clear();
    std::vector<TplFaceI*> faces;
    if (const ETplReturn s = shellFaces(shell, faces); s < 0) return s;
    return getVertices(faces, vertices);
}

ETplReturn TopologicalOperator::getUndirectedGraph(const std::vector<TplFaceI*>& faces, std::vector<int>& vertexIds,
                                                   std::vector<std::vector<int>>& incidentEdgeIds) {
    vertexIds.clear();
    incidentEdgeIds.clear();
    std::unordered_map<int, std::size_t> position;
    return walkFaceSet(faces, [&](TplFaceI&, TplEdgeI& edge) {
        const int e = edge.getId();
        for (bool end : {false, true}) {
            const int v = edge.getVertexId(end);
            if (v < 0) return eTplMissingPart;
            const auto [it, fresh] = position.emplace(v, vertexIds.size());
            if (fresh) {
                vertexIds.push_back(v);
                incidentEdgeIds.push_back({e});
                continue;
            }
            std::vector<int>& list = incidentEdgeIds[it->second];
            if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
        }
        return eTplSuccess;
    });
}

ETplReturn TopologicalOperator::getUndirectedGraph(const TplShellI& shell, std::vector<int>& vertexIds,
                                                   std::vector<std::vector<int>>& incidentEdgeIds) {
    vertexIds.clear();
    incidentEdgeIds.clear();
    std::vector<TplFaceI*> faces;
    if (const ETplReturn s = shellFaces(shell, faces); s < 0) return s;
    return getUndirectedGraph(faces, vertexIds, incidentEdgeIds);
}

ETplReturn TopologicalOperator::groupFacesByEdgeSharing(std::vector<TplFaceI*>& faces,
                                                        std::vector<std::vector<TplFaceI*>>& groups) {
    groups.clear();
    TopologicalManagerI* manager = nullptr;
    std::set<int> remaining;
    for (TplFaceI* face : faces)
        if (face) {
            remaining.insert(face->getId());
            manager = &face->getManager();
        }
    if (!manager) return eTplSuccess;
    const auto lookUp = [&](int id) -> TplFaceI* {
        TplObjectI* object = nullptr;
        if (manager->onReference(id, object) < 0 || !object) return nullptr;
        return dynamic_cast<TplFaceI*>(object);
    };
    std::vector<int> adjacent;
    while (!remaining.empty()) {
        std::vector<int> ids;
        std::deque<int> queue = {*remaining.begin()};
        remaining.erase(remaining.begin());
        while (!queue.empty()) {
            const int id = queue.front();
            queue.pop_front();
            ids.push_back(id);
            TplFaceI* face = lookUp(id);
            if (!face) return eTplMissingPart;
            if (const ETplReturn s = face->getAdjacentFaces(adjacent); s < 0) return s;
            for (int next : adjacent)
                if (remaining.erase(next)) queue.push_back(next);
        }
        std::vector<TplFaceI*>& group = groups.emplace_back();
        for (int id : ids) {
            TplFaceI* face = lookUp(id);
            if (!face) return eTplMissingPart;
            group.push_back(face);
        }
    }
    return eTplSuccess;
}

} // namespace Arbex
