// Non-manifold cleaner: stitching boundary edges that lie on top of each
// other, running opposite ways, after a cut.
#include "cleaner/PolyNonManifoldCleaner.h"

#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

namespace Facetta {

namespace {

constexpr int kOutOfOrder = -14;
using Point3 = Numerix::PointT<double, 3>;

// cos(0.015 degrees): faces closer in direction than this are one sheet.
constexpr double kFlatCosine = 0.9999999657305405;

double squaredDistance(const double* p, const double* q) {
    const double x = p[0] - q[0], y = p[1] - q[1], z = p[2] - q[2];
    return x * x + y * y + z * z;
}

std::wstring address(const void* p) {
    wchar_t buffer[32];
    std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%p", p);
    return buffer;
}

template <class Ids>
std::wstring joined(const Ids& ids) {
    std::wstring text;
    for (auto id : ids) {
        if (!text.empty()) text += L' ';
        text += std::to_wstring(id);
    }
    return text;
}

struct ShellsGuard {
    std::vector<PolyShellI*> shells;
    ~ShellsGuard() {
        for (PolyShellI* s : shells) delete s;
    }
};

} // namespace

int PolyNonManifoldCleaner::snapping(double epsilon, bool repairIsect) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::snapping");
    if (trace)
        logger.printLine(eLogLevelInfo, L"enter snapping. state= %d, epsilon=%g, repairIsect= %s, num_ext= %d",
                         m_progressFlags, epsilon, repairIsect ? L"true" : L"false",
                         m_excludedFaces ? static_cast<int>(m_excludedFaces->size()) : 0);
    m_stitchCount = 0;
    m_lastBoxSizes.clear();
    if (epsilon <= 0.0) return ePolyBadArgument;
    if (!m_mesh || !(m_progressFlags & kCut)) return kOutOfOrder;
    if (!m_progress) m_progress = getPolyProgressManager();

    ShellsGuard guard;
    if (m_mesh->getShells(guard.shells, -1) < 0) return ePolyStepFailed;
    std::vector<PolyShellI*>& shells = guard.shells;
    std::sort(shells.begin(), shells.end(),
              [](const PolyShellI* x, const PolyShellI* y) { return x->getNumberOfFaces() > y->getNumberOfFaces(); });
    if (trace) {
        logger.printLine(eLogLevelDetail3, L"snapping current number of shells= %d", static_cast<int>(shells.size()));
        for (std::size_t i = 0; i < shells.size() && shells[i]->getNumberOfFaces() >= 5; ++i)
            logger.printLine(eLogLevelDetail3, L"shell[%d] has %d faces, volume= %g", static_cast<int>(i),
                             shells[i]->getNumberOfFaces(), shells[i]->getVolume());
    }

    // Candidates: every boundary edge of every shell that is not ignored.
    std::deque<SnapCandidate> store;
    int nextShellId = m_shellCount;
    std::vector<PolyLoopI*> loops;
    std::vector<std::int32_t> ids, faces;
    for (std::size_t i = 0; i < shells.size(); ++i) {
        PolyShellI* shell = shells[i];
        const std::vector<std::int32_t>& shellFaces = shell->getSubPoly().mFaceIds;
        int shellId = -1;
        for (std::int32_t f : shellFaces)
            if (f >= 0 && static_cast<std::size_t>(f) < m_shellMap.size() && m_shellMap[static_cast<std::size_t>(f)] >= 0) {
                shellId = m_shellMap[static_cast<std::size_t>(f)];
                break;
            }
        if (shellId < 0) shellId = nextShellId++;
        if (i >= 1 && m_excludedFaces) {
            int excluded = 0;
            for (std::int32_t f : shellFaces) excluded += m_excludedFaces->count(f) ? 1 : 0;
            if (excluded >= 2) {
                if (trace)
                    logger.printLine(eLogLevelDetail3, L"shel[%d] (num_ext=%d, nf=%d) IGNORED!", static_cast<int>(i),
                                     excluded, shell->getNumberOfFaces());
                continue;
            }
        }
        if (trace)
            logger.printLine(eLogLevelDetail2, L"snapping nshell= %d, cur= %d, last= %d", m_shellCount,
                             static_cast<int>(i), shellId);
        if (shell->getOutLoops(loops) < 0) return ePolyStepFailed;
        for (const PolyLoopI* loop : loops) {
            ids.clear();
            loop->getVertexIds(ids);
            const std::size_t n = ids.size();
            if (n == 0) continue;
            std::int32_t previous = ids[0];
            for (std::size_t k = 1; k <= n; ++k) {
                const std::int32_t current = ids[k % n];
                m_mesh->getAdjacentFacesOfEdge(previous, current, faces);
                if (faces.empty()) continue;
                SnapCandidate c;
                c.shell = shellId;
                c.face = faces[0];
                c.start = previous;
                c.end = current;
                Point3 ps, pe;
                m_mesh->getCoordinatesOfPoint(previous, ps);
                m_mesh->getCoordinatesOfPoint(current, pe);
                for (int a = 0; a < 3; ++a) {
                    c.startPoint[a] = ps[a];
                    c.endPoint[a] = pe[a];
                    c.mid[a] = 0.5 * (ps[a] + pe[a]);
                }
                store.push_back(c);
                previous = current;
            }
        }
    }

