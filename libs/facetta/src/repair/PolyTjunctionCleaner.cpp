// T-junction cleaner: set-up, results and detection.
#include "repair/PolyTjunctionCleaner.h"

#include "mesh/TraceScope.h"
#include "repair/OnLineSegment.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>

#include <numerix/AABBT.h>
#include <numerix/BVHTreeBuilderT.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <tuple>

namespace Facetta {

using Point3 = Numerix::PointT<double, 3>;
using Box3 = Numerix::AABBT<double, 3>;

PolyTjunctionCleanerI* createTjunctionCleaner() { return new (std::nothrow) PolyTjunctionCleaner(); }

// The handed-out loops belong to whoever read them; the given loops to the caller.
PolyTjunctionCleaner::~PolyTjunctionCleaner() = default;

void PolyTjunctionCleaner::setPolyHedron(PolyHedronI* mesh) {
    m_mesh = mesh;
    m_modelTolerance = mesh ? PolyHedronOperator::getModelTolerance(*mesh) : 0.0;
}

void PolyTjunctionCleaner::setTolerance(double tolerance) { m_tolerance = tolerance; }

void PolyTjunctionCleaner::setLoops(std::vector<PolyLoopI*>& loops) {
    if (!m_givenLoops) m_givenLoops = std::make_unique<std::vector<PolyLoopI*>>();
    *m_givenLoops = loops;
}

std::int32_t PolyTjunctionCleaner::getStatus() { return m_status; }
std::vector<PolyLoopI*>* PolyTjunctionCleaner::getLoops() { return &m_tjLoops; }
std::size_t PolyTjunctionCleaner::getNumberOfLoops() { return m_tjLoops.size(); }
std::vector<std::int32_t>* PolyTjunctionCleaner::getTJVertices() { return &m_tjVertices; }
std::size_t PolyTjunctionCleaner::getNumberOfTJVertices() { return m_tjVertices.size(); }

void PolyTjunctionCleaner::getNumberOfShellsAndLoops(std::int32_t* shells, std::int32_t* loops) {
    if (shells) *shells = m_shellCount;
    if (loops) *loops = m_loopCount;
}

const Point3& PolyTjunctionCleaner::coordinates(std::int32_t vertex) const { return m_coordinates.at(vertex); }

namespace {

const wchar_t* yesNo(bool value) { return value ? L"true" : L"false"; }

// Deletes the shells of a whole-mesh search on every way out.
struct ShellsGuard {
    std::vector<PolyShellI*> shells;
    ~ShellsGuard() {
        for (PolyShellI* s : shells) delete s;
    }
};

// One occurrence of a vertex in a loop's vertex list.
struct Occurrence {
    std::int32_t vertex;
    std::int32_t shell;
    std::int32_t loop;
    std::int32_t position;
};

// A loop edge of the search tree.
struct EdgeRef {
    std::int32_t shell;
    std::int32_t loop;
    std::int32_t index;
};

// A junction found by the search, with the place it takes in the order of a
// one-thread scan: edge shell, vertex shell, edge loop, vertex loop, vertex
// position, edge index.
struct Hit {
    std::int32_t edgeShell, vertexShell, edgeLoop, vertexLoop, position, edgeIndex;
    std::int32_t vertex;
    double t;

