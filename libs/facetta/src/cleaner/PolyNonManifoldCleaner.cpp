// Non-manifold cleaner: settings, results, the shell map and the detection.
#include "cleaner/PolyNonManifoldCleaner.h"

#include "mesh/TraceScope.h"
#include "mesh/IdListText.h"

#include <facetta/EPolyReturn.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <new>
#include <string>

namespace Facetta {

namespace {

constexpr int kOutOfOrder = -14;

std::wstring edgeList(const std::vector<PolyEdgeS>& edges) {
    std::wstring text = L"(";
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i) text += L' ';
        text += L'<' + std::to_wstring(edges[i][0]) + L' ' + std::to_wstring(edges[i][1]) + L'>';
    }
    return text + L')';
}

} // namespace

std::wstring SnapCandidate::text() const {
    wchar_t buffer[256];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"<sh[%d] F%d vs%d ve%d mid(%g %g %g)>", shell,
                  static_cast<int>(face), static_cast<int>(start), static_cast<int>(end), mid[0], mid[1], mid[2]);
    return buffer;
}

PolyNonManifoldCleanerI* createNonManifoldCleaner() { return new (std::nothrow) PolyNonManifoldCleaner(); }

PolyNonManifoldCleaner::PolyNonManifoldCleaner() = default;
PolyNonManifoldCleaner::~PolyNonManifoldCleaner() = default;

void PolyNonManifoldCleaner::setPolyHedron(PolyHedronI* mesh) {
    m_mesh = mesh;
    m_editMesh = mesh;
    if (mesh && mesh->isParameterized())
        if (auto* parameterized = dynamic_cast<ParameterizedPolyHedronI*>(mesh))
            m_editMesh = parameterized->get3DPolyHedron();
    // Fans and edges found on another mesh name vertices of that mesh.
    m_progressFlags = 0;
}

void PolyNonManifoldCleaner::setTargetVertices(std::vector<std::int32_t>* vertexIds) { m_targetVertices = vertexIds; }
void PolyNonManifoldCleaner::setEpsilon(double epsilon) { m_epsilon = epsilon; }
void PolyNonManifoldCleaner::setShiftSingularVerticesOnly(bool only) { m_shiftSingularVerticesOnly = only; }
void PolyNonManifoldCleaner::setRepairIsolatedEdges(bool repair) { m_repairIsolatedEdges = repair; }

void PolyNonManifoldCleaner::setSelfIntersectionData(
    const std::unordered_map<std::int32_t, std::int32_t>* faceOrigins,
    const std::unordered_map<std::int32_t, std::vector<std::int32_t>>* faceAdjacency,
    const std::vector<std::int32_t>* fillFaces, const std::unordered_set<std::int32_t>* excludedFaces) {
    m_faceOrigins = faceOrigins;
    m_faceAdjacency = faceAdjacency;
    m_fillFaces.clear();
    if (fillFaces) m_fillFaces.insert(fillFaces->begin(), fillFaces->end());
    m_excludedFaces = excludedFaces;
}

bool PolyNonManifoldCleaner::stopRequested() const { return m_progress && m_progress->checkStopRequest(); }

int PolyNonManifoldCleaner::edgeFaceCount(std::int32_t a, std::int32_t b) const {
    std::vector<std::int32_t> faces;
    m_mesh->getAdjacentFacesOfEdge(a, b, faces);
    return static_cast<int>(faces.size());
}

void PolyNonManifoldCleaner::createShellMap() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::createShellMap");
    m_status = 0;
    if (!m_mesh) {
        m_status = kOutOfOrder;
        return;
    }
    m_shellMap.assign(static_cast<std::size_t>(std::max(0, m_mesh->getNumberOfFaceSlots())), -1);
    m_shellSizes.clear();

    std::vector<PolyShellI*> shells;
    if (m_mesh->getShells(shells, -1) < 0) {
        for (PolyShellI* s : shells) delete s;
        m_status = ePolyStepFailed;
        return;
    }
    std::sort(shells.begin(), shells.end(),
              [](const PolyShellI* x, const PolyShellI* y) { return x->getNumberOfFaces() > y->getNumberOfFaces(); });
    m_shellCount = static_cast<int>(shells.size());
    if (trace)
        logger.printLine(eLogLevelInfo, L"enter PolyNonManifoldCleaner::createShellMap. %d shell(s) found.",
                         m_shellCount);
    for (std::size_t i = 0; i < shells.size(); ++i) {
        for (std::int32_t f : shells[i]->getSubPoly().mFaceIds)
            if (f >= 0 && static_cast<std::size_t>(f) < m_shellMap.size())
                m_shellMap[static_cast<std::size_t>(f)] = static_cast<int>(i);
        m_shellSizes.push_back(shells[i]->getNumberOfFaces());
        delete shells[i];
    }
}

