// Fold cleaner: the correction. Each folded area is deleted and its two sides
// zipped together; what stays open along the former boundaries is closed by
// the T-junction cleaner or filled by the hole filler.
#include "cleaner/PolyFoldCleaner.h"

#include "mesh/TraceScope.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyTjunctionCleanerI.h>

#include <algorithm>
#include <array>
#include <memory>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kMorePasses = 9;
constexpr double kNeedleRatio = 0.95;
constexpr double kCollapseArea = 1e-14;
constexpr double kTjunctionTolerance = 1e-5;

std::wstring mapText(const std::map<double, std::int32_t>& map) {
    std::wstring text = L"{";
    for (const auto& [t, v] : map) {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L" (%g %d)", t, static_cast<int>(v));
        text += buffer;
    }
    return text + L" }";
}

} // namespace

void PolyFoldCleaner::correct() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::correct");
    if (trace)
        logger.printLine(eLogLevelInfo, L"enter PolyFoldCleaner::correct. state= %d, %d folded part(s).", m_state,
                         static_cast<int>(m_areas.size()));
    m_status = 0;
    m_lappedPairs = 0;
    m_firstPassNewFaces.clear();
    if (!(m_state & kDetected) || !m_mesh) {
        m_status = -14;
        return;
    }
    m_progress = getPolyProgressManager();

    // The faces made or changed by every area of the first pass, so that the
    // lapped-face check covers all of them.
    std::vector<std::int32_t> newFaces;
    const int handled = handleAreas(newFaces);
    m_firstPassNewFaces = newFaces;
    if (handled != 0) return;
    m_lappedPairs = removeLappedFaces(newFaces);

    for (int pass = 0; pass < kMorePasses; ++pass) {
        detect();
        if (m_status < 0 || m_status == ePolyStopped) return;
        if (m_areas.empty()) break;
        newFaces.clear();
        if (handleAreas(newFaces) != 0) return;
    }
    if (trace) logger.printLine(eLogLevelInfo, L"exit PolyFoldCleaner::correct. status= %d", m_status);
}

int PolyFoldCleaner::handleAreas(std::vector<std::int32_t>& newFaces) {
    for (const FoldedAreaS& area : m_areas) {
        if (area.m_fFaces.empty() || !m_mesh->isEffectiveFace(area.m_fFaces.front())) continue;
        if (!area.isIsolated())
            for (std::int32_t f : area.m_fFaces) m_mesh->deleteFace(f, false, nullptr, true);
        const int st = stitch(area, newFaces);
        if (st == ePolyStopped) {
            m_status = ePolyStopped;
            return m_status;
        }
        if (st < 0) {
            m_status = ePolyStepFailed;
            return m_status;
        }
        if (stopRequested()) return m_status;
    }
    return 0;
}

int PolyFoldCleaner::removeLappedFaces(const std::vector<std::int32_t>& faces) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::correct");
    int pairs = 0;
    std::int32_t ids[4];
    std::vector<std::int32_t> onEdge;
    for (std::int32_t f : faces) {
        int count = 0;
        if (!m_mesh->isEffectiveFace(f) || m_mesh->getVerticesOfFace(f, count, ids, true) != 0) continue;
        for (int k = 0; k < 3; ++k) {
            if (m_mesh->getAdjacentFacesOfEdge(ids[k], ids[(k + 1) % 3], onEdge) != 0 || onEdge.size() < 3) continue;
            std::vector<std::array<std::int32_t, 3>> keys;
            for (std::int32_t g : onEdge) {
                std::int32_t corners[4];
                int n = 0;
                std::array<std::int32_t, 3> key{-1, -1, -1};
                if (m_mesh->getVerticesOfFace(g, n, corners, true) == 0) {
                    key = {corners[0], corners[1], corners[2]};
                    std::sort(key.begin(), key.end());
                }
                keys.push_back(key);
            }
            bool removed = false;
            for (std::size_t a = 0; a < keys.size() && !removed; ++a)
                for (std::size_t b = a + 1; b < keys.size() && !removed; ++b) {
                    if (keys[a][0] < 0 || keys[a] != keys[b]) continue;
                    if (trace)
                        logger.printLine(eLogLevelInfo, L" PolyFoldCleaner::correct. remove lapped face %d & %d",
                                         static_cast<int>(onEdge[a]), static_cast<int>(onEdge[b]));
                    m_mesh->deleteFace(onEdge[a], false, nullptr, true);
                    m_mesh->deleteFace(onEdge[b], false, nullptr, true);
                    removed = true;
                    ++pairs;
                }
        }
    }
    return pairs;
}

