// Non-manifold cleaner: the repair after a self-intersection was split into
// conforming faces (lapped faces, the split of closed intersection loops into
// two sheets, the general cut and the removal of small and flat shells).
#include "cleaner/PolyNonManifoldCleaner.h"

#include "mesh/TraceScope.h"
#include "mesh/IdListText.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numeric>
#include <string>

namespace Facetta {

namespace {

constexpr int kOutOfOrder = -14;
using Point3 = Numerix::PointT<double, 3>;

bool failed(int status) { return status < 0 || status == ePolyStopped; }

// Whether b follows a in the face's cyclic order (three or four ids).
bool follows(const PolygonFaceS& face, std::int32_t a, std::int32_t b) {
    const int count = face.getNumberOfVertex();
    for (int k = 0; k < count; ++k)
        if (face.mVtxId[k] == a) return face.mVtxId[(k + 1) % count] == b;
    return false;
}

} // namespace

std::int32_t PolyNonManifoldCleaner::originOf(std::int32_t face) const {
    if (!m_faceOrigins) return face;
    const auto it = m_faceOrigins->find(face);
    return it == m_faceOrigins->end() ? face : it->second;
}

void PolyNonManifoldCleaner::correctForSelfIntersection(int faceNumber, bool adjustGeometry, bool removeFlatShell) {
    TraceScope trace("Facetta::PolyNonManifoldCleaner::correctForSelfIntersection", TraceScope::EnterExit);
    if (!m_mesh || !(m_progressFlags & kDetected)) {
        m_status = kOutOfOrder;
        return;
    }
    trace.info(L"PolyNonManifoldCleaner::correctForSelfIntersection. faceNumber=%d, adjustGeometry= %s, "
               L"removeFlatShell= %s",
               faceNumber, adjustGeometry ? L"true" : L"false", removeFlatShell ? L"true" : L"false");
    if (failed(m_status)) return;
    m_progress = getPolyProgressManager();
    const double epsilon = m_epsilon > 0.0 ? m_epsilon : getDefaultEpsilon();
    m_lappedEdgeFaces.clear();

    // All singularity lies on singular edges: look for closed loops of
    // crossing edges.
    if (m_singularVertices.empty()) {
        CutEdges edgeFaces;
        for (const PolyEdgeS& e : m_singularEdges) m_mesh->getAdjacentFacesOfEdge(e, edgeFaces[e]);
        collectLappedFaces(edgeFaces);

        bool fourFaces = true;
        for (const auto& entry : edgeFaces) fourFaces = fourFaces && entry.second.size() == 4;
        std::vector<std::vector<std::int32_t>> chains;
        PolyEdgeAligner::connectEdges(m_singularEdges, chains);
        bool closed = true;
        for (const auto& chain : chains) closed = closed && chain.size() > 1 && chain.front() == chain.back();
        if (fourFaces && closed) {
            const int status = splitSingularEdges(edgeFaces);
            m_status = status;
            if (!failed(status) && adjustGeometry) shiftDuplicatedVertices(epsilon, false);
            return;
        }
    }

    int status = cutIntoManifolds();
    if (!failed(status) && m_ignoreOrientation) status = splitIconsistentEdge();
    if (!failed(status)) status = snapping(epsilon, true);
    if (!failed(status)) status = pinching();
    if (failed(status)) {
        m_status = status;
        return;
    }
    if (adjustGeometry) shiftDuplicatedVertices(epsilon, false);

    status = removeShells(faceNumber, removeFlatShell, epsilon);
    if (failed(status)) m_status = status;
}

void PolyNonManifoldCleaner::collectLappedFaces(const CutEdges& edgeFaces) {
    TraceScope trace("Facetta::PolyNonManifoldCleaner::correctForSelfIntersection", TraceScope::EnterExit);
    std::unordered_map<std::int32_t, Point3> normals;
    for (const auto& [edge, faces] : edgeFaces)
        for (std::int32_t f : faces) {
            Point3 n;
            if (normals.count(f) == 0 && m_mesh->getNormalOfFace(f, n) >= 0) normals.emplace(f, n);
        }

    for (const auto& [edge, faces] : edgeFaces) {
        const std::int32_t u = edge[0], v = edge[1];
        Point3 pu, pv;
        if (m_mesh->getCoordinatesOfPoint(u, pu) != 0 || m_mesh->getCoordinatesOfPoint(v, pv) != 0) continue;
        // Faces with (nearly) equal normals, grouped pairwise in list order.
        const std::size_t n = faces.size();
        std::vector<std::size_t> group(n);
        std::iota(group.begin(), group.end(), std::size_t{0});
        auto root = [&](std::size_t i) {
            while (group[i] != i) i = group[i] = group[group[i]];
            return i;
        };
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                const auto a = normals.find(faces[i]), b = normals.find(faces[j]);
                if (a == normals.end() || b == normals.end()) continue;
                if (a->second.squaredDistance(b->second) <= 1e-14) {
                    const std::size_t ra = root(i), rb = root(j);
                    if (ra != rb) group[std::max(ra, rb)] = std::min(ra, rb);
                }
            }
        for (std::size_t g = 0; g < n; ++g) {
            if (root(g) != g) continue;
            std::vector<std::int32_t> members, sideTrue, sideFalse;
            for (std::size_t i = 0; i < n; ++i)
                if (root(i) == g) members.push_back(faces[i]);
            if (members.size() < 2) continue;
            for (std::int32_t f : members) {
                const PolygonFaceS& record = *m_mesh->getPointerOfFace(f);
                std::int32_t w = -1;
                for (int k = 0; k < 3 && w < 0; ++k)
                    if (record.mVtxId[k] != u && record.mVtxId[k] != v) w = record.mVtxId[k];
                Point3 pw;
                if (w < 0 || m_mesh->getCoordinatesOfPoint(w, pw) != 0) continue;
                const bool side = (pw - pu).cross(pv - pu).dot(normals[f]) > 0.0;
                (side ? sideTrue : sideFalse).push_back(f);
            }
            const std::size_t t = sideTrue.size(), f = sideFalse.size();
            std::vector<std::int32_t> kept;
            if (t < 2 && f < 2) continue;
            if (t < 2) kept = sideFalse;
            else if (f <= 1) kept = sideTrue;
            else {
                for (std::int32_t face : members)
                    if (std::find(sideTrue.begin(), sideTrue.end(), face) != sideTrue.end() ||
                        std::find(sideFalse.begin(), sideFalse.end(), face) != sideFalse.end())
                        kept.push_back(face);
            }
            if (kept.size() < 2) continue;
            m_lappedEdgeFaces.emplace(edge, std::move(kept));
            break;
        }
    }