    auto key() const { return std::tie(edgeShell, vertexShell, edgeLoop, vertexLoop, position, edgeIndex); }
};

// Vertices are searched in blocks; between blocks the caller's thread asks
// the progress sink for a stop.
constexpr std::size_t kBlock = 4096;

} // namespace

int PolyTjunctionCleaner::collectLoops(const std::vector<std::vector<PolyLoopI*>>& loopsPerShell,
                                       PolyProgressManagerI& sink) {
    m_edges.resize(loopsPerShell.size());
    m_vertices.resize(loopsPerShell.size());
    for (std::size_t i = 0; i < loopsPerShell.size(); ++i) {
        const auto& loops = loopsPerShell[i];
        m_edges[i].resize(loops.size());
        m_vertices[i].resize(loops.size());
        for (std::size_t j = 0; j < loops.size(); ++j) {
            const PolyLoopI* loop = loops[j];
            std::vector<std::int32_t>& ids = m_vertices[i][j];
            const int n = loop ? loop->getNumberOfVertices() : 0;
            ids.resize(static_cast<std::size_t>(std::max(n, 0)));
            for (int k = 0; k < n; ++k)
                if (!loop->getVertexId(k, ids[static_cast<std::size_t>(k)])) return -9;
            std::vector<LoopEdgeS>& edges = m_edges[i][j];
            edges.reserve(ids.size());
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const std::int32_t c = ids[k];
                const std::int32_t next = ids[(k + 1) % ids.size()];
                edges.push_back(LoopEdgeS{std::min(c, next), std::max(c, next), c, next, static_cast<std::int32_t>(i),
                                          static_cast<std::int32_t>(j)});
                if (m_coordinates.find(c) == m_coordinates.end()) {
                    Point3 p;
                    if (m_mesh->getCoordinatesOfPoint(c, p) != 0) return -9;
                    m_coordinates.emplace(c, p);
                }
            }
            if (sink.checkStopRequest()) return 256;
        }
    }
    return 0;
}

// End junction of v at the edge (position index of its loop): false when the
// switches, the neighbour rule or the projection rule drop it; otherwise t may
// become the interior parameter of v's projection.
bool PolyTjunctionCleaner::keepEndJunction(const Switches& switches, bool ownLoop, const LoopEdgeS& edge,
                                           std::int32_t shell, std::int32_t loop, std::int32_t position,
                                           std::int32_t vertex, double& t) const {
    if (switches.excludeEnd) return false;
    const Point3& p = coordinates(vertex);
    if (ownLoop) {
        if (!switches.singular) return false;
        const std::vector<std::int32_t>& ids = m_vertices[static_cast<std::size_t>(shell)][static_cast<std::size_t>(loop)];
        const auto n = static_cast<std::int64_t>(ids.size());
        const std::int64_t c = t == 0.0 ? position : (position + 1) % n;
        auto at = [&](std::int64_t k) { return ids[static_cast<std::size_t>(((c + k) % n + n) % n)]; };
        const std::int32_t before = at(-1), after = at(1);
        if (vertex == before || vertex == after) return false;
        if (vertex == at(-2) && p.distance(coordinates(before)) < m_effectiveTolerance) return false;
        if (vertex == at(2) && p.distance(coordinates(after)) < m_effectiveTolerance) return false;
    }
    const Point3& a = coordinates(edge.from);
    const Point3 d = coordinates(edge.to) - a;
    const double length = d.length();
    const double s = length > 0.0 ? (p - a).dot(d) / length : 0.0;
    const double m = m_modelTolerance;
    if (s <= -m || s >= length + m) return false;
    if ((t == 0.0 && s > m) || (t == 1.0 && s < length - m)) t = s / length;
    return true;
}

