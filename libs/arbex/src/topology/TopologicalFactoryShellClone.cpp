// The shell clone: new faces, loops, edges, uv edges and vertices over the
// source's surface, curve and point entities.

#include <map>
#include <unordered_map>
#include <vector>

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LoggerI.h>

namespace Arbex {

namespace {

constexpr const char* kCloneKey = "Arbex::TopologicalFactory::cloneTplShell";

// Trace lines of the clone at level 4, only when its key is traced.
class CloneTrace {
public:
    CloneTrace() : m_logger(GetLogger(nullptr)), m_on(m_logger.isEnabled(kCloneKey)) {
        if (m_on) m_logger.printLine(eLogLevelInfo, L"--- begin %hs ---", kCloneKey);
    }
    bool on() const { return m_on; }
    template <typename... Args>
    void line(const wchar_t* format, Args... args) {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }

private:
    LoggerI& m_logger;
    bool m_on;
};

// The state of one clone run; every step answers false on a failure.
class ShellCloner {
public:
    ShellCloner(TplShellI& shell, double tolerance) : m_manager(shell.getManager()), m_shell(shell),
                                                      m_tolerance(tolerance) {}

    TplShellI* run(std::unordered_map<int, int>* faceIdMap, const std::vector<int>* keys) {
        std::vector<TplFaceI*> oldFaces;
        std::vector<EFaceSide> sides;
        if (m_shell.getFaces(oldFaces, &sides) < 0) return nullptr;
        for (TplFaceI* old : oldFaces)
            if (!old || !cloneFace(*old)) return nullptr;
        if (faceIdMap) {
            faceIdMap->clear();
            for (const auto& [old, made] : m_faces) (*faceIdMap)[old->getId()] = made->getId();
        }
        for (const auto& [old, made] : m_faces) copyAttributes(*old, *made, keys);
        for (const auto& [old, made] : m_faces)
            if (!cloneLoops(*old, *made)) return nullptr;
        for (const auto& [oldId, made] : m_edges)
            if (!finishEdge(oldId, *made)) return nullptr;
        for (const auto& [oldId, made] : m_uvEdges)
            if (!finishUVEdge(oldId, *made)) return nullptr;

        std::vector<TplFaceI*> newFaces;
        for (const auto& pair : m_faces) newFaces.push_back(pair.second);
        TplShellI* copy = TopologicalFactory::createTplShell(m_manager, newFaces, sides);
        if (!copy) return nullptr;
        Numerix::AABBT<double, 3> box;
        if (m_shell.getBoundaryBox(box) && copy->setBoundaryBox(box, true) < 0) return nullptr;
        if (m_trace.on()) traceFaces();
        return copy;
    }

private:
    bool cloneFace(TplFaceI& old) {
        TplFaceI* made = TopologicalFactory::createTplFace(m_manager);
        if (!made) return false;
        m_trace.line(L"face id:%d, cloned face id:%d", old.getId(), made->getId());
        // A face without surface has none to share.
        if (old.getSurfaceId() >= 0 &&
            made->setSurfaceReference(old.getSurfaceId(), old.getSide(), false, true) < 0)
            return false;
        if (old.getSurfaceId() < 0 && made->setSide(old.getSide(), true) < 0) return false;
        TplFaceExtraRecordS record;
        if (old.getExtraRecord(record) && made->setExtraRecord(record, true) < 0) return false;
        Numerix::AABBT<double, 2> box;
        if (old.getParameterArea(box)) made->setParameterArea(box, true);
        m_faces.emplace_back(&old, made);
        m_faceById[old.getId()] = made;
        return true;
    }

    static void copyAttributes(const TplFaceI& old, TplFaceI& made, const std::vector<int>* keys) {
        TplFaceI::Payload payload{};
        if (keys) {
            for (int key : *keys)
                if (old.getAttribute(key, payload) == eTplSuccess) made.setAttribute(key, payload, true);
            return;
        }
        std::vector<int> all;
        std::vector<TplFaceI::Payload> payloads;
        if (old.getAttributes(all, payloads) < 0) return;
        // Free records (key -1) are refused by setAttribute.
        for (std::size_t i = 0; i < all.size() && i < payloads.size(); ++i) made.setAttribute(all[i], payloads[i], true);
    }

