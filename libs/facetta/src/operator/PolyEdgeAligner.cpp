#include <facetta/PolyEdgeAligner.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

namespace Facetta {

namespace {

constexpr double kEps = 2.220446049250313e-16;
constexpr double kTwoPi = 6.283185307179586;

void normalizeIfLong(double* v) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len >= kEps)
        for (int i = 0; i < 3; ++i) v[i] /= len;
}

} // namespace

void PolyEdgeAligner::connectEdges(const std::vector<PolyEdgeS>& edges, std::vector<std::vector<std::int32_t>>& chains) {
    chains.clear();
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyEdgeAligner::connectEdges");
    if (trace)
        logger.printLine(4, L"enter PolyEdgeAligner::connectEdges. %d edges to connect.", static_cast<int>(edges.size()));

    // Distinct edges in first-seen order; the order decides which edge starts
    // each chain, so it is kept deterministic.
    std::vector<PolyEdgeS> distinct;
    std::unordered_map<PolyEdgeS, std::size_t, PolyEdgeHash> indexOf;
    distinct.reserve(edges.size());
    indexOf.reserve(edges.size());
    for (const PolyEdgeS& e : edges) {
        const PolyEdgeS key(e.mVtxIdA[0], e.mVtxIdA[1]);
        if (indexOf.emplace(key, distinct.size()).second) distinct.push_back(key);
    }
    std::unordered_map<std::int32_t, std::vector<std::size_t>> incident;
    incident.reserve(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        incident[distinct[i].mVtxIdA[0]].push_back(i);
        if (distinct[i].mVtxIdA[1] != distinct[i].mVtxIdA[0]) incident[distinct[i].mVtxIdA[1]].push_back(i);
    }
    std::vector<char> used(distinct.size(), 0);

    // From vertex v, reached over edge `via`, the next unused edge when v has
    // exactly two; -1 otherwise.
    auto next = [&](std::int32_t v, std::size_t via) -> std::ptrdiff_t {
        const auto& list = incident[v];
        if (list.size() != 2) return -1;
        const std::size_t other = list[0] == via ? list[1] : list[0];
        if (used[other]) return -1;
        return static_cast<std::ptrdiff_t>(other);
    };
    auto otherEnd = [&](std::size_t edge, std::int32_t v) {
        const PolyEdgeS& e = distinct[edge];
        return e.mVtxIdA[0] == v ? e.mVtxIdA[1] : e.mVtxIdA[0];
    };

    for (std::size_t start = 0; start < distinct.size(); ++start) {
        if (used[start]) continue;
        used[start] = 1;
        const std::int32_t front = distinct[start].mVtxIdA[0];
        const std::int32_t back = distinct[start].mVtxIdA[1];
        std::deque<std::int32_t> chain{front, back};
        bool closed = front == back;
        if (!closed) {
            std::size_t via = start;
            std::int32_t v = back;
            for (std::ptrdiff_t e = next(v, via); e >= 0; e = next(v, via)) {
                via = static_cast<std::size_t>(e);
                used[via] = 1;
                v = otherEnd(via, v);
                chain.push_back(v);
                if (v == front) {
                    closed = true;
                    break;
                }
            }
        }
        if (!closed) {
            std::size_t via = start;
            std::int32_t v = front;
            for (std::ptrdiff_t e = next(v, via); e >= 0; e = next(v, via)) {
                via = static_cast<std::size_t>(e);
                used[via] = 1;
                v = otherEnd(via, v);
                chain.push_front(v);
                if (v == chain.back()) break;
            }
        }
        chains.emplace_back(chain.begin(), chain.end());
    }

    if (trace) {
        logger.printLine(4, L"exit PolyEdgeAligner::connectEdges. split into %d boundaries.",
                         static_cast<int>(chains.size()));
        if (logger.getLogLevel() <= 2)
            for (std::size_t i = 0; i < chains.size(); ++i) {
                std::wstring text = L" o_boundaries[" + std::to_wstring(i) + L"] = (";
                for (std::size_t k = 0; k < chains[i].size(); ++k)
                    text += (k ? L" " : L"") + std::to_wstring(chains[i][k]);
                text += L")";
                logger.printLine(2, L"%s", text.c_str());
            }
    }
}