// Every boundary vertex against the loop edges whose widened box holds it.
// A vertex is recorded on the edges of the first loop, in the order of a
// one-thread scan of the loop pairs, on which it lies; vertices are searched
// independently of each other, so any number of threads finds the same.
int PolyTjunctionCleaner::search(const Switches& switches, PolyProgressManagerI& sink, JunctionMap& junctions,
                                 std::unordered_set<std::int32_t>& found) const {
    std::vector<EdgeRef> refs;
    std::vector<Box3> boxes;
    std::vector<Point3> centres;
    std::vector<Occurrence> occurrences;
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        for (std::size_t j = 0; j < m_edges[i].size(); ++j) {
            const auto& edges = m_edges[i][j];
            for (std::size_t k = 0; k < edges.size(); ++k) {
                Box3 box = Box3::emptyBox();
                box.add(coordinates(edges[k].from));
                box.add(coordinates(edges[k].to));
                box.offset(m_effectiveTolerance);
                refs.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), static_cast<std::int32_t>(k)});
                boxes.push_back(box);
                centres.push_back(box.getCenter());
                occurrences.push_back({m_vertices[i][j][k], static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                                       static_cast<std::int32_t>(k)});
            }
        }
        if (sink.checkStopRequest()) return 256;
    }
    if (refs.empty()) return 0;

    using Builder = Numerix::BVHTreeBuilderT<double, 3>;
    Builder::Options options;
    options.leafSize = 8;
    options.depthLimit = 64;
    options.tactics = Numerix::eSahMean;
    std::vector<Builder::Node> nodes;
    std::vector<std::int32_t> items(refs.size());
    for (std::size_t k = 0; k < items.size(); ++k) items[k] = static_cast<std::int32_t>(k);
    Builder(boxes, centres, options).build(nodes, std::move(items));

    // Occurrences of one vertex side by side, each vertex's in scan order.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const Occurrence& x, const Occurrence& y) { return x.vertex < y.vertex; });
    std::vector<std::size_t> groupStart;
    for (std::size_t k = 0; k < occurrences.size(); ++k)
        if (k == 0 || occurrences[k].vertex != occurrences[k - 1].vertex) groupStart.push_back(k);
    groupStart.push_back(occurrences.size());
    const std::size_t groups = groupStart.size() - 1;

    struct Candidate {
        std::int32_t item;
        double t;
    };
    auto searchVertex = [&](std::size_t g, std::vector<Hit>& hits) {
        const std::size_t begin = groupStart[g], end = groupStart[g + 1];
        const std::int32_t v = occurrences[begin].vertex;
        const Point3& p = coordinates(v);
        std::vector<Candidate> candidates;
        std::vector<std::int32_t> stack{0};
        while (!stack.empty()) {
            const Builder::Node& node = nodes[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            if (!node.box.contains(p)) continue;
            if (!node.isLeaf()) {
                stack.push_back(node.second);
                stack.push_back(node.first);
                continue;
            }
            for (std::int32_t item : node.items) {
                const EdgeRef& r = refs[static_cast<std::size_t>(item)];
                const LoopEdgeS& e =
                    m_edges[static_cast<std::size_t>(r.shell)][static_cast<std::size_t>(r.loop)][static_cast<std::size_t>(r.index)];
                if (v == e.smaller || v == e.larger) continue;
                if (!boxes[static_cast<std::size_t>(item)].contains(p)) continue;
                double t = 0.0;
                if (!repair::onLineSegment(p.data(), coordinates(e.from).data(), coordinates(e.to).data(),
                                           m_effectiveTolerance, &t, nullptr))
                    continue;
                candidates.push_back({item, t});
            }
        }
        if (candidates.empty()) return;
        // Edge order of the scan: shell, loop, index, as the items were made.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& x, const Candidate& y) { return x.item < y.item; });
        auto refOf = [&](const Candidate& c) -> const EdgeRef& { return refs[static_cast<std::size_t>(c.item)]; };
        std::vector<Hit> attempt;
        // Edge shells ascending, then vertex shells, then edge loops, then the
        // vertex's occurrences.
        for (std::size_t js = 0; js < candidates.size();) {
            const std::int32_t shellJ = refOf(candidates[js]).shell;
            std::size_t je = js;
            while (je < candidates.size() && refOf(candidates[je]).shell == shellJ) ++je;
            for (std::size_t ks = begin; ks < end;) {
                const std::int32_t shellK = occurrences[ks].shell;
                std::size_t ke = ks;
                while (ke < end && occurrences[ke].shell == shellK) ++ke;
                for (std::size_t ls = js; ls < je;) {
                    const std::int32_t loopJ = refOf(candidates[ls]).loop;
                    std::size_t le = ls;
                    while (le < je && refOf(candidates[le]).loop == loopJ) ++le;
                    for (std::size_t o = ks; o < ke; ++o) {
                        const Occurrence& occ = occurrences[o];
                        const bool ownLoop = occ.shell == shellJ && occ.loop == loopJ;
                        if (ownLoop && !switches.sameLoop) continue;
                        attempt.clear();
                        for (std::size_t c = ls; c < le; ++c) {
                            const EdgeRef& r = refOf(candidates[c]);
                            const LoopEdgeS& e = m_edges[static_cast<std::size_t>(r.shell)]
                                                        [static_cast<std::size_t>(r.loop)][static_cast<std::size_t>(r.index)];
                            double t = candidates[c].t;
                            if ((t == 0.0 || t == 1.0) &&
                                !keepEndJunction(switches, ownLoop, e, r.shell, r.loop, r.index, v, t))
                                continue;
                            attempt.push_back(Hit{shellJ, occ.shell, loopJ, occ.loop, occ.position, r.index, v, t});
                        }
                        if (!attempt.empty()) {
                            hits.insert(hits.end(), attempt.begin(), attempt.end());
                            return;
                        }
                    }
                    ls = le;
                }
                ks = ke;
            }
            js = je;
        }
    };

    std::vector<Hit> all;
    for (std::size_t blockBegin = 0; blockBegin < groups; blockBegin += kBlock) {
        const std::size_t blockEnd = std::min(groups, blockBegin + kBlock);
        std::vector<std::vector<Hit>> perVertex(blockEnd - blockBegin);
#pragma omp parallel for schedule(dynamic, 16)
        for (std::int64_t g = static_cast<std::int64_t>(blockBegin); g < static_cast<std::int64_t>(blockEnd); ++g)
            searchVertex(static_cast<std::size_t>(g), perVertex[static_cast<std::size_t>(g) - blockBegin]);
        for (auto& h : perVertex) all.insert(all.end(), h.begin(), h.end());
        if (sink.checkStopRequest()) return 256;
    }

    // Recorded in the order of a one-thread scan, so that equal parameters
    // and the edge kept for each key come out the same.
    std::sort(all.begin(), all.end(), [](const Hit& x, const Hit& y) { return x.key() < y.key(); });
    for (const Hit& h : all) {
        const LoopEdgeS& e = m_edges[static_cast<std::size_t>(h.edgeShell)][static_cast<std::size_t>(h.edgeLoop)]
                                    [static_cast<std::size_t>(h.edgeIndex)];
        found.insert(h.vertex);
        auto [it, created] = junctions.try_emplace(EdgeKey(e.smaller, e.larger));
        if (created) it->second.edge = e;
        it->second.junctions.emplace(h.t, h.vertex);
    }
    return 0;
}