    // One initial box around every midpoint; the index finds candidates by face.
    std::deque<SnapStructure> boxes(1);
    for (SnapCandidate& c : store) {
        m_snapIndex.emplace(c.face, &c);
        SnapStructure& box = boxes.front();
        box.candidates.push_back(&c);
        for (int a = 0; a < 3; ++a) {
            box.m_bmin[a] = std::min(box.m_bmin[a], c.mid[a]);
            box.m_bmax[a] = std::max(box.m_bmax[a], c.mid[a]);
        }
    }
    struct ClearIndex {
        std::unordered_multimap<std::int32_t, SnapCandidate*>& index;
        ~ClearIndex() { index.clear(); }
    } clearIndex{m_snapIndex};
    if (trace && logger.getLogLevel() <= eLogLevelDetail1) {
        const SnapStructure& b = boxes.front();
        logger.printLine(eLogLevelDetail1,
                         L"Initial octbox has %d elements. boxmin=(%g %g %g), boxmax=(%g %g %g)",
                         static_cast<int>(b.candidates.size()), b.m_bmin[0], b.m_bmin[1], b.m_bmin[2], b.m_bmax[0],
                         b.m_bmax[1], b.m_bmax[2]);
        for (std::size_t k = 0; k < b.candidates.size(); ++k)
            logger.printLine(eLogLevelDetail1, L"Candidate[%d] = %s, address=%s", static_cast<int>(k),
                             b.candidates[k]->text().c_str(), address(b.candidates[k]).c_str());
    }

