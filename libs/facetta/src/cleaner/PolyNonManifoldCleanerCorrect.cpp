// Non-manifold cleaner: the plain correction and the steps it owns (cutting
// into manifolds, splitting inconsistently oriented edges, zipping slits,
// moving the copies apart).
#include "cleaner/PolyNonManifoldCleaner.h"

#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/AABBT.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Facetta {

namespace {

constexpr int kOutOfOrder = -14;
using Point3 = Numerix::PointT<double, 3>;

bool failed(int status) { return status < 0 || status == ePolyStopped; }

} // namespace

void PolyNonManifoldCleaner::correct(bool adjustGeometry) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::correct");
    m_status = 0;
    if (!m_mesh || !(m_progressFlags & kDetected)) {
        m_status = kOutOfOrder;
        return;
    }
    m_progress = getPolyProgressManager();
    if (trace)
        logger.printLine(eLogLevelInfo, L"PolyNonManifoldCleaner::correct. adjustGeometry= %s",
                         adjustGeometry ? L"true" : L"false");

    createShellMap();
    if (failed(m_status)) return;

    // Isolated edges of an earlier correction are not this one's business.
    m_isolatedEdges.clear();
    int status = 0;
    if (m_repairIsolatedEdges && adjustGeometry) {
        status = detecIsolatedEdge();
        if (failed(status)) {
            m_status = status;
            return;
        }
    }
    status = cutIntoManifolds();
    if (!failed(status) && m_ignoreOrientation) status = splitIconsistentEdge();
    if (!failed(status)) status = pinching();
    const double epsilon = m_epsilon > 0.0 ? m_epsilon : getDefaultEpsilon();
    if (!failed(status)) status = snapping(epsilon, false);
    if (failed(status)) {
        m_status = status;
        return;
    }
    if (adjustGeometry) shiftDuplicatedVertices(epsilon, m_shiftSingularVerticesOnly);
    if (!m_isolatedEdges.empty()) {
        status = correctIsolatedEdge();
        if (failed(status)) m_status = status;
    }
}

double PolyNonManifoldCleaner::getDefaultEpsilon() const {
    if (!m_mesh) return 0.0;
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    PolyHedronOperator::getBoundaryBox(*m_mesh, box);
    return box.getDiagonalLength() * 1e-6;
}

int PolyNonManifoldCleaner::cutIntoManifolds() {
    TraceScope trace("Facetta::PolyNonManifoldCleaner::cutIntoManifolds", TraceScope::EnterExit);
    if (!m_mesh || !(m_progressFlags & kDetected)) return kOutOfOrder;
    if (!m_progress) m_progress = getPolyProgressManager();
    if (trace.on()) trace.logger().printLine(eLogLevelDetail3, L"enter PolyNonManifoldCleaner::cutIntoManifolds.");
    m_vertexOrigins.clear();

    std::vector<std::int32_t> ids;
    for (const auto& [v, fans] : m_singularVertexFans) {
        m_vertexOrigins.emplace(v, v);
        Point3 p;
        if (fans.size() > 1 && m_mesh->getCoordinatesOfPoint(v, p) != 0) return ePolyStepFailed;
        for (std::size_t k = 1; k < fans.size(); ++k) {
            std::int32_t copy = -1;
            if (m_mesh->createVertex(p, copy, -1) < 0 || copy < 0) return ePolyStepFailed;
            for (std::int32_t f : fans[k]) {
                if (m_editMesh->replaceVertexOfFace(f, v, copy) == 0) continue;
                ids.assign(3, -1);
                std::vector<std::int32_t> read;
                if (m_mesh->getVerticesOfFace(f, read, true) == 0)
                    for (std::size_t i = 0; i < 3 && i < read.size(); ++i) ids[i] = read[i];
                logAlways(eLogLevelError,
                          L"PolyNonManifoldCleaner::cutIntoManifolds: CAN'T replace face(%d) {%d %d %d}'s vertex(%d) "
                          L"into %d, just IGNORE.",
                          f, ids[0], ids[1], ids[2], v, copy);
            }
            m_vertexOrigins[copy] = v;
        }
        if (stopRequested()) return ePolyStopped;
    }

    std::vector<std::int32_t> flipped;
    const int status = PolyHedronOperator::checkNormalOrientation(*m_mesh, flipped, nullptr);
    if (status == ePolyStopped) return ePolyStopped;
    if (status < 0) return ePolyStepFailed;
    if (!flipped.empty() && m_mesh->reverseFaces(flipped) < 0) return ePolyStepFailed;

    m_progressFlags |= kCut;
    if (trace.on()) trace.logger().printLine(eLogLevelDetail3, L"exit PolyNonManifoldCleaner::cutIntoManifolds.");
    return 0;
}

