// T-junction cleaner: set-up, results and detection.
#include "repair/PolyTjunctionCleaner.h"

#include "mesh/TraceScope.h"
#include <numerix/MathematicalOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>

#include <numerix/AABBT.h>

#include <omp.h>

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

// A loop edge of the search tree, with its end points.
struct EdgeRef {
    std::int32_t shell;
    std::int32_t loop;
    std::int32_t index;
    const Point3* from;
    const Point3* to;
};

// An edge on which a vertex lies, with the vertex's parameter.
struct Candidate {
    std::int32_t item;
    double t;
};

// Box tree over the widened edge boxes: a node is split at the median centre
// along the widest axis of its centres until it holds few edges.
class EdgeBoxTree {
public:
    void build(const std::vector<Box3>& boxes) {
        m_boxes = &boxes;
        m_centres.resize(boxes.size());
        for (std::size_t k = 0; k < boxes.size(); ++k) m_centres[k] = boxes[k].getCenter();
        m_items.resize(boxes.size());
        for (std::size_t k = 0; k < m_items.size(); ++k) m_items[k] = static_cast<std::int32_t>(k);
        m_nodes.clear();
        m_nodes.reserve(2 * boxes.size() / kLeaf + 2);
        buildNode(0, m_items.size());
    }

    // Calls f(item) for every edge whose node boxes hold p.
    template <class F>
    void visit(const Point3& p, std::vector<std::int32_t>& stack, F&& f) const {
        stack.assign(1, 0);
        while (!stack.empty()) {
            const Node& node = m_nodes[static_cast<std::size_t>(stack.back())];
            stack.pop_back();
            if (!node.box.contains(p)) continue;
            if (node.left < 0) {
                for (std::size_t k = node.begin; k < node.end; ++k) f(m_items[k]);
                continue;
            }
            stack.push_back(node.right);
            stack.push_back(node.left);
        }
    }

private:
    static constexpr std::size_t kLeaf = 8;
    struct Node {
        Box3 box;
        std::size_t begin, end;
        std::int32_t left = -1, right = -1;
    };

    std::int32_t buildNode(std::size_t begin, std::size_t end) {
        const auto index = static_cast<std::int32_t>(m_nodes.size());
        Box3 box = Box3::emptyBox(), centres = Box3::emptyBox();
        for (std::size_t k = begin; k < end; ++k) {
            box.add((*m_boxes)[static_cast<std::size_t>(m_items[k])]);
            centres.add(m_centres[static_cast<std::size_t>(m_items[k])]);
        }
        m_nodes.push_back(Node{box, begin, end});
        if (end - begin <= kLeaf) return index;
        const Point3 extent = centres.getExtent();
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (extent[a] > extent[axis]) axis = a;
        const std::size_t middle = begin + (end - begin) / 2;
        std::nth_element(m_items.begin() + static_cast<std::ptrdiff_t>(begin),
                         m_items.begin() + static_cast<std::ptrdiff_t>(middle),
                         m_items.begin() + static_cast<std::ptrdiff_t>(end), [&](std::int32_t x, std::int32_t y) {
                             return m_centres[static_cast<std::size_t>(x)][axis] <
                                    m_centres[static_cast<std::size_t>(y)][axis];
                         });
        const std::int32_t left = buildNode(begin, middle);
        const std::int32_t right = buildNode(middle, end);
        m_nodes[static_cast<std::size_t>(index)].left = left;
        m_nodes[static_cast<std::size_t>(index)].right = right;
        return index;
    }