    // Split boxes of 20 or more candidates along their widest axis; a
    // candidate within epsilon / 2 of the cut goes to both halves.
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        for (;;) {
            SnapStructure& box = boxes[b];
            const double extent[3] = {box.m_bmax[0] - box.m_bmin[0], box.m_bmax[1] - box.m_bmin[1],
                                      box.m_bmax[2] - box.m_bmin[2]};
            if (box.candidates.size() < 20 ||
                (extent[0] <= epsilon && extent[1] <= epsilon && extent[2] <= epsilon))
                break;
            const int axis = extent[0] >= extent[1] && extent[0] >= extent[2] ? 0
                             : extent[1] >= extent[0] && extent[1] >= extent[2] ? 1
                                                                               : 2;
            const double middle = 0.5 * (box.m_bmin[axis] + box.m_bmax[axis]);
            SnapStructure upper;
            std::copy(box.m_bmin, box.m_bmin + 3, upper.m_bmin);
            std::copy(box.m_bmax, box.m_bmax + 3, upper.m_bmax);
            upper.m_bmin[axis] = middle;
            std::vector<SnapCandidate*> lower;
            for (SnapCandidate* c : box.candidates) {
                if (c->mid[axis] <= middle + epsilon / 2.0) lower.push_back(c);
                if (c->mid[axis] >= middle - epsilon / 2.0) upper.candidates.push_back(c);
            }
            box.candidates.swap(lower);
            box.m_bmax[axis] = middle;
            boxes.push_back(std::move(upper));
        }
    }
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        SnapStructure& box = boxes[b];
        std::stable_sort(box.candidates.begin(), box.candidates.end(),
                         [](const SnapCandidate* x, const SnapCandidate* y) { return x->shell < y->shell; });
        m_lastBoxSizes.push_back(box.candidates.size());
        if (trace && logger.getLogLevel() <= eLogLevelDetail1) {
            logger.printLine(eLogLevelDetail1,
                             L"SnapStructure[%d] m_bmin=(%g %g %g), m_bmax=(%g %g %g), Number of Edge= %d",
                             static_cast<int>(b), box.m_bmin[0], box.m_bmin[1], box.m_bmin[2], box.m_bmax[0],
                             box.m_bmax[1], box.m_bmax[2], static_cast<int>(box.candidates.size()));
            for (std::size_t k = 0; k < box.candidates.size(); ++k)
                logger.printLine(eLogLevelDetail1, L" candidate[%d] = %s, address=%s", static_cast<int>(k),
                                 box.candidates[k]->text().c_str(), address(box.candidates[k]).c_str());
        }
    }

    // --- the phases of pair tests.
    const double eps2 = epsilon * epsilon;
    auto origin = [&](std::int32_t face, std::int32_t& g) {
        const auto it = m_faceOrigins->find(face);
        if (it == m_faceOrigins->end()) return false;
        g = it->second;
        return true;
    };
    auto adjacentTo = [&](std::int32_t g, std::int32_t g2) {
        if (!m_faceAdjacency) return false;
        const auto it = m_faceAdjacency->find(g);
        return it != m_faceAdjacency->end() && std::find(it->second.begin(), it->second.end(), g2) != it->second.end();
    };
    auto hasAdjacency = [&](std::int32_t g) { return m_faceAdjacency && m_faceAdjacency->count(g) != 0; };
    auto sourceOf = [&](std::int32_t v) {
        const auto it = m_vertexOrigins.find(v);
        return it == m_vertexOrigins.end() ? v : it->second;
    };
    Point3 nc, nd;
    auto runPhase = [&](const wchar_t* name, auto&& qualifies) -> int {
        if (trace) logger.printLine(eLogLevelDetail2, L"%s", name);
        for (SnapStructure& box : boxes) {
            std::vector<SnapCandidate*>& list = box.candidates;
            for (std::size_t i = 0; i < list.size(); ++i) {
                SnapCandidate& c = *list[i];
                for (std::size_t j = i + 1; j < list.size() && !c.done; ++j) {
                    SnapCandidate& d = *list[j];
                    if (d.done || (d.start == c.end && d.end == c.start)) continue;
                    if (squaredDistance(c.startPoint, d.endPoint) > eps2 ||
                        squaredDistance(c.endPoint, d.startPoint) > eps2)
                        continue;
                    if (qualifies(c, d)) stitchEdgePair(c, d, m_stitchCount);
                }
            }
            if (stopRequested()) return ePolyStopped;
        }
        return 0;
    };

    const bool withOrigins = repairIsect && m_faceOrigins && !m_faceOrigins->empty();
    int status = 0;
    if (withOrigins && !m_lappedEdgeFaces.empty()) {
        status = runPhase(L" snapping stitch_LappedFaces", [&](const SnapCandidate& c, const SnapCandidate& d) {
            std::int32_t g = -1, g2 = -1;
            if (!origin(c.face, g)) return false;
            const auto lapped = m_lappedEdgeFaces.find(PolyEdgeS(sourceOf(c.start), sourceOf(c.end)));
            if (lapped == m_lappedEdgeFaces.end() || lapped->second.size() >= 3) return false;
            if (m_fillFaces.count(g) == 0) {
                if (!origin(d.face, g2) || g2 != g) return false;
                if (trace) logger.printLine(eLogLevelDetail2, L" \tstitch lapped face %d & %d", c.face, d.face);
                return true;
            }
            if (!origin(d.face, g2)) return false;
            const bool dLapped =
                std::find(lapped->second.begin(), lapped->second.end(), d.face) != lapped->second.end();
            const bool ok = dLapped ? g2 == g : hasAdjacency(g) && adjacentTo(g, g2);
            if (ok && trace) logger.printLine(eLogLevelDetail2, L" \tstitch 4lapped face %d & %d", c.face, d.face);
            return ok;
        });
        if (status != 0) return status;
    }
    if (withOrigins) {
        status = runPhase(L" snapping stitch_RepairSelfIntersection", [&](const SnapCandidate& c, const SnapCandidate& d) {
            std::int32_t g = -1, g2 = -1;
            if (!origin(c.face, g) || !origin(d.face, g2) || g2 == g) return false;
            return !hasAdjacency(g) || adjacentTo(g, g2);
        });
        if (status != 0) return status;
    }
    status = runPhase(L" snapping stitch_1 different shell",
                      [](const SnapCandidate& c, const SnapCandidate& d) { return d.shell != c.shell; });
    if (status != 0) return status;
    if (repairIsect) {
        status = runPhase(L" snapping stitch_2_RepairSelfIntersection", [&](const SnapCandidate& c, const SnapCandidate& d) {
            if (m_mesh->getNormalOfFace(c.face, nc) < 0 || m_mesh->getNormalOfFace(d.face, nd) < 0) return false;
            return nd.dot(nc) < kFlatCosine;
        });
        if (status != 0) return status;
    }
    status = runPhase(L" snapping stitch_2", [](const SnapCandidate&, const SnapCandidate&) { return true; });
    if (status != 0) return status;

    if (trace && m_stitchCount > 0)
        logger.printLine(eLogLevelInfo, L"PolyNonManifoldCleaner::snapping. epsilon=%g, %d edge-pair(s) snapped.",
                         epsilon, m_stitchCount);
    return 0;
}