    if (!trace.on()) return;
    LoggerI& logger = trace.logger();
    for (const auto& [edge, lapped] : m_lappedEdgeFaces) {
        const auto& faces = edgeFaces.at(edge);
        logger.printLine(eLogLevelDetail2, L"Edge<%d %d> adjf %s has lapped adjacent %s", edge[0], edge[1],
                         idListText(faces).c_str(), idListText(lapped).c_str());
        for (std::int32_t f : faces) {
            const PolygonFaceS& r = *m_mesh->getPointerOfFace(f);
            const Point3 nrm = normals.count(f) ? normals.at(f) : Point3(0.0, 0.0, 0.0);
            std::wstring text = L"\tadjf " + std::to_wstring(f) + L" (" + std::to_wstring(r[0]) + L' ' +
                                std::to_wstring(r[1]) + L' ' + std::to_wstring(r[2]) + L") nrm(" +
                                std::to_wstring(nrm[0]) + L' ' + std::to_wstring(nrm[1]) + L' ' +
                                std::to_wstring(nrm[2]) + L") " + (follows(r, edge[0], edge[1]) ? L"fwd" : L"rev");
            if (std::find(lapped.begin(), lapped.end(), f) == lapped.end()) text += L" lap";
            if (m_faceOrigins && m_faceOrigins->count(f)) {
                const std::int32_t g = m_faceOrigins->at(f);
                text += L" org " + std::to_wstring(g);
                if (m_faceAdjacency && m_faceAdjacency->count(g))
                    text += L" orgAdjj " + idListText(m_faceAdjacency->at(g));
            }
            logger.printLine(eLogLevelDetail2, L"%s", text.c_str());
        }
    }
    if (!m_fillFaces.empty()) logger.printLine(eLogLevelDetail2, L"fillFaces= %s", idListText(m_fillFaces).c_str());
    std::size_t four = 0, smallest = 0, largest = 0;
    bool first = true;
    for (const auto& [edge, faces] : edgeFaces) {
        if (faces.size() == 4) {
            ++four;
        } else {
            logger.printLine(eLogLevelDetail2, L"egge<%d %d> has %d adjacent faces.", edge[0], edge[1],
                             static_cast<int>(faces.size()));
            for (std::int32_t f : faces) {
                const PolygonFaceS& r = *m_mesh->getPointerOfFace(f);
                logger.printLine(eLogLevelDetail2, L"\tface %d (%d %d %d)", f, r[0], r[1], r[2]);
            }
        }
        smallest = first ? faces.size() : std::min(smallest, faces.size());
        largest = first ? faces.size() : std::max(largest, faces.size());
        first = false;
    }
    if (four == edgeFaces.size())
        logger.printLine(eLogLevelDetail3, L"nmf_correct: %d edges, all edge have 4 adjacent faces.",
                         static_cast<int>(edgeFaces.size()));
    else
        logger.printLine(eLogLevelDetail3, L"nmf_correct: %d edges, 4adj %d, other %d, min %d, max %d",
                         static_cast<int>(edgeFaces.size()), static_cast<int>(four),
                         static_cast<int>(edgeFaces.size() - four), static_cast<int>(smallest),
                         static_cast<int>(largest));
}

