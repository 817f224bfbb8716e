#include <arbex/TopologicalFactory.h>

#include <memory>

#include "topology/TplBundledEdge.h"
#include "topology/TplBundledVertex.h"
#include "topology/TplChainedEdge.h"

namespace Arbex {

// The outer entity registers first (its inner one needs its id). Once
// registered it belongs to the manager, so a later failure leaves it there
// (a temporary chain is removed, which deletes it) and only an unregistered
// entity is deleted here.

namespace {
// A registered entity whose own part could not be made is taken out of the
// manager again: removing the temporary entry deletes it once.
void withdraw(TopologicalManagerI& manager, int id) {
    if (!manager.isTemporary(id)) manager.setTemporary(id);
    manager.onRemove(id, false);
}
} // namespace

TplBundledEdgeI* TopologicalFactory::createTplBundledEdge(TopologicalManagerI& manager) {
    try {
        auto* edge = new TplBundledEdge(manager);
        if (edge->createCurve()) return edge;
        withdraw(manager, edge->getId());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplBundledEdgeI* TopologicalFactory::createTplBundledEdge(TopologicalManagerI& manager, int id) {
    try {
        auto edge = std::make_unique<TplBundledEdge>(manager, id);
        return edge->createCurve() ? edge.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplBundledVertexI* TopologicalFactory::createTplBundledVertex(TopologicalManagerI& manager) {
    try {
        auto* vertex = new TplBundledVertex(manager);
        if (vertex->createPoint()) return vertex;
        withdraw(manager, vertex->getId());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

TplBundledVertexI* TopologicalFactory::createTplBundledVertex(TopologicalManagerI& manager, int id) {
    try {
        auto vertex = std::make_unique<TplBundledVertex>(manager, id);
        return vertex->createPoint() ? vertex.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

namespace {
// Makes a registered chain temporary and gives it its curve (and, for the
// list form, its pieces); a chain that fails on the way is removed.
TplChainedEdgeI* finishChain(TplChainedEdge* edge, const std::vector<TplEdgeI*>* edges,
                             const std::vector<Numerix::EDirection>* directions) {
    TopologicalManagerI& manager = edge->getManager();
    const int id = edge->getId();
    bool ok = edge->setTemporary() >= 0;
    if (ok && edges) ok = edge->setPieces(*edges, *directions) >= 0;
    if (ok) ok = edge->createCurve();
    if (!ok) {
        // Temporary or not, removing the entry deletes the object once.
        if (!manager.isTemporary(id)) manager.setTemporary(id);
        manager.onRemove(id, false);
        return nullptr;
    }
    if (edges) edge->referPieces();
    return edge;
}
} // namespace

TplChainedEdgeI* TopologicalFactory::createTplChainedEdge(TopologicalManagerI& manager, bool roughLength) {
    try {
        return finishChain(new TplChainedEdge(manager, roughLength), nullptr, nullptr);
    } catch (...) {
        return nullptr;
    }
}

TplChainedEdgeI* TopologicalFactory::createTplChainedEdge(TopologicalManagerI& manager, int id, bool roughLength) {
    try {
        auto edge = std::make_unique<TplChainedEdge>(manager, id, roughLength);
        // The edge is the caller's; the id it carries is made temporary.
        if (manager.setTemporary(id) < 0) return nullptr;
        if (!edge->createCurve()) return nullptr;
        return edge.release();
    } catch (...) {
        return nullptr;
    }
}

TplChainedEdgeI* TopologicalFactory::createTplChainedEdge(const std::vector<TplEdgeI*>& edges,
                                                          const std::vector<Numerix::EDirection>& directions,
                                                          bool roughLength) {
    if (edges.empty() || edges.size() != directions.size()) return nullptr;
    for (const TplEdgeI* e : edges)
        if (!e) return nullptr;
    try {
        return finishChain(new TplChainedEdge(edges.front()->getManager(), roughLength), &edges, &directions);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