    bool cloneLoops(TplFaceI& old, TplFaceI& made) {
        std::vector<TplBoundaryI*> loops;
        if (old.getBoundaries(loops) < 0) return false;
        for (TplBoundaryI* loop : loops) {
            if (!loop) return false;
            std::vector<int> ids;
            std::vector<Numerix::EDirection> directions;
            if (loop->getEdges(ids, &directions) < 0 || directions.size() != ids.size()) return false;
            std::vector<TplEdgeI*> newEdges;
            for (int id : ids) {
                TplEdgeI* edge = edgeFor(id);
                if (!edge) return false;
                newEdges.push_back(edge);
            }
            TplBoundaryI* newLoop = TopologicalFactory::createTplBoundary(m_manager);
            if (!newLoop) return false;
            m_trace.line(L"boundary id:%d, cloned boundary id:%d", loop->getId(), newLoop->getId());
            for (std::size_t i = 0; i < newEdges.size(); ++i)
                if (newLoop->addEdge(*newEdges[i], directions[i], true) < 0) return false;
            if (made.addBoundary(*newLoop, true) < 0) return false;
        }
        return true;
    }

    // The clone of an old loop edge, made once and shared by every loop.
    TplEdgeI* edgeFor(int oldId) {
        auto found = m_edges.find(oldId);
        if (found != m_edges.end()) return found->second;
        auto* old = dynamic_cast<TplEdgeI*>(m_manager.getTplObject(oldId));
        if (!old) return nullptr;
        TplEdgeI* made = old->getCellType() == eCellBundledEdge
                             ? TopologicalFactory::createTplBundledEdge(m_manager)
                             : TopologicalFactory::cloneTplEdge(*old, false, false, m_tolerance);
        if (!made) return nullptr;
        m_trace.line(L"boundary edge id:%d, cloned edge id:%d", oldId, made->getId());
        m_edges.emplace(oldId, made);
        return made;
    }

    bool finishEdge(int oldId, TplEdgeI& made) {
        auto* old = dynamic_cast<TplEdgeI*>(m_manager.getTplObject(oldId));
        if (!old) return false;
        if (auto* bundle = dynamic_cast<TplBundledEdgeI*>(&made)) {
            auto* oldBundle = dynamic_cast<TplBundledEdgeI*>(old);
            if (!oldBundle || !copyRelations(*oldBundle, *bundle)) return false;
        }
        for (int end = 0; end < 2; ++end) {
            TplVertexI* oldVertex = old->getVertex(end == 1);
            if (!oldVertex) continue;
            TplVertexI* vertex = nullptr;
            auto found = m_vertices.find(oldVertex->getId());
            if (found == m_vertices.end()) {
                if (oldVertex->getCellType() == eCellBundledVertex) {
                    auto* bundled = TopologicalFactory::createTplBundledVertex(m_manager);
                    if (!bundled || bundled->addVertexAssociatedWithEdge(made, end, true) < 0) return false;
                    vertex = bundled;
                } else {
                    vertex = TopologicalFactory::cloneTplVertex(*oldVertex, false);
                    if (!vertex) return false;
                }
                m_vertices.emplace(oldVertex->getId(), vertex);
            } else {
                vertex = found->second;
                if (auto* bundled = dynamic_cast<TplBundledVertexI*>(vertex))
                    if (bundled->addVertexAssociatedWithEdge(made, end, true) < 0) return false;
            }
            if (made.setVertexReference(end == 1, vertex->getId(), false, true) < 0) return false;
        }
        return true;
    }