int PolyNonManifoldCleaner::removeShells(int faceNumber, bool removeFlatShell, double epsilon) {
    TraceScope trace("Facetta::PolyNonManifoldCleaner::correctForSelfIntersection", TraceScope::EnterExit);
    std::vector<PolyShellI*> raw;
    const int got = m_mesh->getShells(raw, -1);
    std::vector<std::unique_ptr<PolyShellI>> shells;
    for (PolyShellI* s : raw) shells.emplace_back(s);
    if (got < 0) {
        logAlways(eLogLevelError, L"PolyNonManifoldCleaner::correctForSelfIntersection->PolyHedron::getShells. status= %d",
                  got);
        return got;
    }
    if (stopRequested()) return ePolyStopped;

    auto touchesCut = [&](PolyShellI& shell) {
        std::vector<std::int32_t> vertices;
        if (!shell.getAllVertices(vertices)) return false;
        return std::any_of(vertices.begin(), vertices.end(),
                           [&](std::int32_t v) { return m_vertexOrigins.count(v) != 0; });
    };
    auto deleteFaces = [&](const std::vector<std::int32_t>& faces) {
        for (std::int32_t f : faces) {
            if (!m_mesh->isEffectiveFace(f)) continue;
            const int status = m_mesh->deleteFace(f, false, nullptr, true);
            if (status < 0) {
                logAlways(eLogLevelError,
                          L"PolyNonManifoldCleaner::correctForSelfIntersection->PolyHedron::deleteFace. status= %d",
                          status);
                return status;
            }
        }
        return 0;
    };

    std::vector<char> removed(shells.size(), 0);
    std::vector<std::int32_t> faces;
    for (std::size_t k = 0; k < shells.size(); ++k) {
        PolyShellI& shell = *shells[k];
        std::vector<PolyLoopI*> loops;
        const int status = shell.getOutLoops(loops);
        if (status < 0) {
            logAlways(eLogLevelError,
                      L"PolyNonManifoldCleaner::correctForSelfIntersection->PolyShell::getOutLoops. status= %d", status);
            return status;
        }
        const int count = shell.getNumberOfFaces();
        if (faceNumber >= count && touchesCut(shell)) {
            trace.info(L"PolyNonManifoldCleaner::correctForSelfIntersection. Shell %d (including %d face(s)) removed.",
                       static_cast<int>(k), count);
            shell.getAllFace(faces);
            const int deleted = deleteFaces(faces);
            if (deleted < 0) return deleted;
            removed[k] = 1;
        } else if (removeFlatShell && loops.empty()) {
            const double volume = shell.getVolume();
            trace.line(eLogLevelDetail2, L" correctForSelfIntersection. Shell %d's volume= %g", static_cast<int>(k),
                       volume);
            if (std::isfinite(volume) && std::abs(volume) <= epsilon * epsilon) {
                removed[k] = 1;
                if (touchesCut(shell)) {
                    trace.info(L"PolyNonManifoldCleaner::correctForSelfIntersection. Shell %d (it's volume= %g) removed.",
                               static_cast<int>(k), volume);
                    shell.getAllFace(faces);
                    const int deleted = deleteFaces(faces);
                    if (deleted < 0) return deleted;
                }
            }
        }
        if (stopRequested()) return ePolyStopped;
    }

    if (m_shellMap.empty() || !m_faceOrigins || m_faceOrigins->empty() || faceNumber <= 0) return 0;
    const bool dump = trace.on() && trace.logger().getLogLevel() <= eLogLevelDetail2;
    // Ancestor shell -> (face count -> shell), equal counts in the order entered.
    std::map<int, std::multimap<int, std::size_t>> byAncestor;
    for (std::size_t k = 0; k < shells.size(); ++k) {
        PolyShellI& shell = *shells[k];
        shell.getAllFace(faces);
        trace.line(eLogLevelDetail2, L"correctForSelfIntersection: shell %d include %d face(s).", static_cast<int>(k),
                   static_cast<int>(faces.size()));
        std::set<int> ancestors;
        auto entry = [&](std::int32_t f) {
            return f >= 0 && static_cast<std::size_t>(f) < m_shellMap.size() ? m_shellMap[static_cast<std::size_t>(f)]
                                                                            : -1;
        };
        for (std::int32_t f : faces) {
            const auto origin = m_faceOrigins->find(f);
            const int a = entry(origin != m_faceOrigins->end() ? origin->second : f);
            if (a >= 0) ancestors.insert(a);
        }
        if (dump) trace.line(eLogLevelDetail2, L"shell_org[%d]= %s", static_cast<int>(k),
                             idListText(ancestors, L'{', L'}').c_str());
        if (ancestors.size() == 1) {
            byAncestor[*ancestors.begin()].emplace(shell.getNumberOfFaces(), k);
        } else if (ancestors.size() >= 2) {
            trace.info(L"correctForSelfIntersection: Shell %d has 2 or more ancestors(%d %d...)", static_cast<int>(k),
                       *ancestors.begin(), *std::next(ancestors.begin()));
        }
    }
    for (const auto& [ancestor, members] : byAncestor) {
        if (dump) {
            std::wstring text;
            for (const auto& [count, k] : members)
                text += L" (" + std::to_wstring(count) + L' ' + std::to_wstring(k) + L')';
            trace.line(eLogLevelDetail2, L"shell_af[%d]=%s", ancestor, text.c_str());
        }
        if (members.size() < 2) continue;
        const int limit = ancestor >= 0 && static_cast<std::size_t>(ancestor) < m_shellSizes.size()
                              ? m_shellSizes[static_cast<std::size_t>(ancestor)] / 128
                              : 0;
        // From the largest down, never the first entered of the smallest.
        for (auto it = members.rbegin(); std::next(it) != members.rend(); ++it) {
            const auto [count, k] = *it;
            if (count > limit || removed[k]) continue;
            trace.info(L"PolyNonManifoldCleaner::correctForSelfIntersection. Shell %d (it's ancestor=%d, number of "
                       L"face=%d) removed.",
                       static_cast<int>(k), ancestor, count);
            shells[k]->getAllFace(faces);
            const int deleted = deleteFaces(faces);
            if (deleted < 0) return deleted;
            removed[k] = 1;
        }
    }
    return 0;
}

