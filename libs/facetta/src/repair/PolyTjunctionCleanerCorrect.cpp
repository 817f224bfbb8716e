// T-junction cleaner: correction of the junctions found and the prediction of
// the edges it creates.
#include "repair/PolyTjunctionCleaner.h"

#include "mesh/TraceScope.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>

namespace Facetta {

namespace {

constexpr std::int32_t kColorAttribute = 10001;

bool isEnd(double t) { return t == 0.0 || t == 1.0; }

// Order of colours: brightness, then red, green, blue.
auto colorKey(const PointAttributeU& c) {
    const float brightness =
        std::min(1.0f, 0.298912f * c.fValue[0] + 0.586611f * c.fValue[1] + 0.114478f * c.fValue[2]);
    return std::make_tuple(brightness, c.fValue[0], c.fValue[1], c.fValue[2]);
}

} // namespace

// Interior junctions: the long edge is split at each junction vertex in
// ascending parameter; a triangle that already holds the vertex is removed.
void PolyTjunctionCleaner::split(std::int32_t& counter, bool& stopped) {
    TraceScope trace("Facetta::PolyTjunctionCleaner::correct", TraceScope::EnterExit);
    PolyProgressManagerI& sink = *getPolyProgressManager();
    std::vector<std::int32_t> faces, ids, modified, created;
    for (const TJEdgeDataS& data : m_junctionData) {
        std::int32_t h = data.edge.from;
        const std::int32_t to = data.edge.to;
        for (const auto& [t, v] : data.junctions) {
            if (isEnd(t) || v == h) continue;
            if (m_mesh->getAdjacentFacesOfEdge(h, to, faces) < 0) continue;
            for (std::int32_t f : faces) {
                if (m_mesh->getVerticesOfFace(f, ids, true) < 0) continue;
                if (ids.size() != 3 || std::find(ids.begin(), ids.end(), v) == ids.end()) continue;
                trace.line(eLogLevelInfo,
                           L"TJ on edge (%d %d), param= %g, vtx= %d. affected face(%d) {%d %d %d} is NOT splitted, "
                           L"just REMOVED.",
                           data.edge.smaller, data.edge.larger, t, v, f, ids[0], ids[1], ids[2]);
                if (m_mesh->deleteFace(f, false, nullptr, true) != 0) {
                    m_status = -9;
                    return;
                }
            }
            if (m_mesh->getAdjacentFacesOfEdge(h, to, faces) >= 0 && !faces.empty() &&
                m_mesh->splitTriangle(h, to, v, modified, created, true) < 0) {
                m_status = -9;
                return;
            }
            h = v;
            ++counter;
        }
        if (sink.checkStopRequest()) {
            m_status = 256;
            stopped = true;
            return;
        }
    }
}

// End junctions: the vertex is merged into the edge end it sits on, chain by
// chain of junction edges, longest chains first.
void PolyTjunctionCleaner::merge(std::int32_t& counter, bool& stopped) {
    TraceScope trace("Facetta::PolyTjunctionCleaner::correct", TraceScope::EnterExit);
    PolyProgressManagerI& sink = *getPolyProgressManager();

    // Chains of junction edges, each edge's to being the next one's from.
    const std::size_t n = m_junctionData.size();
    std::set<std::size_t> remaining;
    std::unordered_map<std::int32_t, std::set<std::size_t>> byFrom, byTo;
    for (std::size_t i = 0; i < n; ++i) {
        remaining.insert(i);
        byFrom[m_junctionData[i].edge.from].insert(i);
        byTo[m_junctionData[i].edge.to].insert(i);
    }
    auto take = [&](std::size_t i) {
        remaining.erase(i);
        byFrom[m_junctionData[i].edge.from].erase(i);
        byTo[m_junctionData[i].edge.to].erase(i);
    };
    // The first remaining entry, in junction-data order, starting (forward)
    // or ending (backward) at c.
    auto firstAt = [&](bool forward, std::int32_t c) -> std::ptrdiff_t {
        auto& index = forward ? byFrom : byTo;
        const auto it = index.find(c);
        const std::ptrdiff_t found =
            it == index.end() || it->second.empty() ? -1 : static_cast<std::ptrdiff_t>(*it->second.begin());
        if (trace.on())
            for (std::size_t r : remaining) {
                if (found >= 0 && static_cast<std::ptrdiff_t>(r) > found) break;
                trace.line(eLogLevelAll, L" current= %d, edge<%d %d>", c, m_junctionData[r].edge.smaller,
                           m_junctionData[r].edge.larger);
            }
        return found;
    };
    std::vector<std::vector<std::size_t>> chains;
    while (!remaining.empty()) {
        trace.line(eLogLevelDetail2, L" wtjBoundary's size= %d, wtjData's size= %d", static_cast<int>(chains.size()),
                   static_cast<int>(remaining.size()));
        const std::size_t last = *remaining.rbegin();
        take(last);
        std::deque<std::size_t> chain{last};
        std::int32_t c = m_junctionData[last].edge.to;
        trace.line(eLogLevelAll, L" current= %d", c);
        for (std::ptrdiff_t k; (k = firstAt(true, c)) >= 0;) {
            take(static_cast<std::size_t>(k));
            chain.push_back(static_cast<std::size_t>(k));
            c = m_junctionData[static_cast<std::size_t>(k)].edge.to;
        }
        c = m_junctionData[chain.front()].edge.from;
        for (std::ptrdiff_t k; (k = firstAt(false, c)) >= 0;) {
            take(static_cast<std::size_t>(k));
            chain.push_front(static_cast<std::size_t>(k));
            c = m_junctionData[static_cast<std::size_t>(k)].edge.from;
        }
        trace.line(eLogLevelDetail2, L" size of boundary= %d", static_cast<int>(chain.size()));
        chains.emplace_back(chain.begin(), chain.end());
    }
    std::stable_sort(chains.begin(), chains.end(),
                     [](const auto& x, const auto& y) { return x.size() > y.size(); });

    if (trace.on() && trace.logger().getLogLevel() <= eLogLevelDetail2) {
        for (std::size_t i = 0; i < chains.size(); ++i) {
            for (std::size_t k = 0; k < chains[i].size(); ++k) {
                const TJEdgeDataS& data = m_junctionData[chains[i][k]];
                Numerix::PointT<double, 3> a, b, p;
                m_mesh->getCoordinatesOfPoint(data.edge.from, a);
                m_mesh->getCoordinatesOfPoint(data.edge.to, b);
                const Numerix::PointT<double, 3> d = b - a;
                const double length = d.length();
                std::wostringstream text;
                bool first = true;
                for (const auto& [t, v] : data.junctions) {
                    m_mesh->getCoordinatesOfPoint(v, p);
                    const double q = length > 0.0 ? (p - a).dot(d) / (length * length) : 0.0;
                    const double dist = t == 1.0 ? p.distance(b) : p.distance(a);
                    if (!first) text << L' ';
                    first = false;
                    text << L'(' << t << L" p" << q << L" d" << dist << L' ' << v << L')';
                }
                trace.line(eLogLevelDetail2, L"wtjBnd[%d %d] e<%d %d> TJ %s", static_cast<int>(i),
                           static_cast<int>(k), data.edge.from, data.edge.to, text.str().c_str());
            }
        }
    }

    auto* parameterized = m_mesh->isParameterized() ? dynamic_cast<ParameterizedPolyHedronI*>(m_mesh) : nullptr;
    PolyHedronI* target = parameterized ? parameterized->get3DPolyHedron() : m_mesh;
    if (!target) target = m_mesh;
    PointCloudI* cloud = m_mesh->getPointCloudI();
    const bool colored = cloud && cloud->isEnabledAttribute(kColorAttribute);
    std::vector<std::int32_t> faces;
    for (const auto& chain : chains) {
        for (std::size_t index : chain) {
            const TJEdgeDataS& data = m_junctionData[index];
            for (const auto& [t, v] : data.junctions) {
                if (!isEnd(t)) continue;
                const std::int32_t g = t == 0.0 ? data.edge.from : data.edge.to;
                if (m_mesh->isIsolatedVertex(g) || m_mesh->isIsolatedVertex(v)) continue;
                if (colored) {
                    PointAttributeU cg{}, cv{};
                    if (cloud->getAttribute(g, kColorAttribute, cg, true) == 0 &&
                        cloud->getAttribute(v, kColorAttribute, cv, true) == 0 && !(colorKey(cv) > colorKey(cg)))
                        cloud->setAttribute(g, kColorAttribute, cv, true);
                }
                if (m_mesh->getAdjacentFacesOfVertex(v, faces) < 0) continue;
                for (std::int32_t f : faces) {
                    const PolygonFaceS* record = m_mesh->getPointerOfFace(f);
                    if (!record) continue;
                    const PolygonFaceS face = *record;
                    if (face.isTriangle() && (face[0] == g || face[1] == g || face[2] == g)) {
                        trace.line(eLogLevelInfo,
                                   L"correctTJunction: CAN'T replace face(%d) {%d %d %d}'s vertex(%d) into %d, just "
                                   L"REMOVE.",
                                   f, face[0], face[1], face[2], v, g);
                        m_mesh->deleteFace(f, false, nullptr, true);
                        continue;
                    }
                    if (target->replaceVertexOfFace(f, v, g) != 0) {
                        m_status = -9;
                        return;
                    }
                }
                ++counter;
            }
            if (sink.checkStopRequest()) {
                m_status = 256;
                stopped = true;
                return;
            }
        }
    }
}

void PolyTjunctionCleaner::correct(std::int32_t* counter) {
    // A reused cleaner reports this run, not an earlier failure or stop.
    m_status = 0;
    TraceScope trace("Facetta::PolyTjunctionCleaner::correct", TraceScope::EnterExit);
    if (!m_junctionData.empty())
        trace.enter(L"state= %d, %d TJ vertices.", m_state, static_cast<int>(m_tjVertices.size()));
    if (!(m_state & 1)) {
        m_status = -14;
        return;
    }
    if (!m_mesh || !counter) {
        m_status = -1;
        return;
    }
    *counter = 0;
    bool stopped = false;
    split(*counter, stopped);
    if (m_status != 0 || stopped) return;
    merge(*counter, stopped);
}

std::vector<PolyEdgeS> PolyTjunctionCleaner::getNewEdges() {
    std::vector<PolyEdgeS> result;
    if (!m_mesh) return result;
    using Key = std::pair<std::int32_t, std::int32_t>;
    std::map<Key, std::int32_t> corners;
    std::vector<std::int32_t> faces;
    for (const TJEdgeDataS& data : m_junctionData) {
        const std::int32_t s = data.edge.smaller, l = data.edge.larger;
        const auto known = corners.find(Key(s, l));
        std::int32_t a = -1;
        if (known != corners.end()) {
            a = known->second;
        } else if (m_mesh->getAdjacentFacesOfEdge(data.edge.from, data.edge.to, faces) >= 0 && !faces.empty()) {
            PolygonFaceS face;
            m_mesh->getPolygonFace(faces.front(), face);
            for (int i = 0; i < face.getNumberOfVertex(); ++i)
                if (face[i] != s && face[i] != l) {
                    a = face[i];
                    break;
                }
        }
        if (a < 0) continue;
        std::int32_t firstNoted = -1, lastNoted = -1;
        for (const auto& [t, v] : data.junctions) {
            if (isEnd(t)) continue;
            result.emplace_back(a, v);
            if (firstNoted < 0) firstNoted = v;
            lastNoted = v;
        }
        if (known == corners.end() && firstNoted >= 0) {
            corners.try_emplace(Key(std::min(a, s), std::max(a, s)), firstNoted);
            corners.try_emplace(Key(std::min(a, l), std::max(a, l)), lastNoted);
        }
    }
    return result;
}

} // namespace Facetta