    bool copyRelations(TplBundledEdgeI& old, TplBundledEdgeI& made) {
        std::vector<int> faceIds, uvIds, directions;
        old.getAllRelations(faceIds, uvIds, &directions);
        Numerix::EDirection direction = Numerix::eForward;
        old.getDirection(direction);
        if (!made.setDirection(direction, true)) return false;
        Numerix::AABBT<double, 3> box;
        if (old.getBoundaryBox(box) && made.setBoundaryBox(box, true) < 0) return false;
        for (std::size_t i = 0; i < faceIds.size() && i < uvIds.size(); ++i) {
            auto face = m_faceById.find(faceIds[i]);
            if (face == m_faceById.end()) continue;  // a face outside the shell
            TplEdgeI* uv = nullptr;
            auto found = m_uvEdges.find(uvIds[i]);
            if (found != m_uvEdges.end()) {
                uv = found->second;
            } else {
                uv = TopologicalFactory::createTplEdge(m_manager, eCellEdge);
                if (!uv) return false;
                m_uvEdges.emplace(uvIds[i], uv);
            }
            const auto sense = static_cast<Numerix::EDirection>(i < directions.size() ? directions[i] : 0);
            if (made.addEdgeAssociatedWithFace(uv->getId(), face->second->getId(), sense, true) < 0) return false;
        }
        return true;
    }

    bool finishUVEdge(int oldId, TplEdgeI& made) {
        auto* old = dynamic_cast<TplEdgeI*>(m_manager.getTplObject(oldId));
        if (!old) return false;
        Numerix::EDirection direction = Numerix::eForward;
        old->getDirection(direction);
        // An old uv edge without curve has none to share.
        if (old->getCurveId() >= 0) {
            if (made.setCurveReference(old->getCurveId(), direction, false, true) < 0) return false;
        } else if (!made.setDirection(direction, true)) {
            return false;
        }
        Numerix::RangeT<double> range;
        if (old->getParameterArea(range) && !made.setParameterArea(range, true)) return false;
        Numerix::AABBT<double, 3> box;
        if (old->getBoundaryBox(box) && made.setBoundaryBox(box, true) < 0) return false;
        for (int end = 0; end < 2; ++end) {
            TplVertexI* oldVertex = old->getVertex(end == 1);
            if (!oldVertex) continue;
            TplVertexI* vertex = nullptr;
            auto found = m_uvVertices.find(oldVertex->getId());
            if (found != m_uvVertices.end()) {
                vertex = found->second;
            } else {
                vertex = TopologicalFactory::createTplVertex(m_manager, eCellVertex);
                if (!vertex) return false;
                if (oldVertex->getPointId() >= 0 && vertex->setPoint(oldVertex->getPointId(), false, true) < 0)
                    return false;
                m_uvVertices.emplace(oldVertex->getId(), vertex);
            }
            if (made.setVertexReference(end == 1, vertex->getId(), false, true) < 0) return false;
        }
        return true;
    }

    void traceFaces() {
        for (const auto& [old, made] : m_faces) {
            m_trace.line(L"cloned face id %d", made->getId());
            traceEdgesOf(*made);
            m_trace.line(L"original face id %d", old->getId());
            traceEdgesOf(*old);
        }
    }

    void traceEdgesOf(const TplFaceI& face) {
        std::vector<TplEdgeI*> edges;
        if (face.getEdges(edges, nullptr, nullptr) < 0) return;
        for (const TplEdgeI* edge : edges) {
            if (!edge) continue;
            int uvId = -1;
            if (auto* bundle = dynamic_cast<const TplBundledEdgeI*>(edge))
                bundle->getEdgeAssociatedWithFace(uvId, face.getId(), nullptr);
            m_trace.line(L"bundled edge id:%d, uv edge id:%d, vertex id start:%d, end:%d", edge->getId(), uvId,
                         edge->getStartVertexId(), edge->getEndVertexId());
        }
    }

    TopologicalManagerI& m_manager;
    TplShellI& m_shell;
    double m_tolerance;
    CloneTrace m_trace;
    std::vector<std::pair<TplFaceI*, TplFaceI*>> m_faces;  // old, new; in shell order
    std::unordered_map<int, TplFaceI*> m_faceById;
    std::map<int, TplEdgeI*> m_edges;    // old loop edge id -> new edge
    std::map<int, TplEdgeI*> m_uvEdges;  // old uv edge id -> new uv edge
    std::map<int, TplVertexI*> m_vertices;
    std::map<int, TplVertexI*> m_uvVertices;
};

} // namespace

TplShellI* TopologicalFactory::cloneTplShell(TplShellI& shell, double tolerance,
                                             std::unordered_map<int, int>* faceIdMap,
                                             const std::vector<int>* attributeKeys) {
    try {
        ShellCloner cloner(shell, tolerance);
        return cloner.run(faceIdMap, attributeKeys);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