int PolyFoldCleaner::makeParameterMap(const std::vector<SplitVertexS>& side,
                                      std::map<double, std::int32_t>& map) const {
    map.clear();
    if (side.empty()) return ePolyStepFailed;
    const std::size_t n = side.size();
    Point3 a, b;
    double border = 0.0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (side[k].m_onBorder || (k >= 2 && side[k - 1].m_onBorder)) {
            m_mesh->getCoordinatesOfPoint(side[k - 1].m_vid, a);
            m_mesh->getCoordinatesOfPoint(side[k].m_vid, b);
            border += a.distance(b);
        }
    }
    const double total = side.back().m_arcLength;
    map.emplace(0.0, side.front().m_vid);
    // Without arc lengths only the ends have a parameter.
    if (total > 0.0)
        for (std::size_t k = 1; k + 1 < n; ++k)
            if (!side[k].m_onBorder || border < 0.5 * total) map.emplace(side[k].m_arcLength / total, side[k].m_vid);
    map.emplace(1.0, side.back().m_vid);
    return 0;
}

int PolyFoldCleaner::stitch(const FoldedAreaS& area, std::vector<std::int32_t>& newFaces) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFoldCleaner::stitch");
    std::vector<std::int32_t> changedList, madeList;

    if (area.isIsolated()) {
        const FoldBoundaryS& b = area.m_bnds.front();
        if (b.m_fEdges.size() == 1) return 0;
        if (b.m_fVertices.size() != 3 || area.m_fFaces.empty()) return ePolyStepFailed;
        m_mesh->deleteFace(area.m_fFaces.front(), false, nullptr, true);
        Point3 p[3];
        for (int i = 0; i < 3; ++i)
            if (m_mesh->getCoordinatesOfPoint(b.m_fVertices[static_cast<std::size_t>(i)], p[i]) < 0)
                return ePolyStepFailed;
        // Vertex i faces the edge between the other two.
        double opposite[3];
        for (int i = 0; i < 3; ++i) opposite[i] = p[(i + 1) % 3].distance(p[(i + 2) % 3]);
        std::array<int, 3> order{0, 1, 2};
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return opposite[x] > opposite[y]; });
        const std::int32_t g = b.m_fVertices[static_cast<std::size_t>(order[0])];
        const std::int32_t h = b.m_fVertices[static_cast<std::size_t>(order[1])];
        const std::int32_t f = b.m_fVertices[static_cast<std::size_t>(order[2])];
        const double longest = opposite[order[0]];
        const double second = opposite[order[1]];
        const double ratio = longest > 0.0 ? second / longest : 0.0;
        if (trace)
            logger.printLine(eLogLevelDetail2, L" stitch: lmax= %g, l2nd= %g, ratio= %g", longest, second, ratio);
        if (ratio >= kNeedleRatio) {
            if (trace)
                logger.printLine(eLogLevelDetail2, L" stitch: collaps %d -> %d", static_cast<int>(g),
                                 static_cast<int>(h));
            if (m_mesh->collapseTriangleEdge(h, g, changedList, madeList, false, false, kCollapseArea) == 0)
                newFaces.insert(newFaces.end(), changedList.begin(), changedList.end());
        } else {
            std::vector<std::int32_t> beyond;
            m_mesh->getAdjacentFacesOfEdge(h, f, beyond);
            if (!beyond.empty()) {
                if (trace)
                    logger.printLine(eLogLevelDetail2, L" stitch: split edge %d - %d by %d", static_cast<int>(h),
                                     static_cast<int>(f), static_cast<int>(g));
                if (m_mesh->splitTriangle(h, f, g, changedList, madeList, true) == 0) {
                    newFaces.insert(newFaces.end(), changedList.begin(), changedList.end());
                    newFaces.insert(newFaces.end(), madeList.begin(), madeList.end());
                }
            }
        }
        return 0;
    }

    // One open boundary without pins: deleting the faces was all.
    if (area.m_bnds.size() == 1 && !area.m_bnds.front().isClosed() && area.m_pins.empty()) return 0;
    const std::vector<SplitVertexS>& side0 = area.m_oBnd[0];
    const std::vector<SplitVertexS>& side1 = area.m_oBnd[1];
    if (side0.size() < 2 || side1.size() < 2) return ePolyStepFailed;
    if (trace) {
        logger.printLine(eLogLevelDetail2, L" stitch: bnd[0] %s", foldSideText(side0).c_str());
        logger.printLine(eLogLevelDetail2, L" stitch: bnd[1] %s", foldSideText(side1).c_str());
    }

    std::map<double, std::int32_t> longer, shorter;
    const bool firstLonger = side0.back().m_arcLength >= side1.back().m_arcLength;
    if (makeParameterMap(firstLonger ? side0 : side1, longer) < 0 ||
        makeParameterMap(firstLonger ? side1 : side0, shorter) < 0)
        return ePolyStepFailed;
    if (trace) {
        logger.printLine(eLogLevelDetail2, L" stitch: fbnd1 %s", mapText(longer).c_str());
        logger.printLine(eLogLevelDetail2, L" stitch: fbnd2 %s", mapText(shorter).c_str());
    }

    // Zipping: each vertex of the longer side moves onto the vertex of the
    // shorter side nearest in parameter.
    std::map<std::int32_t, std::int32_t> moved;
    std::set<std::int32_t> changed;
    std::vector<std::int32_t> incident;
    std::int32_t ids[4];
    for (const auto& [t, u] : longer) {
        auto near = shorter.lower_bound(t);
        if (near == shorter.end()) {
            near = std::prev(near);
        } else if (near != shorter.begin()) {
            auto before = std::prev(near);
            if (t - before->first <= near->first - t) near = before;
        }
        const std::int32_t v = near->second;
        if (v == u) continue;
        if (trace)
            logger.printLine(eLogLevelInfo, L"stitch: move v%d to v%d", static_cast<int>(u), static_cast<int>(v));
        moved.emplace(u, v);
        if (m_mesh->getAdjacentFacesOfVertex(u, incident) < 0) return ePolyStepFailed;
        if (trace)
            logger.printLine(eLogLevelDetail2, L"1-ring neighbor of v %d %s", static_cast<int>(u),
                             foldIdText(incident).c_str());
        for (std::int32_t face : incident) {
            int count = 0;
            const int st = m_mesh->getVerticesOfFace(face, count, ids, true);
            if (st != 0) {
                logAlways(eLogLevelInfo, L" stat of getVerticesOfFace(%d) = %d, ignored!!", static_cast<int>(face), st);
                continue;
            }
            if (count == 3) {
                if (ids[0] == v || ids[1] == v || ids[2] == v) {
                    m_mesh->deleteFace(face, false, nullptr, true);
                    changed.erase(face);
                } else {
                    if (m_mesh->replaceVertexOfFace(face, u, v) < 0) return ePolyStepFailed;
                    changed.insert(face);
                }
                continue;
            }
            if (m_mesh->replaceVertexOfFace(face, u, v) < 0) return ePolyStepFailed;
            if (m_mesh->getVerticesOfFace(face, count, ids, true) != 0) return ePolyStepFailed;
            if (count == 3) ids[3] = ids[2];
            const std::int32_t a = ids[0], b = ids[1], c = ids[2], d = ids[3];
            if (a == c || b == d) {
                m_mesh->deleteFace(face, false, nullptr, true);
                changed.erase(face);
            } else {
                if (count == 4 && (a == b || b == c || a == d)) m_mesh->quad2Tria(face);
                changed.insert(face);
            }
        }
    }
    newFaces.insert(newFaces.end(), changed.begin(), changed.end());

    // Former boundary edges left with one face are the rims of holes.
    auto target = [&](std::int32_t x) {
        auto it = moved.find(x);
        return it == moved.end() ? x : it->second;
    };
    std::vector<PolyEdgeS> open;
    std::vector<std::int32_t> onEdge;
    for (const FoldBoundaryS& b : area.m_bnds)
        for (const PolyEdgeS& e : b.m_fEdges) {
            const std::int32_t x = target(e[0]), y = target(e[1]);
            if (x != y && m_mesh->getAdjacentFacesOfEdge(x, y, onEdge) == 0 && onEdge.size() == 1)
                open.emplace_back(x, y);
        }
    std::vector<FoldBoundaryS> holes;
    if (connectEdges(open, holes) < 0) return ePolyStepFailed;

    for (const FoldBoundaryS& hole : holes) {
        if (!hole.isClosed()) continue;
        std::vector<std::int32_t> loopIds = hole.m_fVertices;
        if (loopIds.size() < 2) continue;
        if (m_mesh->getAdjacentFacesOfEdge(loopIds[0], loopIds[1], onEdge) != 0 || onEdge.empty())
            return ePolyStepFailed;
        int count = 0;
        if (m_mesh->getVerticesOfFace(onEdge.front(), count, ids, true) != 0) return ePolyStepFailed;
        // The loop runs along the face sides, as boundary loops do.
        for (int i = 0; i < count; ++i)
            if (ids[i] == loopIds[1] && ids[(i + 1) % count] == loopIds[0]) {
                std::reverse(loopIds.begin(), loopIds.end());
                break;
            }
        std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(m_mesh, loopIds));
        if (!loop) return ePolyAllocationFailed;
        if (loop->isZeroArea()) {
            if (trace)
                logger.printLine(eLogLevelDetail2, L"stitch: remove TJ for hole: %s", foldIdText(loopIds).c_str());
            std::unique_ptr<PolyTjunctionCleanerI> tj(createTjunctionCleaner());
            if (!tj) return ePolyAllocationFailed;
            tj->setPolyHedron(m_mesh);
            tj->setTolerance(kTjunctionTolerance);
            std::vector<PolyLoopI*> loops{loop.get()};
            tj->setLoops(loops);
            tj->detect(true, true, false);
            int st = tj->getStatus();
            if (st >= 0 && st != ePolyStopped) {
                std::int32_t corrected = 0;
                tj->correct(&corrected);
                st = tj->getStatus();
            }
            if (st == ePolyStopped) return ePolyStopped;
            if (st < 0) {
                if (trace)
                    logger.printLine(eLogLevelFailure,
                                     L"PolyFoldCleaner::stitch->PolyTjunctionCleaner::correct. status= %d", st);
                return ePolyStepFailed;
            }
        } else {
            if (trace) logger.printLine(eLogLevelDetail2, L"stitch: fill hole: %s", foldIdText(loopIds).c_str());
            std::unique_ptr<PolyHoleFillerI> filler(createHoleFiller());
            if (!filler) return ePolyAllocationFailed;
            filler->setLoop(loop.get(), false);
            filler->setParameters(false, false, 1.0);
            filler->setOutputType(0);
            filler->execute();
            const int st = filler->getStatus();
            if (st == ePolyStopped) return ePolyStopped;
            if (st < 0) {
                if (trace)
                    logger.printLine(eLogLevelFailure, L"PolyFoldCleaner::stitch->PolyHoleFiller::execute. status= %d",
                                     st);
                return ePolyStepFailed;
            }
            std::vector<std::int32_t> filled;
            filler->getFaces(filled);
            newFaces.insert(newFaces.end(), filled.begin(), filled.end());
        }
    }
    return 0;
}

} // namespace Facetta