bool PolyTjunctionCleaner::checkTJ(std::int32_t vertex, const JunctionMap& junctions,
                                   const std::unordered_set<std::int32_t>& found) const {
    bool result = false;
    const auto listed = m_endIndex.find(vertex);
    if (listed != m_endIndex.end()) {
        for (const EdgeKey& key : listed->second) {
            const auto entry = junctions.find(key);
            if (entry == junctions.end()) continue;
            const std::int32_t other = key.first == vertex ? key.second : key.first;
            if (found.count(other)) {
                result = true;
                break;
            }
            for (const auto& [t, v] : entry->second.junctions)
                if (t != 0.0 && t != 1.0) {
                    result = true;
                    break;
                }
            if (result) break;
        }
    }
    TraceScope trace("Facetta::PolyTjunctionCleaner::checkTJ", TraceScope::EnterExit);
    trace.line(eLogLevelDetail1, L"PolyTjunctionCleaner::checkTJ( %d ) = %s.", vertex, yesNo(result));
    return result;
}

// Drops end junctions that nothing else supports: a vertex at an edge end is
// kept only when both it and that end take part in some other junction.
int PolyTjunctionCleaner::validate(JunctionMap& junctions, std::unordered_set<std::int32_t>& found) {
    int count = 0;
    double mean = 0.0, maximum = 0.0, minimum = 0.0;
    const int status = m_mesh->getLengthOfEdges(count, mean, maximum, minimum);
    if (status < 0) {
        logAlways(eLogLevelError, L"PolyTjunctionCleaner::detect: ERROR at PolyHedron::getLengthOfEdges. status= %d",
                  status);
        return -9;
    }
    if (!(0.5 * mean > m_effectiveTolerance)) return 0;
    TraceScope trace("Facetta::PolyTjunctionCleaner::detect", TraceScope::EnterExit);
    m_endIndex.clear();
    for (const auto& [key, data] : junctions) {
        m_endIndex[key.first].push_back(key);
        m_endIndex[key.second].push_back(key);
    }
    for (auto& [key, data] : junctions) {
        for (auto it = data.junctions.begin(); it != data.junctions.end();) {
            const double t = it->first;
            const std::int32_t v = it->second;
            bool keep = true;
            if (t == 0.0) keep = checkTJ(key.first, junctions, found) && checkTJ(v, junctions, found);
            else if (t == 1.0) keep = checkTJ(key.second, junctions, found) && checkTJ(v, junctions, found);
            if (keep) {
                ++it;
                continue;
            }
            trace.line(eLogLevelDetail2, L"TJ vertex %d is ignored.", v);
            found.erase(v);
            it = data.junctions.erase(it);
        }
    }
    for (auto it = junctions.begin(); it != junctions.end();) {
        if (it->second.junctions.empty()) it = junctions.erase(it);
        else ++it;
    }
    m_endIndex.clear();
    return 0;
}

