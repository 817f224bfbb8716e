// Merging of intersection end points before faces are divided: the segment
// form (snap to vertices, cluster along interior edges, group the rest) and
// the point-list form (weld by a radius).

#include <facetta/PolyFaceDivider.h>

#include <facetta/BVHEdgeI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPipeTracerI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>
#include <facetta/VolumeResultS.h>

#include "divider/EndPointTree.h"
#include "mesh/TraceScope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <list>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr const char* kMergeName = "Facetta::PolyFaceDivider::mergePoints";
constexpr int kNoDepthLimit = 2147483647;

// A usable search radius: negative or NaN radii search nothing.
double searchRadius(double radius) { return radius >= 0.0 && std::isfinite(radius) ? radius : 0.0; }

// Exact (x, y, z) order; -0.0 and 0.0 are the same point, as for the map.
struct LexicographicLess {
    bool operator()(const Point3& a, const Point3& b) const {
        if (a[0] != b[0]) return a[0] < b[0];
        if (a[1] != b[1]) return a[1] < b[1];
        return a[2] < b[2];
    }
};

// An end point near an edge: its number and its distance from the edge's E0.
struct Candidate {
    int endPoint;
    double distance;
};
using Cluster = std::vector<Candidate>;

// Splits candidates sorted by distance into clusters no longer than e: a
// longer cluster is cut before the first candidate beyond the middle of its
// span, and the front part is examined next.
std::vector<Cluster> splitIntoClusters(Cluster all, double e) {
    std::list<Cluster> clusters;
    clusters.push_back(std::move(all));
    auto it = clusters.begin();
    while (it != clusters.end()) {
        const double first = it->front().distance, last = it->back().distance;
        if (last - first <= e || it->size() < 2) {
            ++it;
            continue;
        }
        const double middle = (first + last) / 2.0;
        auto cut = std::find_if(it->begin(), it->end(), [middle](const Candidate& c) { return c.distance > middle; });
        // Neighbouring doubles can round the middle up to the last distance.
        if (cut == it->end()) cut = std::prev(it->end());
        if (cut == it->begin()) cut = std::next(it->begin());
        Cluster front(it->begin(), cut);
        it->erase(it->begin(), cut);
        it = clusters.insert(it, std::move(front));
    }
    return {std::make_move_iterator(clusters.begin()), std::make_move_iterator(clusters.end())};
}

// Distance of p from the line through a and b.
double distanceFromLine(const Point3& p, const Point3& a, const Point3& b) {
    const Point3 direction = b - a;
    const double length = direction.length();
    if (!(length > 1e-14)) return p.distance(a);
    return (p - a).cross(direction).length() / length;
}

bool isDegenerate(const Intersect& record) {
    return record.start[0] == record.end[0] && record.start[1] == record.end[1] && record.start[2] == record.end[2];
}

std::wstring format(const wchar_t* pattern, double x, double y, double z) {
    wchar_t buffer[128];
    std::swprintf(buffer, 128, pattern, x, y, z);
    return buffer;
}

std::wstring format(const wchar_t* pattern, int a) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, pattern, a);
    return buffer;
}

// The groups of the grouping step, one line per group.
void traceGroups(const TraceScope& trace, const std::vector<int>& seeds,
                 const std::vector<std::vector<Point3>>& members) {
    if (!trace.on() || trace.logger().getLogLevel() > eLogLevelDetail2) return;
    for (std::size_t g = 0; g < seeds.size(); ++g) {
        std::wstring text = format(L"nearPmap %d", static_cast<int>(g));
        text += format(L" [%d]=", seeds[g]);
        for (const Point3& p : members[g]) text += format(L" (%.8g %.8g %.8g)", p[0], p[1], p[2]);
        trace.line(eLogLevelDetail2, L"%s", text.c_str());
    }
}

