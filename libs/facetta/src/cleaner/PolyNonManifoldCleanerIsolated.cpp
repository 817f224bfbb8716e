// Non-manifold cleaner: short singular edges that stand alone are repaired by
// removing the faces around them and filling the hole instead of cutting.
#include "cleaner/PolyNonManifoldCleaner.h"

#include "mesh/TraceScope.h"
#include "mesh/IdListText.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

} // namespace

int PolyNonManifoldCleaner::detecIsolatedEdge() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::detecIsolatedEdge");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyNonManifoldCleaner::detecIsolatedEdge.");
    if (!m_mesh) return -14;
    if (!m_progress) m_progress = getPolyProgressManager();

    int count = 0;
    double mean = 0.0, longest = 0.0, shortest = 0.0;
    const int status = m_mesh->getLengthOfEdges(count, mean, longest, shortest);
    if (status < 0) {
        logAlways(eLogLevelError, L"PolyNonManifoldCleaner::detecIsolatedEdge: ERROR at PolyHedron::getLengthOfEdges. status= %d",
                  status);
        return ePolyStepFailed;
    }

    m_isolatedEdges.clear();
    std::map<std::int32_t, std::vector<PolyEdgeS>> edgesAt;
    for (const PolyEdgeS& e : m_singularEdges) {
        edgesAt[e[0]].push_back(e);
        edgesAt[e[1]].push_back(e);
    }
    // A vertex that was not examined has no fans (and gets no entry, which
    // would make the cut list it as modified).
    auto facesInFans = [&](std::int32_t v) {
        std::size_t total = 0;
        const auto it = m_singularVertexFans.find(v);
        if (it != m_singularVertexFans.end())
            for (const auto& fan : it->second) total += fan.size();
        return total;
    };
    std::vector<std::int32_t> faces;
    Point3 pa, pb;
    for (const PolyEdgeS& e : m_singularEdges) {
        const std::int32_t a = e[0], b = e[1];
        if (edgesAt[a].size() != 1 || edgesAt[b].size() != 1) continue;
        if (m_mesh->getCoordinatesOfPoint(a, pa) != 0 || m_mesh->getCoordinatesOfPoint(b, pb) != 0) continue;
        // The squared length against twice the mean length, as they are.
        if (pa.squaredDistance(pb) > 2.0 * mean) continue;
        m_mesh->getAdjacentFacesOfEdge(a, b, faces);
        const bool isolated = (!m_ignoreOrientation || faces.size() >= 3) && faces.size() < facesInFans(a) &&
                              faces.size() < facesInFans(b);
        if (isolated) {
            m_isolatedEdges.push_back(e);
            m_singularVertexFans.erase(a);
            m_singularVertexFans.erase(b);
        }
        if (stopRequested()) return ePolyStopped;
    }
    if (trace) {
        std::wstring text = L" isolated singular edges {";
        for (std::size_t i = 0; i < m_isolatedEdges.size(); ++i)
            text += (i ? L" <" : L"<") + std::to_wstring(m_isolatedEdges[i][0]) + L' ' +
                    std::to_wstring(m_isolatedEdges[i][1]) + L'>';
        logger.printLine(eLogLevelDetail2, L"%s}", text.c_str());
        logger.printLine(eLogLevelInfo,
                         L"exit PolyNonManifoldCleaner::detecIsolatedEdge. %d Isolated singular edge(s) found.",
                         static_cast<int>(m_isolatedEdges.size()));
    }
    return 0;
}