void PolyNonManifoldCleaner::splitPolygon(std::vector<PolygonRegion>& regions, const CutEdges& cutEdges) {
    TraceScope trace("Facetta::PolyNonManifoldCleaner::splitPolygon", TraceScope::EnterExit);
    trace.line(eLogLevelInfo, L"enter PolyNonManifoldCleaner::splitPolygon.");
    regions.clear();
    std::set<std::int32_t> pool;
    for (const auto& entry : cutEdges) pool.insert(entry.second.begin(), entry.second.end());

    std::deque<std::int32_t> queue;
    std::vector<std::int32_t> across;
    int iteration = 0;
    while (!pool.empty()) {
        ++iteration;
        trace.line(eLogLevelDetail3, L"\tsplitPolygon: itr %d seed %d face%s.", iteration,
                   static_cast<int>(pool.size()), pool.size() > 1 ? L"s" : L"");
        regions.emplace_back();
        PolygonRegion& region = regions.back();
        queue.assign(1, *pool.begin());
        while (!queue.empty()) {
            const std::int32_t f = queue.front();
            queue.pop_front();
            if (!m_mesh->isEffectiveFace(f) || !region.faces.insert(f).second) continue;
            const PolygonFaceS& record = *m_mesh->getPointerOfFace(f);
            const int count = record.getNumberOfVertex();
            for (int k = 0; k < count; ++k) {
                const PolyEdgeS edge(record.mVtxId[k], record.mVtxId[(k + 1) % count]);
                if (cutEdges.count(edge) != 0) {
                    region.cutEdges.insert(edge);
                    continue;
                }
                m_mesh->getAdjacentFacesOfEdge(edge, across);
                for (std::int32_t g : across)
                    if (region.faces.count(g) == 0) queue.push_back(g);
            }
        }
        for (std::int32_t f : region.faces) pool.erase(f);
        trace.line(eLogLevelDetail2, L"\tregion %d has %d faces, seed %d rest.", static_cast<int>(regions.size() - 1),
                   static_cast<int>(region.faces.size()), static_cast<int>(pool.size()));
        PolyEdgeAligner::connectEdges(std::vector<PolyEdgeS>(region.cutEdges.begin(), region.cutEdges.end()),
                                      region.boundaries);
    }

    trace.line(eLogLevelInfo, L"PolyNonManifoldCleaner::splitPolygon: pollygon splitted into %d regions.",
               static_cast<int>(regions.size()));
    if (!trace.on() || trace.logger().getLogLevel() > eLogLevelDetail3) return;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const PolygonRegion& region = regions[r];
        trace.line(eLogLevelDetail3, L"  region[%d] has %d faces, %d boundar%s.", static_cast<int>(r),
                   static_cast<int>(region.faces.size()), static_cast<int>(region.boundaries.size()),
                   region.boundaries.size() <= 1 ? L"y" : L"ies");
        trace.line(eLogLevelDetail2, L"\tfaces %s", idListText(region.faces).c_str());
        for (std::size_t b = 0; b < region.boundaries.size(); ++b) {
            trace.line(eLogLevelDetail3, L"\tbnd[%d] has %d vertices.", static_cast<int>(b),
                       static_cast<int>(region.boundaries[b].size()));
            trace.line(eLogLevelDetail2, L"%s", idListText(region.boundaries[b]).c_str());
        }
    }
}