int PolyNonManifoldCleaner::splitIconsistentEdge() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::splitIconsistentEdge");
    if (!m_mesh) return kOutOfOrder;
    if (!m_progress) m_progress = getPolyProgressManager();
    if (trace) logger.printLine(eLogLevelDetail3, L"enter PolyNonManifoldCleaner::splitIconsistentEdge.");

    std::unordered_set<PolyEdgeS> candidates;
    if (m_targetVertices) {
        std::vector<std::int32_t> ring;
        for (std::int32_t v : *m_targetVertices) {
            if (m_mesh->getAdjacentVerticesOfVertex(v, ring) != 0) continue;
            for (std::int32_t w : ring) candidates.emplace(v, w);
        }
    } else {
        m_mesh->getEdges(candidates);
    }

    // Whether the face runs from a straight to b.
    std::vector<std::int32_t> ids;
    auto runsFrom = [&](std::int32_t face, std::int32_t a, std::int32_t b) {
        if (m_mesh->getVerticesOfFace(face, ids, true) != 0) return false;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == a) return ids[(i + 1) % ids.size()] == b;
        return false;
    };
    std::vector<PolyEdgeS> inconsistent;
    std::vector<std::int32_t> faces;
    for (const PolyEdgeS& e : candidates) {
        m_mesh->getAdjacentFacesOfEdge(e, faces);
        if (faces.size() == 2 && runsFrom(faces[0], e[0], e[1]) == runsFrom(faces[1], e[0], e[1]))
            inconsistent.push_back(e);
        if (stopRequested()) return ePolyStopped;
    }
    if (trace && !inconsistent.empty()) {
        logger.printLine(eLogLevelDetail3, L"splitIconsistentEdge: %d Inconsistent Edge(s) found.",
                         static_cast<int>(inconsistent.size()));
        std::wstring text = L"InconsistentEdges= (";
        for (std::size_t i = 0; i < inconsistent.size(); ++i)
            text += (i ? L" <" : L"<") + std::to_wstring(inconsistent[i][0]) + L' ' +
                    std::to_wstring(inconsistent[i][1]) + L'>';
        logger.printLine(eLogLevelDetail2, L"%s)", text.c_str());
    }

    // The side of f1 gets its own copies of both end points. At an end where
    // f1's fan (orientation respected) also holds f0 the surface goes on
    // around that end, and cutting at the other end alone separates the edge.
    Fans fans;
    for (const PolyEdgeS& e : inconsistent) {
        m_mesh->getAdjacentFacesOfEdge(e, faces);
        if (faces.size() != 2) continue;
        const std::int32_t f0 = faces[0], f1 = faces[1];
        // A copy of end k at its position, recorded with its source.
        auto copyOf = [&](int k, std::int32_t& copy) {
            Point3 p;
            if (m_mesh->getPointCloudI()->getCoordinatesOfPoint(e[k], p.data(), true) != 0 ||
                m_mesh->createVertex(p, copy, -1) < 0 || copy < 0)
                return false;
            m_vertexOrigins.emplace(e[k], e[k]);
            m_vertexOrigins.emplace(copy, e[k]);
            return true;
        };
        bool moved = false;
        for (int k = 0; k < 2; ++k) {
            if (m_mesh->getAdjacentFacesOfVertex(e[k], fans, nullptr, false, nullptr, nullptr) != 0) continue;
            const auto fan = std::find_if(fans.begin(), fans.end(), [&](const std::vector<std::int32_t>& x) {
                return std::find(x.begin(), x.end(), f1) != x.end();
            });
            if (fan == fans.end() || std::find(fan->begin(), fan->end(), f0) != fan->end()) continue;
            std::int32_t copy = -1;
            if (!copyOf(k, copy)) return ePolyStepFailed;
            for (std::int32_t f : *fan) m_editMesh->replaceVertexOfFace(f, e[k], copy);
            moved = true;
        }
        if (!moved) {
            std::int32_t copy = -1;
            if (!copyOf(1, copy)) return ePolyStepFailed;
            m_editMesh->replaceVertexOfFace(f1, e[1], copy);
        }
        if (stopRequested()) return ePolyStopped;
    }
    if (trace) logger.printLine(eLogLevelDetail3, L"exit PolyNonManifoldCleaner::splitIconsistentEdge.");
    return 0;
}