    const std::vector<Box3>* m_boxes = nullptr;
    std::vector<Point3> m_centres;
    std::vector<std::int32_t> m_items;
    std::vector<Node> m_nodes;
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

// Work buffers of one search thread.
struct SearchScratch {
    std::vector<Candidate> candidates;
    std::vector<std::int32_t> stack;
    std::vector<Hit> attempt;
};

// Vertices are searched in blocks; between blocks the caller's thread asks
// the progress sink for a stop.
constexpr std::size_t kBlock = 16384;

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
    std::vector<Occurrence> occurrences;
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        for (std::size_t j = 0; j < m_edges[i].size(); ++j) {
            const auto& edges = m_edges[i][j];
            for (std::size_t k = 0; k < edges.size(); ++k) {
                const Point3* a = &coordinates(edges[k].from);
                const Point3* b = &coordinates(edges[k].to);
                Box3 box = Box3::emptyBox();
                box.add(*a);
                box.add(*b);
                box.offset(m_effectiveTolerance);
                refs.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), static_cast<std::int32_t>(k),
                                a, b});
                boxes.push_back(box);
                occurrences.push_back({m_vertices[i][j][k], static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                                       static_cast<std::int32_t>(k)});
            }
        }
        if (sink.checkStopRequest()) return 256;
    }
    if (refs.empty()) return 0;
    EdgeBoxTree tree;
    tree.build(boxes);

    // Occurrences of one vertex side by side, each vertex's in scan order.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const Occurrence& x, const Occurrence& y) { return x.vertex < y.vertex; });
    std::vector<std::size_t> groupStart;
    for (std::size_t k = 0; k < occurrences.size(); ++k)
        if (k == 0 || occurrences[k].vertex != occurrences[k - 1].vertex) groupStart.push_back(k);
    groupStart.push_back(occurrences.size());
    const std::size_t groups = groupStart.size() - 1;

    auto searchVertex = [&](std::size_t g, SearchScratch& scratch, std::vector<Hit>& hits) {
        const std::size_t begin = groupStart[g], end = groupStart[g + 1];
        const std::int32_t v = occurrences[begin].vertex;
        const Point3& p = coordinates(v);
        auto& candidates = scratch.candidates;
        candidates.clear();
        tree.visit(p, scratch.stack, [&](std::int32_t item) {
            const EdgeRef& r = refs[static_cast<std::size_t>(item)];
            const LoopEdgeS& e =
                m_edges[static_cast<std::size_t>(r.shell)][static_cast<std::size_t>(r.loop)][static_cast<std::size_t>(r.index)];
            if (v == e.smaller || v == e.larger) return;
            if (!boxes[static_cast<std::size_t>(item)].contains(p)) return;
            double t = 0.0;
            if (Numerix::MathematicalOperator::onLineSegment(p.data(), r.from->data(), r.to->data(), m_effectiveTolerance, &t, nullptr))
                candidates.push_back({item, t});
        });
        if (candidates.empty()) return;
        // Edge order of the scan: shell, loop, index, as the items were made.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& x, const Candidate& y) { return x.item < y.item; });
        auto refOf = [&](const Candidate& c) -> const EdgeRef& { return refs[static_cast<std::size_t>(c.item)]; };
        auto& attempt = scratch.attempt;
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
        std::vector<std::vector<Hit>> perThread(static_cast<std::size_t>(std::max(1, omp_get_max_threads())));
#pragma omp parallel
        {
            SearchScratch scratch;
            std::vector<Hit>& hits = perThread[static_cast<std::size_t>(omp_get_thread_num()) % perThread.size()];
#pragma omp for schedule(dynamic, 64)
            for (std::int64_t g = static_cast<std::int64_t>(blockBegin); g < static_cast<std::int64_t>(blockEnd); ++g)
                searchVertex(static_cast<std::size_t>(g), scratch, hits);
        }
        for (auto& h : perThread) all.insert(all.end(), h.begin(), h.end());
        if (sink.checkStopRequest()) return 256;
    }

    // Recorded in the order of a one-thread scan, so that equal parameters
    // and the edge kept for each key come out the same.
    std::sort(all.begin(), all.end(), [](const Hit& x, const Hit& y) { return x.key() < y.key(); });
    std::unordered_map<std::int64_t, TJEdgeDataS> entries;
    entries.reserve(all.size());
    for (const Hit& h : all) {
        const LoopEdgeS& e = m_edges[static_cast<std::size_t>(h.edgeShell)][static_cast<std::size_t>(h.edgeLoop)]
                                    [static_cast<std::size_t>(h.edgeIndex)];
        found.insert(h.vertex);
        const std::int64_t key = (static_cast<std::int64_t>(e.smaller) << 32) | static_cast<std::uint32_t>(e.larger);
        auto [it, created] = entries.try_emplace(key);
        if (created) it->second.edge = e;
        it->second.junctions.emplace_hint(it->second.junctions.end(), h.t, h.vertex);
    }
    for (auto& [key, data] : entries)
        junctions.emplace_hint(junctions.end(), EdgeKey(data.edge.smaller, data.edge.larger), std::move(data));
    return 0;
}

bool PolyTjunctionCleaner::checkTJ(std::int32_t vertex, const std::unordered_set<std::int32_t>& found,
                                   bool trace) const {
    bool result = false;
    const auto listed = m_endIndex.find(vertex);
    if (listed != m_endIndex.end())
        for (const auto& [other, interior] : listed->second)
            if (interior || found.count(other)) {
                result = true;
                break;
            }
    if (trace)
        GetLogger(nullptr).printLine(eLogLevelDetail1, L"PolyTjunctionCleaner::checkTJ( %d ) = %s.", vertex,
                                     yesNo(result));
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
    const bool traceCheck = GetLogger(nullptr).isEnabled("Facetta::PolyTjunctionCleaner::checkTJ");
    m_endIndex.clear();
    // Validation removes end junctions only, so whether an edge holds an
    // interior junction does not change while it runs.
    m_endIndex.reserve(2 * junctions.size());
    for (const auto& [key, data] : junctions) {
        const bool interior = std::any_of(data.junctions.begin(), data.junctions.end(),
                                          [](const auto& j) { return j.first != 0.0 && j.first != 1.0; });
        m_endIndex[key.first].emplace_back(key.second, interior);
        m_endIndex[key.second].emplace_back(key.first, interior);
    }
    for (auto& [key, data] : junctions) {
        for (auto it = data.junctions.begin(); it != data.junctions.end();) {
            const double t = it->first;
            const std::int32_t v = it->second;
            bool keep = true;
            if (t == 0.0)
                keep = checkTJ(key.first, found, traceCheck) && checkTJ(v, found, traceCheck);
            else if (t == 1.0)
                keep = checkTJ(key.second, found, traceCheck) && checkTJ(v, found, traceCheck);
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