int PolyNonManifoldCleaner::splitSingularEdges(const CutEdges& cutEdges) {
    TraceScope trace("Facetta::PolyNonManifoldCleaner::splitSingularEdges", TraceScope::EnterExit);
    if (!m_mesh || !(m_progressFlags & kDetected)) return kOutOfOrder;
    if (!m_progress) m_progress = getPolyProgressManager();
    trace.line(eLogLevelDetail3, L"enter PolyNonManifoldCleaner::splitSingularEdges.");

    // One duplicate per singular vertex, in id order.
    std::vector<std::int32_t> singular;
    singular.reserve(m_singularVertexFans.size());
    for (const auto& entry : m_singularVertexFans) singular.push_back(entry.first);
    std::sort(singular.begin(), singular.end());
    std::unordered_map<std::int32_t, std::int32_t> duplicateOf;
    for (std::int32_t v : singular) {
        Point3 p;
        std::int32_t copy = -1;
        if (m_mesh->getCoordinatesOfPoint(v, p) != 0 || m_mesh->createVertex(p, copy, -1) < 0 || copy < 0)
            return ePolyStepFailed;
        duplicateOf.emplace(v, copy);
    }

    std::vector<PolygonRegion> regions;
    splitPolygon(regions, cutEdges);
    std::unordered_map<std::int32_t, int> regionOf;
    for (std::size_t r = 0; r < regions.size(); ++r)
        for (std::int32_t f : regions[r].faces) regionOf[f] = static_cast<int>(r);
    if (stopRequested()) return ePolyStopped;

    // Distinct boundaries: equal when they hold the same vertices.
    struct Boundary {
        std::vector<std::int32_t> ids;
        std::vector<int> regions;
    };
    std::vector<Boundary> boundaries;
    auto sameVertices = [](const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
        if (a.size() != b.size()) return false;
        std::vector<std::int32_t> x(a), y(b);
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        return std::includes(x.begin(), x.end(), y.begin(), y.end()) &&
               std::includes(y.begin(), y.end(), x.begin(), x.end());
    };
    for (std::size_t r = 0; r < regions.size(); ++r)
        for (const std::vector<std::int32_t>& chain : regions[r].boundaries) {
            auto it = std::find_if(boundaries.begin(), boundaries.end(),
                                   [&](const Boundary& b) { return sameVertices(b.ids, chain); });
            if (it == boundaries.end()) {
                boundaries.push_back(Boundary{chain, {static_cast<int>(r)}});
            } else if (std::find(it->regions.begin(), it->regions.end(), static_cast<int>(r)) == it->regions.end()) {
                it->regions.push_back(static_cast<int>(r));
            }
        }
    for (std::size_t b = 0; b < boundaries.size(); ++b)
        trace.line(eLogLevelDetail3, L"\tbnd[%d] connect to region %s", static_cast<int>(b),
                   idListText(boundaries[b].regions).c_str());
    if (stopRequested()) return ePolyStopped;

    auto regionIndex = [&](std::int32_t f) {
        const auto it = regionOf.find(f);
        return it == regionOf.end() ? -1 : it->second;
    };
    std::vector<std::int32_t> incident;
    for (const Boundary& boundary : boundaries) {
        if (boundary.ids.size() < 2) continue;
        const std::int32_t h0 = boundary.ids[0], h1 = boundary.ids[1];
        std::vector<std::int32_t> E;
        m_mesh->getAdjacentFacesOfEdge(h0, h1, E);
        if (E.empty()) continue;
        {
            // A region holding two faces of the edge gives one of them the
            // reference place.
            std::map<int, std::vector<std::int32_t>> perRegion;
            for (std::int32_t f : E) {
                const int r = regionIndex(f);
                if (std::find(boundary.regions.begin(), boundary.regions.end(), r) != boundary.regions.end())
                    perRegion[r].push_back(f);
            }
            for (const auto& [r, faces] : perRegion) {
                if (faces.size() < 2 || faces.front() == E.back()) continue;
                E.erase(std::find(E.begin(), E.end(), faces.front()));
                E.push_back(faces.front());
                break;
            }
        }
        if (trace.on())
            for (std::size_t k = 0; k < E.size(); ++k) {
                const PolygonFaceS& r = *m_mesh->getPointerOfFace(E[k]);
                trace.line(eLogLevelDetail3, L"edge(%d %d) adjf[%d] f%d {orgf %d} (%d %d %d) rgn %d", h0, h1,
                           static_cast<int>(k), E[k], originOf(E[k]), r[0], r[1], r[2], regionIndex(E[k]));
            }

        const std::int32_t reference = E.back();
        E.pop_back();
        std::set<int> moved;
        const std::int32_t origin = originOf(reference);
        auto takeIf = [&](auto&& predicate) {
            bool any = false;
            for (auto it = E.begin(); it != E.end();) {
                if (predicate(*it)) {
                    moved.insert(regionIndex(*it));
                    it = E.erase(it);
                    any = true;
                } else {
                    ++it;
                }
            }
            return any;
        };
        const bool sameSheet = takeIf([&](std::int32_t f) { return originOf(f) == origin; });
        if (!sameSheet && m_faceAdjacency) {
            const auto adjacency = m_faceAdjacency->find(origin);
            if (adjacency != m_faceAdjacency->end()) {
                trace.line(eLogLevelDetail3, L"\tadjf %d has adjf %s", origin, idListText(adjacency->second).c_str());
                const std::vector<std::int32_t>& list = adjacency->second;
                takeIf([&](std::int32_t f) { return std::find(list.begin(), list.end(), originOf(f)) != list.end(); });
            }
        }
        // The faces of the other sheet running the edge as the reference does
        // go with the moved regions; the opposite ones stay with it.
        const bool forward = follows(*m_mesh->getPointerOfFace(reference), h0, h1);
        for (std::int32_t f : E) {
            const PolygonFaceS& record = *m_mesh->getPointerOfFace(f);
            const int count = record.getNumberOfVertex();
            bool hasH0 = false;
            for (int k = 0; k < count; ++k) hasH0 = hasH0 || record.mVtxId[k] == h0;
            if (hasH0 && follows(record, h0, h1) == forward) moved.insert(regionIndex(f));
        }
        moved.erase(-1);
        trace.line(eLogLevelDetail3, L"splitSingularEdges: split region %s", idListText(moved).c_str());

        for (std::int32_t o : boundary.ids) {
            const auto duplicate = duplicateOf.find(o);
            if (duplicate == duplicateOf.end()) {
                // A loop vertex the detection did not examine has no copy:
                // its faces stay where they are.
                logAlways(eLogLevelFailure,
                          L"PolyNonManifoldCleaner::splitSingularEdges: v%d on an intersection loop has no duplicate, "
                          L"left as it is.",
                          o);
                continue;
            }
            incident.clear();
            m_mesh->getAdjacentFacesOfVertex(o, incident);
            for (std::int32_t f : incident)
                if (moved.count(regionIndex(f)) != 0) m_editMesh->replaceVertexOfFace(f, o, duplicate->second);
        }
    }
    if (stopRequested()) return ePolyStopped;

    m_vertexOrigins.clear();
    for (const auto& [v, copy] : duplicateOf) {
        m_vertexOrigins[v] = v;
        m_vertexOrigins[copy] = v;
    }
    m_progressFlags |= kCut;
    trace.line(eLogLevelDetail3, L"exit PolyNonManifoldCleaner::splitSingularEdges.");
    return 0;
}

} // namespace Facetta