int PolyNonManifoldCleaner::pinching() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::pinching");
    m_pinchCount = 0;
    if (!m_mesh || !(m_progressFlags & kCut)) return kOutOfOrder;
    if (!m_progress) m_progress = getPolyProgressManager();

    std::vector<PolyLoopI*> loops;
    m_mesh->getOutLoops(loops);
    struct Release {
        std::vector<PolyLoopI*>& loops;
        ~Release() {
            for (PolyLoopI* l : loops) delete l;
        }
    } release{loops};

    auto sameSource = [&](std::int32_t c, std::int32_t d) {
        if (c == d) return false;
        const auto ic = m_vertexOrigins.find(c), id = m_vertexOrigins.find(d);
        return ic != m_vertexOrigins.end() && id != m_vertexOrigins.end() && ic->second == id->second;
    };
    std::vector<std::int32_t> incident;
    // Merges copy c into copy d: the two boundary edges meeting at the tip
    // between them become one inner edge.
    auto zip = [&](std::int32_t c, std::int32_t d) {
        incident.clear();
        m_mesh->getAdjacentFacesOfVertex(c, incident);
        for (std::int32_t f : incident) m_editMesh->replaceVertexOfFace(f, c, d);
        ++m_pinchCount;
    };
    // Erases the vertices at positions p and q; returns the new position of
    // the vertex that stood at r.
    auto erasePair = [](std::vector<std::int32_t>& L, std::size_t p, std::size_t q, std::size_t r) {
        const std::size_t hi = std::max(p, q), lo = std::min(p, q);
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(hi));
        L.erase(L.begin() + static_cast<std::ptrdiff_t>(lo));
        return r - (r > hi ? 1 : 0) - (r > lo ? 1 : 0);
    };

    std::vector<std::int32_t> L;
    for (PolyLoopI* loop : loops) {
        L.clear();
        loop->getVertexIds(L);
        bool zipped = true;
        while (zipped && L.size() >= 3) {
            zipped = false;
            for (std::size_t i = 0; i < L.size() && !zipped; ++i) {
                const std::size_t n = L.size();
                const std::size_t pc = (i + n - 1) % n, pd = (i + 1) % n;
                if (!sameSource(L[pc], L[pd])) continue;
                zipped = true;
                zip(L[pc], L[pd]);
                std::size_t at = erasePair(L, pc, i, pd);
                // The slit may go on: the neighbours of d may be copies too.
                while (L.size() >= 3) {
                    const std::size_t m = L.size();
                    const std::size_t before = (at + m - 1) % m, after = (at + 1) % m;
                    if (!sameSource(L[before], L[after])) break;
                    zip(L[before], L[after]);
                    at = erasePair(L, before, at, after);
                }
            }
        }
        if (stopRequested()) return ePolyStopped;
    }
    if (trace && m_pinchCount > 0)
        logger.printLine(eLogLevelInfo, L"PolyNonManifoldCleaner::pinching. %d edge-pair(s) pinched.", m_pinchCount);
    return 0;
}

int PolyNonManifoldCleaner::shiftDuplicatedVertices(double epsilon, bool singularVerticesOnly) {
    if (epsilon <= 0.0) return ePolyBadArgument;
    if (!m_mesh) return kOutOfOrder;
    PointCloudI* cloud = m_mesh->getPointCloudI();
    std::vector<std::int32_t> ring;
    for (const auto& [v, source] : m_vertexOrigins) {
        if (m_mesh->isIsolatedVertex(v)) continue;
        if (singularVerticesOnly && m_singularVertices.count(source) == 0) continue;
        ring.clear();
        m_mesh->getAdjacentVerticesOfVertex(v, ring);
        Point3 p, centre{0.0, 0.0, 0.0}, q;
        if (ring.empty() || m_mesh->getCoordinatesOfPoint(v, p) != 0) continue;
        for (std::int32_t w : ring) {
            if (m_mesh->getCoordinatesOfPoint(w, q) == 0) centre += q;
        }
        centre /= static_cast<double>(ring.size());
        Point3 direction = centre - p;
        const double length = direction.length();
        if (length >= 2.220446049250313e-16) direction /= length;
        cloud->setCoordinatesOfPoint(v, p + direction * (epsilon / 2.0), true);
    }
    return 0;
}

} // namespace Facetta