void PolyNonManifoldCleaner::detect(bool respectOrientation) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::detect");
    // Every operation reports its own outcome, not that of an earlier one.
    m_status = 0;
    if (!m_mesh) {
        m_status = ePolyBadArgument;
        return;
    }
    m_progress = getPolyProgressManager();
    m_singularVertexFans.clear();
    m_singularVertices.clear();
    m_ignoreOrientation = !respectOrientation;
    // A stopped detection leaves nothing a correction could rely on.
    m_progressFlags &= ~kDetected;

    std::vector<PolyEdgeS> working;
    Fans fans;
    std::vector<PolyEdgeS> edges;
    auto examine = [&](std::int32_t v) {
        if (m_mesh->getAdjacentFacesOfVertex(v, fans, &edges, m_ignoreOrientation, nullptr, nullptr) != 0) return;
        if (fans.size() < 2) return;
        m_singularVertexFans[v] = fans;
        m_singularVertices.insert(v);
        working.insert(working.end(), edges.begin(), edges.end());
    };
    if (m_targetVertices) {
        for (std::int32_t v : *m_targetVertices) {
            examine(v);
            if (stopRequested()) {
                m_status = ePolyStopped;
                return;
            }
        }
    } else {
        const PointCloudI* cloud = m_mesh->getPointCloudI();
        for (std::int32_t v = -1; cloud && cloud->getNextPoint(v) == 0;) {
            examine(v);
            if (stopRequested()) {
                m_status = ePolyStopped;
                return;
            }
        }
    }

    std::sort(working.begin(), working.end());
    working.erase(std::unique(working.begin(), working.end()), working.end());
    m_singularEdges.swap(working);
    for (const PolyEdgeS& e : m_singularEdges) {
        m_singularVertices.erase(e[0]);
        m_singularVertices.erase(e[1]);
    }

    // Two singular vertices joined by an ordinary edge make one singular edge.
    if (m_singularVertices.size() > 1) {
        std::unordered_set<std::int32_t> pending;
        pending.swap(m_singularVertices);
        std::vector<std::int32_t> ring;
        bool paired = false;
        while (!pending.empty()) {
            const std::int32_t o = *pending.begin();
            pending.erase(pending.begin());
            if (pending.empty()) {
                m_singularVertices.insert(o);
                break;
            }
            ring.clear();
            m_mesh->getAdjacentVerticesOfVertex(o, ring);
            auto s = std::find_if(ring.begin(), ring.end(), [&](std::int32_t w) { return pending.count(w) != 0; });
            if (s != ring.end() && edgeFaceCount(o, *s) >= 2) {
                m_singularEdges.emplace_back(o, *s);
                pending.erase(*s);
                paired = true;
            } else {
                m_singularVertices.insert(o);
            }
        }
        // The edge list stays sorted for its readers.
        if (paired) std::sort(m_singularEdges.begin(), m_singularEdges.end());
    }

    if (trace) logSingularities();
    m_progressFlags |= kDetected;
}

void PolyNonManifoldCleaner::logSingularities() const {
    LoggerI& logger = GetLogger(nullptr);
    logger.printLine(eLogLevelInfo, L"PolyNonManifoldCleaner::detect. %d singularEdges and %d singularVertices found.",
                     static_cast<int>(m_singularEdges.size()), static_cast<int>(m_singularVertices.size()));
    if (!m_singularEdges.empty())
        logger.printLine(eLogLevelDetail2, L" singular edges %s", edgeList(m_singularEdges).c_str());
    if (!m_singularVertices.empty())
        logger.printLine(eLogLevelDetail2, L" singular vertices %s", idListText(m_singularVertices).c_str());
    if (logger.getLogLevel() <= eLogLevelDetail2) {
        for (const auto& [v, fans] : m_singularVertexFans) {
            std::wstring text = L"1-ring v" + std::to_wstring(v);
            for (std::size_t i = 0; i < fans.size(); ++i)
                text += L" area[" + std::to_wstring(i) + L"] " + idListText(fans[i]);
            logger.printLine(eLogLevelDetail1, L"%s", text.c_str());
        }
    }
}

void PolyNonManifoldCleaner::getModifiedVertices(std::vector<std::int32_t>& vertexIds) {
    vertexIds.clear();
    vertexIds.reserve(m_vertexOrigins.size());
    for (const auto& entry : m_vertexOrigins) vertexIds.push_back(entry.first);
    std::sort(vertexIds.begin(), vertexIds.end());
}

void PolyNonManifoldCleaner::getNumberOfSingularities(int& edges, int& vertices) {
    edges = static_cast<int>(m_singularEdges.size());
    vertices = static_cast<int>(m_singularVertices.size());
}

void PolyNonManifoldCleaner::getSingularEdges(std::vector<PolyEdgeS>& edges) { edges = m_singularEdges; }

void PolyNonManifoldCleaner::getSingularVertices(std::vector<std::int32_t>& vertexIds) {
    vertexIds.assign(m_singularVertices.begin(), m_singularVertices.end());
}

} // namespace Facetta