int PolyNonManifoldCleaner::correctIsolatedEdge() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyNonManifoldCleaner::correctIsolatedEdge");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyNonManifoldCleaner::correctIsolatedEdge.");
    if (!m_mesh) return -14;
    if (!m_progress) m_progress = getPolyProgressManager();

    std::unordered_set<std::int32_t> exteriorSet;
    m_mesh->getExteriorVertices(exteriorSet);
    std::vector<std::int32_t> exterior(exteriorSet.begin(), exteriorSet.end());
    std::sort(exterior.begin(), exterior.end());

    std::vector<int> faceCounts;
    std::vector<std::vector<std::int32_t>> fillLists;
    std::vector<std::int32_t> edgeFaces, ids;
    Fans fansA, fansB;
    for (std::size_t k = 0; k < m_isolatedEdges.size();) {
        const std::int32_t a = m_isolatedEdges[k][0], b = m_isolatedEdges[k][1];
        m_mesh->getAdjacentFacesOfEdge(a, b, edgeFaces);
        if (edgeFaces.size() < (m_ignoreOrientation ? 3u : 2u)) {
            m_isolatedEdges.erase(m_isolatedEdges.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        for (std::int32_t v : {a, b}) {
            const int status = m_mesh->getAdjacentFacesOfVertex(v, v == a ? fansA : fansB, nullptr, true, nullptr, nullptr);
            if (status != 0) {
                logAlways(eLogLevelError,
                          L"PolyNonManifoldCleaner::correctIsolatedEdge -> PolyHedron::getAdjacentFacesOfVertex: status= %d",
                          status);
                return ePolyStepFailed;
            }
        }
        if (trace) {
            logger.printLine(eLogLevelDetail2, L"isolatedEdge <%d-%d> has %d, %d region, adjfaces= %s", a, b,
                             static_cast<int>(fansA.size()), static_cast<int>(fansB.size()),
                             idListText(edgeFaces).c_str());
            for (std::size_t i = 0; i < fansA.size(); ++i)
                logger.printLine(eLogLevelDetail2, L"\tadjf_s[%d]= %s", static_cast<int>(i), idListText(fansA[i]).c_str());
            for (std::size_t i = 0; i < fansB.size(); ++i)
                logger.printLine(eLogLevelDetail2, L"\tadjf_e[%d]= %s", static_cast<int>(i), idListText(fansB[i]).c_str());
        }
        faceCounts.push_back(static_cast<int>(edgeFaces.size()));
        std::vector<std::int32_t> fill{a, b};
        for (std::int32_t f : edgeFaces) {
            m_mesh->deleteFace(f, false, nullptr, true);
            for (Fans* fans : {&fansA, &fansB})
                for (auto& fan : *fans) fan.erase(std::remove(fan.begin(), fan.end(), f), fan.end());
        }
        // The largest fan at each end stays; the others go and their corners
        // border the hole to fill. Ties keep the fan met first.
        for (Fans* fans : {&fansA, &fansB}) {
            std::stable_sort(fans->begin(), fans->end(),
                             [](const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y) {
                                 return x.size() > y.size();
                             });
            for (std::size_t i = 1; i < fans->size(); ++i)
                for (std::int32_t f : (*fans)[i]) {
                    if (m_mesh->getVerticesOfFace(f, ids, true) == 0) fill.insert(fill.end(), ids.begin(), ids.end());
                    m_mesh->deleteFace(f, false, nullptr, true);
                }
        }
        std::sort(fill.begin(), fill.end());
        fill.erase(std::unique(fill.begin(), fill.end()), fill.end());
        fillLists.push_back(std::move(fill));
        ++k;
        if (stopRequested()) return ePolyStopped;
    }
    if (trace) {
        logger.printLine(eLogLevelDetail2, L"wadjnum%s", idListText(faceCounts).c_str());
        logger.printLine(eLogLevelDetail2, L"extVertices%s", idListText(exterior).c_str());
        for (std::size_t i = 0; i < fillLists.size(); ++i)
            logger.printLine(eLogLevelDetail2, L"vToFill[%d] %s", static_cast<int>(i), idListText(fillLists[i]).c_str());
    }

    std::vector<PolyLoopI*> loops;
    m_mesh->getOutLoops(loops);
    std::vector<std::unique_ptr<PolyLoopI>> owned(loops.begin(), loops.end());
    if (trace) logger.printLine(eLogLevelInfo, L" model has %d loop(s).", static_cast<int>(owned.size()));
    std::vector<std::unique_ptr<PolyLoopI>> kept;
    const int n = static_cast<int>(owned.size());
    for (int k = 0; k < n; ++k) {
        ids.clear();
        owned[static_cast<std::size_t>(k)]->getVertexIds(ids);
        const int size = static_cast<int>(ids.size());
        std::size_t list = fillLists.size();
        for (std::size_t i = 0; i < fillLists.size() && list == fillLists.size(); ++i)
            for (std::int32_t v : ids)
                if (std::binary_search(fillLists[i].begin(), fillLists[i].end(), v)) {
                    list = i;
                    break;
                }
        if (trace) {
            logger.printLine(eLogLevelDetail3, L"correctIsolatedEdge: loop[%d/%d]'s size= %d, num_adj== %d", k, n, size,
                             list < fillLists.size() ? faceCounts[list] : 0);
            logger.printLine(eLogLevelDetail2, L" outer loop[%d] %s", k, idListText(ids).c_str());
        }
        if (list == fillLists.size()) {
            if (trace) logger.printLine(eLogLevelDetail3, L"\tignore loop[%d/%d]", k, n);
        } else {
            bool keep = true;
            if (faceCounts[list] < size) {
                int outer = 0;
                for (std::int32_t v : ids) outer += std::binary_search(exterior.begin(), exterior.end(), v) ? 1 : 0;
                // A loop mostly along the old border is that border, not the hole.
                if (2 * outer >= size) {
                    keep = false;
                    if (trace) logger.printLine(eLogLevelDetail3, L"\tignore loop[%d/%d] size %d, numExt=%d ", k, n, size, outer);
                }
            }
            if (keep) kept.push_back(std::move(owned[static_cast<std::size_t>(k)]));
        }
        owned[static_cast<std::size_t>(k)].reset();
        if (stopRequested()) return ePolyStopped;
    }
    if (trace) logger.printLine(eLogLevelInfo, L"correctIsolatedEdge: repair %d loop(s).", static_cast<int>(kept.size()));

    for (const auto& loop : kept) {
        std::unique_ptr<PolyHoleFillerI> filler(createHoleFiller());
        if (!filler) {
            logAlways(eLogLevelError, L"PolyNonManifoldCleaner::correctIsolatedEdge: ERROR at createHoleFiller");
            return ePolyAllocationFailed;
        }
        filler->setLoop(loop.get(), false);
        filler->setParameters(true, false, 1.0);
        filler->setOutputType(0);
        filler->execute();
        if (filler->getStatus() < 0) {
            logAlways(eLogLevelError, L"PolyNonManifoldCleaner::correctIsolatedEdge: ERROR at PolyHoleFiller::execute. status= %d",
                      filler->getStatus());
            return ePolyStepFailed;
        }
        // A filler that stopped on request left its hole open.
        if (filler->getStatus() == ePolyStopped) return ePolyStopped;
    }
    return 0;
}

} // namespace Facetta