// Trace-only account of the clusters of one edge.
void traceClusters(const TraceScope& trace, const std::vector<Intersect>& records, const std::vector<Point3>& ends,
                   const PolyEdgeS& edge, const std::vector<std::int32_t>& faces, const Point3& e0, const Point3& e1,
                   const std::vector<Cluster>& clusters, int firstIndex, const std::vector<Point3>& merged,
                   BVHEdgeI* edgeTree, const std::vector<PolyEdgeS>& edges, BVHSphereTracerI* sphere,
                   std::vector<VolumeResultS>& hits) {
    if (!trace.on()) return;
    const int level = trace.logger().getLogLevel();
    int xp = 0;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const int index = firstIndex + static_cast<int>(c);
        std::vector<double> lineDistances;
        for (const Candidate& cand : clusters[c]) {
            const Point3& p = ends[static_cast<std::size_t>(cand.endPoint)];
            lineDistances.push_back(distanceFromLine(p, e0, e1));
            hits.clear();
            sphere->setCenter(p);
            if (edgeTree->search(sphere) < 0) hits.clear();
            trace.line(eLogLevelDetail3, L"\txp[%d] connect %d edges.", xp, static_cast<int>(hits.size()));
            if (hits.size() >= 2) {
                std::wstring text = format(L"xp[%d] connect ", xp);
                text += format(L"%d edges", static_cast<int>(hits.size()));
                for (const VolumeResultS& h : hits) {
                    const PolyEdgeS& found = edges[static_cast<std::size_t>(h.id)];
                    text += format(L" <%d", found[0]) + format(L" %d>", found[1]);
                }
                trace.line(eLogLevelDetail3, L"%s", text.c_str());
            }
            ++xp;
        }
        const std::size_t n = lineDistances.size();
        if (n >= 3) {
            double sum = 0.0, lo = lineDistances[0], hi = lineDistances[0];
            for (double d : lineDistances) {
                sum += d;
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            const double mean = sum / static_cast<double>(n);
            double squares = 0.0;
            for (double d : lineDistances) squares += (d - mean) * (d - mean);
            const double deviation = std::sqrt(squares / static_cast<double>(n));
            if (deviation > 1e-14) {
                trace.line(eLogLevelDetail3,
                           L"\tedge<%d %d> adjf(%d %d) cluster %d has %x crosspoints. dist(ave min max)= %g %g %g, "
                           L"stddev= %g",
                           edge[0], edge[1], faces[0], faces[1], static_cast<int>(c), static_cast<unsigned>(n), mean,
                           lo, hi, deviation);
                if (level <= eLogLevelDetail2) {
                    int k = 0;
                    for (const Candidate& cand : clusters[c]) {
                        const Point3& p = ends[static_cast<std::size_t>(cand.endPoint)];
                        const Intersect& r = records[static_cast<std::size_t>(cand.endPoint / 2)];
                        trace.line(eLogLevelDetail2, L"\t\txp[%d] v%d (%.8g %.8g %.8g) dist %g idx %d f%d x f%d", k,
                                   cand.endPoint, p[0], p[1], p[2], lineDistances[static_cast<std::size_t>(k)], index,
                                   r.faceId, r.otherId);
                        ++k;
                    }
                }
            }
        }
        if (level <= eLogLevelDetail1) {
            std::wstring text = format(L"\tcluster[%d]= ", static_cast<int>(c));
            for (const Candidate& cand : clusters[c]) text += format(L"%d ", cand.endPoint);
            text += format(L" merged to v%d", index);
            const Point3& m = merged[static_cast<std::size_t>(index)];
            text += format(L" (%.8g %.8g %.8g)", m[0], m[1], m[2]);
            trace.line(eLogLevelDetail1, L"%s", text.c_str());
        }
    }
}

void traceResult(const TraceScope& trace, const std::vector<Point3>& merged, const PointIndexMap& map) {
    trace.exit(L"%d points after merge.", static_cast<int>(merged.size()));
    if (!trace.on() || trace.logger().getLogLevel() > eLogLevelDetail1) return;
    for (std::size_t i = 0; i < merged.size(); ++i)
        trace.line(eLogLevelDetail1, L"o_merged[%d] = (%.8g %.8g %.8g)", static_cast<int>(i), merged[i][0],
                   merged[i][1], merged[i][2]);
    for (const auto& [p, index] : map)
        trace.line(eLogLevelDetail1, L"o_pMap[%.8g %.8g %.8g] = %d", p[0], p[1], p[2], index);
}

} // namespace