void PolyNonManifoldCleaner::stitchEdgePair(SnapCandidate& c, SnapCandidate& d, int& stitchCount) {
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyNonManifoldCleaner::snapping") && logger.getLogLevel() <= eLogLevelDetail1) {
        logger.printLine(eLogLevelDetail1, L"Try to stitch Edge %s and %s", c.text().c_str(), d.text().c_str());
        std::vector<std::int32_t> ring;
        for (std::int32_t v : {c.start, c.end, d.start, d.end}) {
            m_mesh->getAdjacentVerticesOfVertex(v, ring);
            logger.printLine(eLogLevelDetail1, L"1-ring neighbor of vtx %d (%s)", v, joined(ring).c_str());
        }
    }
    // Copies: the merges below rewrite the candidates through the index.
    const std::int32_t cStart = c.start, cEnd = c.end, dStart = d.start, dEnd = d.end;
    std::vector<std::int32_t> common1, common2;
    const int r1 = compareStars(cStart, dEnd, common1);
    if (r1 == 3) {
        snapIt(cStart, dEnd, common1);
        stitchCount += static_cast<int>(common1.size());
    }
    const int r2 = compareStars(cEnd, dStart, common2);
    if (r2 == 3) {
        snapIt(cEnd, dStart, common2);
        stitchCount += static_cast<int>(common2.size());
    }
    if (r1 == 1 || r2 == 1) return;
    if (r1 == 2) snapIt(cStart, dEnd, common1);
    if (r2 == 2) snapIt(cEnd, dStart, common2);
    c.done = true;
    d.done = true;
    ++stitchCount;
}

int PolyNonManifoldCleaner::compareStars(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& common) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::compareStars");
    static const wchar_t* const kNames[] = {L"none", L"Type1", L"Type2", L"Type3"};
    common.clear();
    std::vector<std::int32_t> ringA, ringB;
    m_mesh->getAdjacentVerticesOfVertex(a, ringA);
    std::sort(ringA.begin(), ringA.end());
    int result = 0;
    if (std::binary_search(ringA.begin(), ringA.end(), b)) {
        result = 1;
    } else {
        m_mesh->getAdjacentVerticesOfVertex(b, ringB);
        std::sort(ringB.begin(), ringB.end());
        std::set_intersection(ringA.begin(), ringA.end(), ringB.begin(), ringB.end(), std::back_inserter(common));
        common.erase(std::unique(common.begin(), common.end()), common.end());
        if (common.empty()) {
            result = 2;
        } else {
            result = 3;
            for (std::int32_t r : common)
                if (edgeFaceCount(a, r) >= 2 || edgeFaceCount(b, r) >= 2) {
                    result = 1;
                    break;
                }
        }
    }
    if (trace) {
        logger.printLine(eLogLevelDetail2, L"CompareStars(%d, %d) = %s", a, b, kNames[result]);
        if (result == 3) logger.printLine(eLogLevelDetail2, L" implicit stitch... {%s}", joined(common).c_str());
    }
    return result;
}

void PolyNonManifoldCleaner::markDoneOnEdge(std::int32_t a, std::int32_t b) {
    std::vector<std::int32_t> faces;
    m_mesh->getAdjacentFacesOfEdge(a, b, faces);
    if (faces.empty()) return;
    const auto range = m_snapIndex.equal_range(faces[0]);
    for (auto it = range.first; it != range.second; ++it) {
        SnapCandidate* c = it->second;
        if ((c->start == a && c->end == b) || (c->start == b && c->end == a)) c->done = true;
    }
}

void PolyNonManifoldCleaner::snapIt(std::int32_t kept, std::int32_t merged, const std::vector<std::int32_t>& common) {
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyNonManifoldCleaner::snapIt"))
        logger.printLine(eLogLevelDetail2, L"enter snapIt. snap v2( %d ) to v1( %d ).", merged, kept);
    // Boundary edges that the merge turns into inner edges are used up.
    for (std::int32_t r : common) {
        markDoneOnEdge(kept, r);
        markDoneOnEdge(merged, r);
    }
    // The other boundary edges of the merged vertex now start or end at kept.
    std::vector<std::int32_t> ring, faces;
    m_mesh->getAdjacentVerticesOfVertex(merged, ring);
    for (std::int32_t r : ring) {
        if (std::find(common.begin(), common.end(), r) != common.end()) continue;
        m_mesh->getAdjacentFacesOfEdge(merged, r, faces);
        if (faces.size() != 1) continue;
        const auto range = m_snapIndex.equal_range(faces[0]);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->start == merged) it->second->start = kept;
            if (it->second->end == merged) it->second->end = kept;
        }
    }
    faces.clear();
    m_mesh->getAdjacentFacesOfVertex(merged, faces);
    for (std::int32_t f : faces) m_editMesh->replaceVertexOfFace(f, merged, kept);
}

} // namespace Facetta