int PolyEdgeAligner::connectBoundaries(const PolyHedronI& mesh, CandidateTable& candidates,
                                        std::vector<PolyLoopI*>& loops, int* openBoundaryCount,
                                        std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) {
    loops.clear();
    if (openBoundaryCount) *openBoundaryCount = 0;
    if (openBoundaries) openBoundaries->clear();

    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyEdgeAligner::connectBoundaries");
    if (trace)
        logger.printLine(4, L"enter PolyEdgeAligner::connectBoundaries. %d candidates, PriorSameFace= %s",
                         static_cast<int>(candidates.size()), PriorSameFace ? L"true" : L"false");

    // Loops and polylines refer to the mesh without changing it.
    auto* meshRef = const_cast<PolyHedronI*>(&mesh);
    const double tolerance[2] = {0.001, 0.0002617993877991494};
    int openCount = 0;
    int status = 0;

    auto makeLoop = [&](std::vector<const edgef*>::const_iterator first, std::vector<const edgef*>::const_iterator last) {
        std::vector<std::int32_t> ids;
        ids.reserve(static_cast<std::size_t>(last - first));
        for (auto it = first; it != last; ++it) ids.push_back((*it)->from);
        if (PolyLoopI* loop = PolyLineFactory::createPolyLoop(meshRef, ids)) loops.push_back(loop);
        else status = -10;
    };

    std::vector<const edgef*> chain;
    while (!candidates.empty()) {
        auto head = candidates.begin();
        chain.assign(1, head->second);
        candidates.erase(head);
        const std::int32_t start = chain.front()->from;
        std::int32_t e = chain.front()->to;
        for (;;) {
            auto range = candidates.equal_range(e);
            if (range.first == range.second) {
                // Open boundary: no half-edge leaves the current vertex.
                ++openCount;
                if (openBoundaries) {
                    std::vector<std::int32_t> ids;
                    ids.reserve(chain.size() + 1);
                    ids.push_back(chain.front()->from);
                    for (const edgef* h : chain) ids.push_back(h->to);
                    if (trace && logger.getLogLevel() <= 2) {
                        std::wstring text;
                        for (std::int32_t v : ids) text += (text.empty() ? L"" : L" ") + std::to_wstring(v);
                        logger.printLine(2, L"Open Boundary v%d-v%d, %d vertices FOUND. (%s)", ids.front(), ids.back(),
                                         static_cast<int>(ids.size()), text.c_str());
                    }
                    if (PolyLineI* line = PolyLineFactory::createPointCloudReferencePolyLine(
                            tolerance, const_cast<PointCloudI*>(mesh.getPointCloudI()), ids))
                        openBoundaries->push_back(line);
                    else
                        status = -10;
                }
                break;
            }
            const edgef* last = chain.back();
            auto chosen = range.first;
            if (std::next(range.first) != range.second) {
                if (trace) {
                    logger.printLine(3, L"Open vertex %d has %d connections, lastEdge %d->%d adjf %d", e,
                                     static_cast<int>(std::distance(range.first, range.second)), last->from, last->to,
                                     last->face);
                    for (auto it = range.first; it != range.second; ++it)
                        logger.printLine(1, L"\tcandidate v%d adjf %d", it->second->to, it->second->face);
                }
                if (PriorSameFace) {
                    for (auto it = range.first; it != range.second; ++it)
                        if (it->second->face == last->face) {
                            chosen = it;
                            break;
                        }
                    if (trace)
                        logger.printLine(3, L"\tedge %d - %d selected, adjf= %d", chosen->second->from,
                                         chosen->second->to, chosen->second->face);
                } else {
                    // Smallest turn from the way back along the arriving edge,
                    // about the arriving face's normal.
                    const double* p = mesh.getPointerOfPoint(e);
                    const double* q = mesh.getPointerOfPoint(last->from);
                    double d0[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                    normalizeIfLong(d0);
                    Numerix::PointT<double, 3> normal;
                    mesh.getNormalOfFace(last->face, normal, nullptr);
                    std::map<double, CandidateTable::iterator> byAngle;
                    for (auto it = range.first; it != range.second; ++it) {
                        if (it->second->face == last->face) continue;
                        const double* r = mesh.getPointerOfPoint(it->second->to);
                        double d1[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                        normalizeIfLong(d1);
                        const double x = std::clamp(d0[0] * d1[0] + d0[1] * d1[1] + d0[2] * d1[2], -1.0, 1.0);
                        const double cx = d0[1] * d1[2] - d0[2] * d1[1];
                        const double cy = d0[2] * d1[0] - d0[0] * d1[2];
                        const double cz = d0[0] * d1[1] - d0[1] * d1[0];
                        const double side = cx * normal[0] + cy * normal[1] + cz * normal[2];
                        const double angle = side >= 0.0 ? std::acos(x) : kTwoPi - std::acos(x);
                        byAngle.emplace(angle, it);
                    }
                    if (!byAngle.empty()) chosen = byAngle.begin()->second;
                    if (trace)
                        for (const auto& [angle, it] : byAngle)
                            logger.printLine(it == chosen ? 3 : 1, L"\tang %g edge %d - %d, adjf= %d", angle,
                                             it->second->from, it->second->to, it->second->face);
                }
            }
            chain.push_back(chosen->second);
            candidates.erase(chosen);
            e = chain.back()->to;
            if (e == start) {
                makeLoop(chain.cbegin(), chain.cend());
                break;
            }
            if (PriorSameFace) {
                auto revisit = std::find_if(chain.cbegin(), chain.cend() - 1, [&](const edgef* h) { return h->to == e; });
                if (revisit != chain.cend() - 1) {
                    makeLoop(revisit + 1, chain.cend());
                    for (auto it = chain.cbegin(); it != revisit + 1; ++it) candidates.emplace((*it)->from, *it);
                    break;
                }
            }
        }
    }
    if (openBoundaryCount) *openBoundaryCount = openCount;
    if (trace) {
        if (openBoundaryCount)
            logger.printLine(4, L"exit PolyEdgeAligner::connectBoundaries. %d loop(s) & %d open boundary found.",
                             static_cast<int>(loops.size()), openCount);
        else
            logger.printLine(4, L"exit PolyEdgeAligner::connectBoundaries. %d loop(s) found.",
                             static_cast<int>(loops.size()));
    }
    return status;
}

} // namespace Facetta