void PolyFaceDivider::mergePoints(const std::vector<Intersect>& records, std::vector<Point3>& mergedPoints,
                                  PointIndexMap& pointIndexMap, bool useSecondFaces) {
    mergedPoints.clear();
    pointIndexMap.clear();
    TraceScope trace(kMergeName, TraceScope::EnterExit);
    trace.enter(L"%d points to merge.", static_cast<int>(records.size()));
    if (records.empty()) {
        trace.exit(L"%d points after merge.", 0);
        return;
    }
    const double e = searchRadius(m_tolerance * 0.03125 * 0.25);

    // End point 2i is the start of record i, 2i + 1 its end.
    std::vector<Point3> ends;
    ends.reserve(records.size() * 2);
    for (const Intersect& r : records) {
        ends.emplace_back(r.start[0], r.start[1], r.start[2]);
        ends.emplace_back(r.end[0], r.end[1], r.end[2]);
    }
    divider::EndPointTree endTree(ends, 10);

    std::vector<VolumeResultS> hits;
    std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
    if (!sphere) throw std::bad_alloc();
    sphere->setRadius(e);
    sphere->setResultContainer(&hits);
    auto endPointsNear = [&](const Point3& centre) -> const std::vector<VolumeResultS>& {
        hits.clear();
        sphere->setCenter(centre);
        if (endTree.search(sphere.get()) < 0) hits.clear();
        return hits;
    };

    // Without a mesh there are no vertices or edges to snap to: only grouping.
    if (m_mesh) {
        // Faces involved, their vertices and edges.
        SubPolyS involved;
        involved.mMasterSP = m_mesh;
        for (const Intersect& r : records) {
            involved.mFaceIds.push_back(r.faceId);
            if (useSecondFaces) involved.mFaceIds.push_back(r.otherId);
        }
        std::sort(involved.mFaceIds.begin(), involved.mFaceIds.end());
        involved.mFaceIds.erase(std::unique(involved.mFaceIds.begin(), involved.mFaceIds.end()),
                                involved.mFaceIds.end());
        std::vector<std::int32_t> vertices;
        PolyHedronOperator::getVerticesIncludedInFaces(involved, vertices);
        std::set<PolyEdgeS> edgeSet;
        PolyHedronOperator::getEdges(involved, edgeSet);
        const std::vector<PolyEdgeS> edges(edgeSet.begin(), edgeSet.end());
        std::vector<std::vector<std::int32_t>> edgeFaces(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) m_mesh->getAdjacentFacesOfEdge(edges[i], edgeFaces[i]);
        std::unique_ptr<BVHEdgeI> edgeTree(BVHFactory::createBVHEdge(edges, m_mesh->getPointCloudI()));
        if (!edgeTree || edgeTree->create(10, kNoDepthLimit, 1) < 0) throw std::bad_alloc();

        // Snap to vertices.
        for (std::int32_t v : vertices) {
            Point3 vertex;
            if (m_mesh->getCoordinatesOfPoint(v, vertex) != 0) continue;
            const std::vector<VolumeResultS>& found = endPointsNear(vertex);
            if (found.empty()) continue;
            const int k = static_cast<int>(mergedPoints.size());
            for (const VolumeResultS& h : found) pointIndexMap.emplace(ends[static_cast<std::size_t>(h.id)], k);
            mergedPoints.push_back(vertex);
        }
        trace.line(eLogLevelDetail3, L"\tmergePoints: %d existing vertices found.",
                   static_cast<int>(mergedPoints.size()));

        // Cluster along interior edges. Keys are added only after all edges,
        // so an end point near two edges is clustered on both and keeps the
        // first.
        std::unique_ptr<BVHPipeTracerI> pipe(BVHFactory::createBVHPipeTracer());
        if (!pipe) throw std::bad_alloc();
        std::vector<VolumeResultS> pipeHits;
        pipe->setResultContainer(&pipeHits);
        std::vector<std::pair<Point3, int>> remembered;
        const std::size_t beforeEdges = mergedPoints.size();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (edgeFaces[i].size() != 2) continue;
            const PolyEdgeS& edge = edges[i];
            Point3 e0, e1;
            if (m_mesh->getCoordinatesOfPoint(edge[0], e0) != 0 || m_mesh->getCoordinatesOfPoint(edge[1], e1) != 0)
                continue;
            if (!pipe->setPipe(std::vector<Point3>{e0, e1}, e, true)) continue;
            pipeHits.clear();
            if (endTree.search(pipe.get()) < 0) continue;

            Cluster candidates;
            for (const VolumeResultS& h : pipeHits) {
                const Point3& p = ends[static_cast<std::size_t>(h.id)];
                if (pointIndexMap.count(p) != 0) continue;
                if (isDegenerate(records[static_cast<std::size_t>(h.id / 2)])) continue;
                candidates.push_back(Candidate{h.id, p.distance(e0)});
            }
            if (candidates.empty()) continue;
            std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
                return a.distance < b.distance || (a.distance == b.distance && a.endPoint < b.endPoint);
            });
            trace.line(eLogLevelDetail2, L"edge <%d %d> lng %g adjf(%d %d) has %d crosspoints.", edge[0], edge[1],
                       e1.distance(e0), edgeFaces[i][0], edgeFaces[i][1], static_cast<int>(candidates.size()));
            if (trace.on() && trace.logger().getLogLevel() <= eLogLevelDetail1) {
                std::wstring text = L"crossPoints= ";
                for (const Candidate& c : candidates) text += format(L"%d ", c.endPoint);
                trace.line(eLogLevelDetail1, L"%s", text.c_str());
            }

            const std::vector<Cluster> clusters = splitIntoClusters(std::move(candidates), e);
            trace.line(eLogLevelDetail2, L"\tcrosspoints splitted into %d cluster%s.",
                       static_cast<int>(clusters.size()), clusters.size() == 1 ? L"" : L"s");
            const int firstIndex = static_cast<int>(mergedPoints.size());
            for (const Cluster& cluster : clusters) {
                const int k = static_cast<int>(mergedPoints.size());
                Point3 sum(0.0, 0.0, 0.0);
                for (const Candidate& c : cluster) {
                    const Point3& p = ends[static_cast<std::size_t>(c.endPoint)];
                    remembered.emplace_back(p, k);
                    sum += p;
                }
                mergedPoints.push_back(sum / static_cast<double>(cluster.size()));
            }
            traceClusters(trace, records, ends, edge, edgeFaces[i], e0, e1, clusters, firstIndex, mergedPoints,
                          edgeTree.get(), edges, sphere.get(), hits);
        }
        for (const auto& [p, k] : remembered) pointIndexMap.emplace(p, k);
        trace.line(eLogLevelDetail3, L"\tmergePoints: %d Intersection on edge found.",
                   static_cast<int>(mergedPoints.size() - beforeEdges));
    }

    // Group the rest: every remaining end point within e of a seed joins it.
    std::vector<char> remaining(ends.size(), 0);
    int left = 0;
    for (std::size_t i = 0; i < ends.size(); ++i)
        if (pointIndexMap.count(ends[i]) == 0) {
            remaining[i] = 1;
            ++left;
        }
    trace.line(eLogLevelDetail3, L"\tmergePoints: %d points left.", left);
    std::vector<int> seeds;
    std::vector<std::vector<Point3>> members;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (!remaining[i]) continue;
        remaining[i] = 0;
        seeds.push_back(static_cast<int>(i));
        members.emplace_back();
        for (const VolumeResultS& h : endPointsNear(ends[i])) {
            const std::size_t j = static_cast<std::size_t>(h.id);
            if (!remaining[j]) continue;
            remaining[j] = 0;
            members.back().push_back(ends[j]);
        }
    }
    traceGroups(trace, seeds, members);

    // A group near an existing entry takes that entry's index. Every key of
    // the map is an end point, so the end point tree finds the entries; the
    // nearest within e wins. The search radius lies a hair above e because the
    // tracer's test is strict and the entry's is not.
    std::vector<VolumeResultS> entryHits;
    std::unique_ptr<BVHSphereTracerI> entrySphere(BVHFactory::createBVHSphereTracer());
    if (!entrySphere) throw std::bad_alloc();
    entrySphere->setRadius(e * (1.0 + 1e-9));
    entrySphere->setResultContainer(&entryHits);
    const double squaredE = e * e;
    auto entryNear = [&](const Point3& seed) -> int {
        const auto exact = pointIndexMap.find(seed);
        if (exact != pointIndexMap.end()) return exact->second;
        if (!(e > 0.0)) return -1;
        entryHits.clear();
        entrySphere->setCenter(seed);
        if (endTree.search(entrySphere.get()) < 0) return -1;
        int best = -1, bestPoint = std::numeric_limits<int>::max();
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const VolumeResultS& h : entryHits) {
            const Point3& q = ends[static_cast<std::size_t>(h.id)];
            const double d = q.squaredDistance(seed);
            if (!(d <= squaredE)) continue;
            const auto entry = pointIndexMap.find(q);
            if (entry == pointIndexMap.end()) continue;
            if (d < bestDistance || (d == bestDistance && h.id < bestPoint)) {
                best = entry->second;
                bestDistance = d;
                bestPoint = h.id;
            }
        }
        return best;
    };
    for (std::size_t g = 0; g < seeds.size(); ++g) {
        const Point3& seed = ends[static_cast<std::size_t>(seeds[g])];
        int index = entryNear(seed);
        if (index < 0) {
            index = static_cast<int>(mergedPoints.size());
            mergedPoints.push_back(seed);
        }
        pointIndexMap.emplace(seed, index);
        for (const Point3& p : members[g]) pointIndexMap.emplace(p, index);
    }

    traceResult(trace, mergedPoints, pointIndexMap);
}