void PolyTjunctionCleaner::detect(bool DetectOnSameLoop, bool ExcludeEndPoint, bool DetectSingularVertices) {
    // A reused cleaner reports this run, not an earlier failure or stop.
    m_status = 0;
    if (!m_mesh) {
        m_status = -1;
        return;
    }
    TraceScope trace("Facetta::PolyTjunctionCleaner::detect", TraceScope::EnterExit);
    trace.enter(L"tol= %g, DetectOnSameLoop= %s, ExcludeEndPoint= %s, DetectSingularVertices= %s.", m_tolerance,
                yesNo(DetectOnSameLoop), yesNo(ExcludeEndPoint), yesNo(DetectSingularVertices));
    PolyProgressManagerI& sink = *getPolyProgressManager();
    const double floor = m_modelTolerance * 0.0078125;
    m_effectiveTolerance = m_tolerance > floor ? m_tolerance : floor;

    m_edges.clear();
    m_vertices.clear();
    m_coordinates.clear();
    m_endIndex.clear();

    ShellsGuard guard;
    std::vector<std::vector<PolyLoopI*>> loopsPerShell;
    if (!m_givenLoops) {
        if (m_mesh->getShells(guard.shells) != 0) {
            m_status = -9;
            return;
        }
        m_shellCount = static_cast<std::int32_t>(guard.shells.size());
        m_loopCount = 0;
        for (PolyShellI* shell : guard.shells) {
            std::vector<PolyLoopI*> loops;
            if (shell->getOutLoops(loops) != 0) {
                m_status = -9;
                return;
            }
            m_loopCount += static_cast<std::int32_t>(loops.size());
            loopsPerShell.push_back(std::move(loops));
        }
    } else {
        loopsPerShell.push_back(*m_givenLoops);
    }

    const Switches switches{DetectOnSameLoop, ExcludeEndPoint, DetectSingularVertices};
    JunctionMap junctions;
    std::unordered_set<std::int32_t> found;
    int status = collectLoops(loopsPerShell, sink);
    if (status == 0) status = search(switches, sink, junctions, found);
    if (status == 0 && !DetectSingularVertices) status = validate(junctions, found);
    if (status != 0) {
        m_status = status;
        return;
    }

    // Loops to hand out: one copy per boundary loop that carries a junction edge.
    std::set<std::pair<std::int32_t, std::int32_t>> carrying;
    for (const auto& [key, data] : junctions) carrying.emplace(data.edge.shell, data.edge.loop);
    std::vector<PolyLoopI*> loops;
    for (const auto& [shell, loop] : carrying) {
        PolyLoopI* copy = PolyLineFactory::createPolyLoop(
            m_mesh, m_vertices[static_cast<std::size_t>(shell)][static_cast<std::size_t>(loop)]);
        if (!copy) {
            for (PolyLoopI* made : loops) delete made;
            m_status = -10;
            return;
        }
        loops.push_back(copy);
    }
    m_tjLoops = std::move(loops);
    m_tjVertices.assign(found.begin(), found.end());
    std::sort(m_tjVertices.begin(), m_tjVertices.end());
    m_junctionData.clear();
    m_junctionData.reserve(junctions.size());
    for (auto& [key, data] : junctions) m_junctionData.push_back(std::move(data));
    if (!m_junctionData.empty())
        trace.exit(L"tol= %g. %d TJ vertices found.", m_tolerance, static_cast<int>(m_tjVertices.size()));
    m_state |= 1;
}

} // namespace Facetta