void PolyFaceDivider::mergePoints(const std::vector<Point3>& points, double radius, std::vector<Point3>& mergedPoints,
                                  PointIndexMap& pointIndexMap) {
    mergedPoints.clear();
    pointIndexMap.clear();
    TraceScope trace(kMergeName, TraceScope::EnterExit);
    trace.enter(L"%d points to merge.", static_cast<int>(points.size()));
    if (points.empty()) return;

    // The distinct points in input order; slot s is distinct point s.
    PointIndexMap slotOf;
    std::vector<std::size_t> distinct;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (slotOf.emplace(points[i], static_cast<int>(distinct.size())).second) distinct.push_back(i);
    std::vector<char> remaining(distinct.size(), 1);

    divider::EndPointTree tree(points, 10);
    std::vector<VolumeResultS> hits;
    std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
    if (!sphere) throw std::bad_alloc();
    sphere->setRadius(searchRadius(radius));
    sphere->setResultContainer(&hits);

    // Each group is a seed with the points near it, whether or not an
    // earlier group already took them: merging does not chain.
    std::vector<int> seeds;
    std::vector<std::vector<Point3>> sets;
    for (std::size_t s = 0; s < distinct.size(); ++s) {
        if (!remaining[s]) continue;
        remaining[s] = 0;
        const Point3& seed = points[distinct[s]];
        hits.clear();
        sphere->setCenter(seed);
        if (tree.search(sphere.get()) < 0) hits.clear();
        std::set<Point3, LexicographicLess> near;
        for (const VolumeResultS& h : hits) {
            const Point3& p = points[static_cast<std::size_t>(h.id)];
            if (p != seed) near.insert(p);
        }
        for (const Point3& p : near) remaining[static_cast<std::size_t>(slotOf.at(p))] = 0;
        seeds.push_back(static_cast<int>(distinct[s]));
        sets.emplace_back(near.begin(), near.end());
    }
    traceGroups(trace, seeds, sets);

    for (std::size_t g = 0; g < seeds.size(); ++g) {
        const int index = static_cast<int>(mergedPoints.size());
        const Point3& seed = points[static_cast<std::size_t>(seeds[g])];
        pointIndexMap.emplace(seed, index);
        for (const Point3& p : sets[g]) pointIndexMap.emplace(p, index);
        mergedPoints.push_back(seed);
    }
    trace.exit(L"%d points after merge.", static_cast<int>(mergedPoints.size()));
}

} // namespace Facetta
