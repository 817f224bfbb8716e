// Merging of crossing end points by the face divider: the segment form, the
// point-list form and the cutter form.

#include <facetta/Intersect.h>
#include <facetta/PolyFaceDivider.h>
#include <facetta/PolyHedronI.h>

#include "PolyHedronTestSupport.h"
#include "divider/IntersectSlots.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Facetta::Intersect;
using Facetta::PointIndexMap;
using Facetta::PolyFaceDivider;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::makeMesh;
using Point3 = Numerix::PointT<double, 3>;

// Tolerance 1 gives e = 1/128 for snapping and clustering.
constexpr double kTolerance = 1.0;
constexpr double kE = 1.0 / 128.0;

// The unit square (0,0)-(1,1) at z = 0 in two triangles: face 0 (0 1 2)
// below the diagonal y = x, face 1 (0 2 3) above it. The diagonal 2-0 is the
// only interior edge.
MeshPtr makeSquare() {
    return makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

// An n x n grid of unit squares, each split into two triangles, on the plane
// z = slopeX x + slopeY y.
struct GridMesh {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
};

GridMesh gridMesh(int n, double slopeX, double slopeY) {
    GridMesh g;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) g.points.emplace_back(i, j, slopeX * i + slopeY * j);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            g.faces.push_back({a, b, c});
            g.faces.push_back({a, c, d});
        }
    return g;
}

Intersect record(const Point3& start, const Point3& end, std::int32_t face, std::int32_t other = 0) {
    Intersect r;
    r.faceId = face;
    r.otherId = other;
    for (int i = 0; i < 3; ++i) {
        r.start[i] = start[i];
        r.end[i] = end[i];
    }
    return r;
}

// The point at distance d from vertex 2 along the diagonal towards vertex 0.
Point3 onDiagonal(double d) {
    const double s = d / std::sqrt(2.0);
    return Point3(1.0 - s, 1.0 - s, 0.0);
}

// Distinct points inside face 0, well away from its edges and each other.
Point3 insideFace0(int k) { return Point3(0.6 + 0.02 * k, 0.25, 0.0); }

struct Merged {
    std::vector<Point3> points;
    PointIndexMap map;
    int indexOf(const Point3& p) const {
        const auto it = map.find(p);
        return it == map.end() ? -1 : it->second;
    }
};

Merged mergeSegments(Facetta::PolyHedronI* mesh, double tolerance, const std::vector<Intersect>& records,
                     bool useSecondFaces = false) {
    PolyFaceDivider divider(mesh, tolerance, Point3(0, 0, 1));
    Merged m;
    m.points.push_back(Point3(9, 9, 9));  // stale content is dropped
    m.map.emplace(Point3(9, 9, 9), 7);
    divider.mergePoints(records, m.points, m.map, useSecondFaces);
    return m;
}

// Every end point is a key with a valid index.
void expectAllEndPointsMapped(const std::vector<Intersect>& records, const Merged& m) {
    for (const Intersect& r : records)
        for (const double* p : {r.start, r.end}) {
            const int index = m.indexOf(Point3(p[0], p[1], p[2]));
            EXPECT_GE(index, 0);
            EXPECT_LT(index, static_cast<int>(m.points.size()));
        }
}

// ---------------------------------------------------------------- segment form

TEST(MergePointsSegments, NoRecordsGiveEmptyOutputs) {
    MeshPtr mesh = makeSquare();
    const Merged m = mergeSegments(mesh.get(), kTolerance, {});
    EXPECT_TRUE(m.points.empty());
    EXPECT_TRUE(m.map.empty());
}

TEST(MergePointsSegments, SharedEndPointIsOneKeyAndOneMergedPoint) {
    MeshPtr mesh = makeSquare();
    const std::vector<Intersect> records{record(insideFace0(0), insideFace0(2), 0),
                                         record(insideFace0(0), insideFace0(4), 0)};
    const Merged m = mergeSegments(mesh.get(), kTolerance, records);
    EXPECT_EQ(m.map.size(), 3u);
    EXPECT_EQ(m.points.size(), 3u);
    expectAllEndPointsMapped(records, m);
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(insideFace0(0)))], insideFace0(0));
}

TEST(MergePointsSegments, EndPointsNearVerticesTakeTheVertexPosition) {
    struct Case {
        const char* name;
        Point3 endPoint;
        Point3 vertex;
        bool useSecondFaces;
        bool snapped;
    };
    const Case cases[] = {
        {"boundary corner", Point3(1.0 - 0.5 * kE, 0.3 * kE, 0.0), Point3(1, 0, 0), false, true},
        // Also within e of the interior diagonal: the vertex wins.
        {"corner on the interior edge", onDiagonal(0.6 * kE), Point3(1, 1, 0), false, true},
        {"off the plane", Point3(0.4 * kE, 0.2 * kE, 0.5 * kE), Point3(0, 0, 0), false, true},
        // Vertex 3 belongs to face 1 only, the second face of the record.
        {"vertex of the second face", Point3(0.3 * kE, 1.0 - 0.2 * kE, 0.0), Point3(0, 1, 0), true, true},
        {"second face not asked for", Point3(0.3 * kE, 1.0 - 0.2 * kE, 0.0), Point3(0, 1, 0), false, false},
        {"just outside e", Point3(1.0 - 1.01 * kE, 0.0, 0.0), Point3(1, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = makeSquare();
        const std::vector<Intersect> records{record(c.endPoint, insideFace0(0), 0, 1)};
        const Merged m = mergeSegments(mesh.get(), kTolerance, records, c.useSecondFaces);
        expectAllEndPointsMapped(records, m);
        const Point3& merged = m.points[static_cast<std::size_t>(m.indexOf(c.endPoint))];
        EXPECT_EQ(merged, c.snapped ? c.vertex : c.endPoint);
    }
}

TEST(MergePointsSegments, TwoEndPointsNearOneVertexShareIt) {
    MeshPtr mesh = makeSquare();
    const Point3 a(0.5 * kE, 0.1 * kE, 0.0), b(0.2 * kE, 0.6 * kE, 0.0);
    const std::vector<Intersect> records{record(a, insideFace0(0), 0), record(insideFace0(2), b, 1)};
    const Merged m = mergeSegments(mesh.get(), kTolerance, records);
    ASSERT_EQ(m.indexOf(a), m.indexOf(b));
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(a))], Point3(0, 0, 0));
    EXPECT_EQ(m.points.size(), 3u);
}

// End points on the interior diagonal at distances (in units of e) from its
// first point, vertex 2, split into clusters no longer than e.
TEST(MergePointsSegments, EndPointsAlongAnInteriorEdgeFormClusters) {
    struct Case {
        std::vector<double> distances;        // in record order
        std::vector<std::vector<int>> groups; // positions in the list, by cluster
    };
    const Case cases[] = {
        {{10, 10.5, 13}, {{0, 1}, {2}}},
        {{13, 10, 10.5}, {{1, 2}, {0}}},
        {{10, 10.9, 10.95}, {{0, 1, 2}}},
        {{10, 12, 14, 16}, {{0}, {1}, {2}, {3}}},
        {{20.6, 10, 20, 10.2, 20.3}, {{1, 3}, {0, 2, 4}}},
        {{40}, {{0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.distances));
        MeshPtr mesh = makeSquare();
        std::vector<Intersect> records;
        std::vector<Point3> onEdge;
        for (std::size_t k = 0; k < c.distances.size(); ++k) {
            onEdge.push_back(onDiagonal(c.distances[k] * kE));
            records.push_back(record(onEdge.back(), insideFace0(static_cast<int>(k)), static_cast<int>(k % 2)));
        }
        const Merged m = mergeSegments(mesh.get(), kTolerance, records);
        expectAllEndPointsMapped(records, m);
        EXPECT_EQ(m.points.size(), c.groups.size() + c.distances.size());
        std::set<int> clusterIndices;
        for (const std::vector<int>& group : c.groups) {
            Point3 mean(0, 0, 0);
            const int index = m.indexOf(onEdge[static_cast<std::size_t>(group[0])]);
            for (int k : group) {
                EXPECT_EQ(m.indexOf(onEdge[static_cast<std::size_t>(k)]), index) << "member " << k;
                mean += onEdge[static_cast<std::size_t>(k)];
            }
            mean /= static_cast<double>(group.size());
            ASSERT_GE(index, 0);
            EXPECT_LT(m.points[static_cast<std::size_t>(index)].distance(mean), 1e-14);
            clusterIndices.insert(index);
        }
        EXPECT_EQ(clusterIndices.size(), c.groups.size());
    }
}

TEST(MergePointsSegments, DegenerateRecordStaysOutOfEdgeClusters) {
    MeshPtr mesh = makeSquare();
    const Point3 degenerate = onDiagonal(10 * kE), proper = onDiagonal(10.5 * kE);
    const std::vector<Intersect> records{record(degenerate, degenerate, 0), record(proper, insideFace0(0), 1)};
    const Merged m = mergeSegments(mesh.get(), kTolerance, records);
    // The proper end point is a cluster of its own at its exact position; the
    // degenerate one, grouped afterwards, lies within e of it and joins it.
    const int index = m.indexOf(proper);
    ASSERT_GE(index, 0);
    EXPECT_EQ(m.points[static_cast<std::size_t>(index)], proper);
    EXPECT_EQ(m.indexOf(degenerate), index);
    EXPECT_EQ(m.points.size(), 2u);
}

TEST(MergePointsSegments, EndPointOutsideThePipeJoinsANearbyClusterWhenGrouped) {
    MeshPtr mesh = makeSquare();
    // p lies 0.5e off the diagonal (in the pipe), q 1.2e off it and 0.7e from p.
    const Point3 base = onDiagonal(0.3);
    const Point3 normal(1.0 / std::sqrt(2.0), -1.0 / std::sqrt(2.0), 0.0);
    const Point3 p = base + normal * (0.5 * kE), q = base + normal * (1.2 * kE);
    const Point3 far = base + normal * (2.6 * kE);
    const std::vector<Intersect> records{record(p, insideFace0(0), 0), record(q, insideFace0(2), 0),
                                         record(far, insideFace0(4), 0)};
    const Merged m = mergeSegments(mesh.get(), kTolerance, records);
    EXPECT_EQ(m.indexOf(q), m.indexOf(p));
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(p))], p);
    EXPECT_NE(m.indexOf(far), m.indexOf(p));
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(far))], far);
}

TEST(MergePointsSegments, SignedZeroEndPointsGiveOneMergedPoint) {
    // With tolerance 0 nothing lies within e, so only equal keys can merge.
    for (double tolerance : {kTolerance, 0.0}) {
        SCOPED_TRACE(tolerance);
        MeshPtr mesh = makeSquare();
        const Point3 plus(0.5, 0.25, 0.0), minus(0.5, 0.25, -0.0);
        const std::vector<Intersect> records{record(plus, Point3(0.7, 0.2, 0.0), 0),
                                             record(Point3(0.8, 0.2, 0.0), minus, 0)};
        const Merged m = mergeSegments(mesh.get(), tolerance, records);
        EXPECT_EQ(m.map.size(), 3u);
        EXPECT_EQ(m.points.size(), 3u);
        EXPECT_EQ(m.indexOf(plus), m.indexOf(minus));
        expectAllEndPointsMapped(records, m);
    }
}

TEST(MergePointsSegments, WithoutMeshEndPointsAreOnlyGrouped) {
    const Point3 a(0.0, 0.0, 0.0), b(0.3 * kE, 0.0, 0.0), c(5.0, 0.0, 0.0);
    const std::vector<Intersect> records{record(a, c, 0), record(b, c, 0)};
    const Merged m = mergeSegments(nullptr, kTolerance, records);
    EXPECT_EQ(m.points.size(), 2u);
    EXPECT_EQ(m.indexOf(a), m.indexOf(b));
    EXPECT_NE(m.indexOf(a), m.indexOf(c));
}

// Scattered end points built around known features of a tilted grid mesh:
// near vertices (merged to the vertex), in clusters along interior edges
// (merged to their mean) and in small clusters inside faces (merged to one of
// their points). Every feature must come out as exactly one merged point.
TEST(MergePointsSegments, ScatteredFeaturesMergeAsBuilt) {
    const int n = 3;
    const auto [grid, faces] = gridMesh(n, 0.3, 0.2);
    MeshPtr mesh = makeMesh(grid, faces);
    std::set<Facetta::PolyEdgeS> interior;
    {
        std::map<Facetta::PolyEdgeS, int> count;
        for (const auto& f : faces)
            for (int k = 0; k < 3; ++k) ++count[Facetta::PolyEdgeS(f[k], f[(k + 1) % 3])];
        for (const auto& [edge, c] : count)
            if (c == 2) interior.insert(edge);
    }

    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        auto jitter = [&](double radius) {
            Point3 d;
            do d = Point3(unit(rng), unit(rng), unit(rng));
            while (d.length() > 1.0);
            return d * radius;
        };
        std::uniform_int_distribution<int> members(1, 3);

        enum Kind { Vertex, Edge, Inside };
        struct Feature {
            Kind kind;
            std::vector<Point3> points;
            Point3 expected;
        };
        std::vector<Feature> features;
        for (std::size_t v = 0; v < grid.size(); ++v) {
            if (rng() % 2) continue;
            Feature f{Vertex, {}, grid[v]};
            for (int k = members(rng); k > 0; --k) f.points.push_back(grid[v] + jitter(0.4 * kE));
            features.push_back(f);
        }
        for (const Facetta::PolyEdgeS& edge : interior) {
            const Point3 e0 = grid[static_cast<std::size_t>(edge[0])], e1 = grid[static_cast<std::size_t>(edge[1])];
            for (double u : {0.3, 0.7}) {
                if (rng() % 2) continue;
                Feature f{Edge, {}, Point3()};
                for (int k = members(rng); k > 0; --k) f.points.push_back(e0 + (e1 - e0) * u + jitter(0.2 * kE));
                features.push_back(f);
            }
        }
        for (const auto& face : faces) {
            if (rng() % 2) continue;
            const Point3 centre = (grid[static_cast<std::size_t>(face[0])] + grid[static_cast<std::size_t>(face[1])] +
                                   grid[static_cast<std::size_t>(face[2])]) /
                                  3.0;
            Feature f{Inside, {}, centre};
            for (int k = members(rng); k > 0; --k) f.points.push_back(centre + jitter(0.3 * kE));
            features.push_back(f);
        }

        // Pair the points into records, every face first face of some record.
        std::vector<Point3> all;
        for (const Feature& f : features) all.insert(all.end(), f.points.begin(), f.points.end());
        std::shuffle(all.begin(), all.end(), rng);
        if (all.size() % 2) all.push_back(all.front());
        std::vector<Intersect> records;
        for (std::size_t k = 0; k + 1 < all.size(); k += 2)
            records.push_back(record(all[k], all[k + 1], static_cast<std::int32_t>((k / 2) % faces.size())));
        while (records.size() < faces.size())
            records.push_back(record(all[0], all[1], static_cast<std::int32_t>(records.size())));

        // An edge cluster is the mean of its end points, repeats included.
        for (Feature& f : features) {
            if (f.kind != Edge) continue;
            Point3 sum(0, 0, 0);
            int count = 0;
            for (const Intersect& r : records)
                for (const double* p : {r.start, r.end})
                    if (std::find(f.points.begin(), f.points.end(), Point3(p)) != f.points.end()) {
                        sum += Point3(p);
                        ++count;
                    }
            f.expected = sum / static_cast<double>(count);
        }

        const Merged m = mergeSegments(mesh.get(), kTolerance, records);
        expectAllEndPointsMapped(records, m);
        EXPECT_EQ(m.points.size(), features.size());
        std::set<int> used;
        for (const Feature& f : features) {
            const int index = m.indexOf(f.points[0]);
            ASSERT_GE(index, 0);
            for (const Point3& p : f.points) EXPECT_EQ(m.indexOf(p), index);
            const Point3& merged = m.points[static_cast<std::size_t>(index)];
            if (f.kind == Vertex) {
                EXPECT_EQ(merged, f.expected);
            } else if (f.kind == Edge) {
                EXPECT_LT(merged.distance(f.expected), 1e-12);
            } else {
                EXPECT_NE(std::find(f.points.begin(), f.points.end(), merged), f.points.end());
            }
            EXPECT_TRUE(used.insert(index).second) << "two features share merged point " << index;
        }
    }
}

TEST(MergePointsSegments, TraceReportsTheSteps) {
    Numerix::LogCapture capture("Facetta::PolyFaceDivider::mergePoints", 0);
    MeshPtr mesh = makeSquare();
    const std::vector<Intersect> records{record(onDiagonal(10 * kE), insideFace0(0), 0),
                                         record(onDiagonal(10.5 * kE), insideFace0(1), 1),
                                         record(onDiagonal(13 * kE), Point3(0.5 * kE, 0.0, 0.0), 0)};
    mergeSegments(mesh.get(), kTolerance, records);
    EXPECT_TRUE(capture.contains(L"enter PolyFaceDivider::mergePoints. 3 points to merge."));
    EXPECT_TRUE(capture.contains(L"\tmergePoints: 1 existing vertices found."));
    EXPECT_TRUE(capture.contains(L"\tcrosspoints splitted into 2 clusters."));
    EXPECT_TRUE(capture.contains(L"\tmergePoints: 2 Intersection on edge found."));
    EXPECT_TRUE(capture.contains(L"\tmergePoints: 2 points left."));
    EXPECT_TRUE(capture.contains(L"exit PolyFaceDivider::mergePoints. 5 points after merge."));
}

// ------------------------------------------------------------- point-list form

Merged mergeList(const std::vector<Point3>& points, double radius) {
    PolyFaceDivider divider(nullptr, kTolerance, Point3(0, 0, 1));
    Merged m;
    m.points.push_back(Point3(9, 9, 9));
    divider.mergePoints(points, radius, m.points, m.map);
    return m;
}

// The welding stated directly: distinct points in input order are seeds
// unless an earlier seed took them; a seed takes every other point strictly
// within the radius, and a point keeps the first seed that took it.
Merged weldByBruteForce(const std::vector<Point3>& points, double radius) {
    Merged m;
    std::vector<Point3> distinct;
    for (const Point3& p : points)
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end()) distinct.push_back(p);
    std::vector<bool> taken(distinct.size(), false);
    for (std::size_t s = 0; s < distinct.size(); ++s) {
        if (taken[s]) continue;
        const int index = static_cast<int>(m.points.size());
        m.points.push_back(distinct[s]);
        m.map.emplace(distinct[s], index);
        for (std::size_t j = 0; j < distinct.size(); ++j) {
            if (j == s || !(distinct[j].squaredDistance(distinct[s]) < radius * radius)) continue;
            taken[j] = true;
            m.map.emplace(distinct[j], index);
        }
    }
    return m;
}

TEST(MergePointsList, SmallCases) {
    const double r = 0.1;
    struct Case {
        const char* name;
        std::vector<Point3> points;
        std::vector<Point3> merged;
        std::vector<int> indexOfPoint;  // per input point
    };
    const Case cases[] = {
        {"empty", {}, {}, {}},
        {"exact duplicates", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {{1, 2, 3}}, {0, 0, 0}},
        {"near the seed", {{0, 0, 0}, {0.05, 0, 0}, {0, 0.09, 0}}, {{0, 0, 0}}, {0, 0, 0}},
        {"at the radius stays apart", {{0, 0, 0}, {0.1, 0, 0}}, {{0, 0, 0}, {0.1, 0, 0}}, {0, 1}},
        // No chaining: c is within r of b but not of the seed a.
        {"no chaining", {{0, 0, 0}, {0.08, 0, 0}, {0.16, 0, 0}}, {{0, 0, 0}, {0.16, 0, 0}}, {0, 0, 1}},
        // b lies within r of both seeds and keeps the first.
        {"first seed keeps", {{0, 0, 0}, {0.16, 0, 0}, {0.08, 0, 0}}, {{0, 0, 0}, {0.16, 0, 0}}, {0, 1, 0}},
        {"signed zero", {{1, 2, 0.0}, {1, 2, -0.0}, {-0.0, 2, 1}}, {{1, 2, 0.0}, {-0.0, 2, 1}}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Merged m = mergeList(c.points, r);
        EXPECT_EQ(m.points, c.merged);
        std::set<Point3, bool (*)(const Point3&, const Point3&)> keys([](const Point3& a, const Point3& b) {
            return std::lexicographical_compare(a.data(), a.data() + 3, b.data(), b.data() + 3);
        });
        for (std::size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_EQ(m.indexOf(c.points[k]), c.indexOfPoint[k]) << "point " << k;
            keys.insert(c.points[k]);
        }
        EXPECT_EQ(m.map.size(), keys.size());
    }
}

TEST(MergePointsList, BadRadiusWeldsOnlyEqualPoints) {
    const std::vector<Point3> points{{0, 0, 0}, {1e-9, 0, 0}, {0, 0, 0}};
    for (double radius : {-1.0, 0.0, std::nan("")}) {
        SCOPED_TRACE(radius);
        const Merged m = mergeList(points, radius);
        EXPECT_EQ(m.points, (std::vector<Point3>{{0, 0, 0}, {1e-9, 0, 0}}));
        EXPECT_EQ(m.indexOf(points[2]), 0);
    }
}

TEST(MergePointsList, MatchesBruteForceWelding) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> coordinate(0.0, 1.0);
        std::uniform_real_distribution<double> nudge(-0.03, 0.03);
        std::vector<Point3> points;
        for (int k = 0; k < 300; ++k) {
            // A third are exact repeats or near repeats of earlier points.
            if (!points.empty() && rng() % 3 == 0) {
                const Point3 base = points[rng() % points.size()];
                points.push_back(rng() % 2 ? base : base + Point3(nudge(rng), nudge(rng), nudge(rng)));
            } else {
                points.emplace_back(coordinate(rng), coordinate(rng), coordinate(rng));
            }
        }
        const double radius = 0.02 + 0.01 * (seed % 4);
        const Merged m = mergeList(points, radius);
        const Merged expected = weldByBruteForce(points, radius);
        EXPECT_EQ(m.points, expected.points);
        EXPECT_EQ(m.map, expected.map);
    }
}

// ------------------------------------------------------------------ cutter form

// A cutter sets the cutting axis; so does this divider.
class AxisDivider : public PolyFaceDivider {
public:
    AxisDivider(Facetta::PolyHedronI* mesh, double tolerance, std::uint32_t axis)
        : PolyFaceDivider(mesh, tolerance, Point3(0, 0, 1)) {
        m_cuttingAxis = axis;
    }
};

std::vector<Point3> endPoints(const std::vector<Intersect>& records) {
    std::vector<Point3> points;
    for (const Intersect& r : records) {
        points.emplace_back(r.start[0], r.start[1], r.start[2]);
        points.emplace_back(r.end[0], r.end[1], r.end[2]);
    }
    return points;
}

int firstSlot(const std::vector<Intersect>& records, std::size_t i) {
    return Facetta::divider::vertexSlot(records[i / 2], Facetta::divider::firstMeshSlot(i));
}
int secondSlot(const std::vector<Intersect>& records, std::size_t i) {
    return Facetta::divider::vertexSlot(records[i / 2], Facetta::divider::secondMeshSlot(i));
}
std::vector<int> secondSlots(const std::vector<Intersect>& records) {
    std::vector<int> slots;
    for (std::size_t i = 0; i < 2 * records.size(); ++i) slots.push_back(secondSlot(records, i));
    return slots;
}

TEST(MergePointsCutter, SlotsLiveInTheTwoWideFields) {
    Intersect r;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(Facetta::divider::vertexSlot(r, s), -1);
    Facetta::divider::setVertexSlot(r, 1, 7);
    Facetta::divider::setVertexSlot(r, 2, 0x7fffffff);
    EXPECT_EQ(Facetta::divider::vertexSlot(r, 0), -1);
    EXPECT_EQ(Facetta::divider::vertexSlot(r, 1), 7);
    EXPECT_EQ(Facetta::divider::vertexSlot(r, 2), 0x7fffffff);
    EXPECT_EQ(Facetta::divider::vertexSlot(r, 3), -1);
    Facetta::divider::setVertexSlot(r, 1, -1);
    Facetta::divider::setVertexSlot(r, 2, -1);
    EXPECT_EQ(r.tag0, -1);
    EXPECT_EQ(r.tag1, -1);
}

// Two records, one on each face of the square, whose inner ends are near
// each other in the plane normal to the cutting axis.
TEST(MergePointsCutter, NeighbourFacesShareCoincidentEndPoints) {
    const double t = kTolerance, match = t / 32.0;
    struct Case {
        const char* name;
        std::uint32_t axis;
        Point3 offset;  // of the second record's start from the first record's end
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"equal", 2, Point3(0, 0, 0), {0, 1, 1, 3}},
        {"apart along the axis only", 2, Point3(0, 0, 5.0), {0, 1, 1, 3}},
        {"within t/32", 2, Point3(0.9 * match, -0.9 * match, 0), {0, 1, 1, 3}},
        // Not matched, but within 4t: both take the other as representative
        // in turn and end at the first.
        {"exactly t/32 apart", 2, Point3(match, 0, 0), {0, 1, 1, 3}},
        {"x axis compares y and z", 0, Point3(30.0, 0.5 * match, 0), {0, 1, 1, 3}},
        {"y axis compares z and x", 1, Point3(0.5 * match, 30.0, 0), {0, 1, 1, 3}},
        {"far apart", 2, Point3(5.0 * t, 0, 0), {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = makeSquare();
        const Point3 shared(0.5, 0.5, 0.0);
        std::vector<Intersect> records{record(Point3(-20, -20, -20), shared, 0),
                                       record(shared + c.offset, Point3(20, 20, 20), 1)};
        AxisDivider divider(mesh.get(), t, c.axis);
        divider.mergePoints(endPoints(records), {}, records);
        EXPECT_EQ(secondSlots(records), c.slots);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(firstSlot(records, i), -1);
    }
}

TEST(MergePointsCutter, ExactlyTOver32IsNotANeighbourMatch) {
    // Both outcomes end with one representative, since the unmatched-point
    // search (4t) joins what the neighbour test (t/32) leaves; the number of
    // kept points in the exit line tells them apart.
    const double t = kTolerance, match = t / 32.0;
    struct Case {
        double gap;
        bool matched;
    };
    for (const Case& c : {Case{match, false}, Case{0.5 * match, true}, Case{0.99 * match, true}}) {
        SCOPED_TRACE(c.gap);
        Numerix::LogCapture capture("Facetta::PolyFaceDivider::mergePoints", 0);
        MeshPtr mesh = makeSquare();
        const Point3 shared(0.5, 0.5, 0.0);
        std::vector<Intersect> records{record(Point3(-20, -20, -20), shared, 0),
                                       record(shared + Point3(0, c.gap, 0), Point3(20, 20, 20), 1)};
        AxisDivider divider(mesh.get(), t, 2);
        divider.mergePoints(endPoints(records), {}, records);
        EXPECT_EQ(secondSlots(records), (std::vector<int>{0, 1, 1, 3}));
        EXPECT_EQ(capture.contains(L"exit PolyFaceDivider::mergePoints. 3 points after merge."), c.matched);
        EXPECT_TRUE(
            capture.contains(L"enter PolyFaceDivider::mergePoints. 4 points to merge, 0 vertices on cutter, 2 "
                             L"isectInfo, eps= 1."));
    }
}

TEST(MergePointsCutter, CutterVertexClaimsEndPointsAroundIt) {
    MeshPtr mesh = makeSquare();
    const double t = kTolerance;
    // Points 0 and 2 lie within 4t of vertex 1 (1, 0, 0) in the xy plane; 3
    // lies on the neighbour face next to point 1.
    std::vector<Intersect> records{record(Point3(1.5, 0.5, 7.0), Point3(-40, 0, 0), 0),
                                   record(Point3(2.0, -1.0, -3.0), Point3(-40, 0.01 * t / 32.0, 2.0), 1)};
    AxisDivider divider(mesh.get(), t, 2);
    divider.mergePoints(endPoints(records), {3, 1}, records);
    // Vertex 3 (0, 1, 0) reaches points 0 and 2 as well; vertex 1 comes later
    // and wins the first-mesh slot.
    EXPECT_EQ(firstSlot(records, 0), 1);
    EXPECT_EQ(firstSlot(records, 2), 1);
    EXPECT_EQ(firstSlot(records, 1), -1);
    EXPECT_EQ(firstSlot(records, 3), -1);
    EXPECT_EQ(secondSlot(records, 0), secondSlot(records, 2));
    EXPECT_TRUE(secondSlot(records, 0) == 0 || secondSlot(records, 0) == 2);
    // Point 1 represents itself and claims its neighbour's end point 3.
    EXPECT_EQ(secondSlot(records, 1), 1);
    EXPECT_EQ(secondSlot(records, 3), 1);
}

TEST(MergePointsCutter, MismatchedPointListWritesNothing) {
    MeshPtr mesh = makeSquare();
    std::vector<Intersect> records{record(Point3(0, 0, 0), Point3(1, 1, 0), 0)};
    AxisDivider divider(mesh.get(), kTolerance, 2);
    divider.mergePoints(std::vector<Point3>{Point3(0, 0, 0)}, {0}, records);
    EXPECT_EQ(records[0].tag0, -1);
    EXPECT_EQ(records[0].tag1, -1);
}

// On a grid of faces with scattered records: every end point ends with a
// representative near it, and a first-mesh slot exactly when a cutter vertex
// lies within 4t of it in the plane.
TEST(MergePointsCutter, EveryEndPointGetsANearRepresentative) {
    const int n = 4;
    const auto [grid, faces] = gridMesh(n, 0.0, 0.0);
    MeshPtr mesh = makeMesh(grid, faces);
    const double t = 0.02;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> coordinate(0.0, n);
        std::uniform_real_distribution<double> nudge(-0.05, 0.05);
        std::vector<Intersect> records;
        for (int k = 0; k < 60; ++k) {
            Point3 a(coordinate(rng), coordinate(rng), nudge(rng)), b(coordinate(rng), coordinate(rng), nudge(rng));
            if (k > 0 && rng() % 2) a = Point3(records.back().end) + Point3(nudge(rng) * t, nudge(rng) * t, 1.0);
            records.push_back(record(a, b, static_cast<std::int32_t>(rng() % faces.size())));
        }
        std::vector<std::int32_t> cutter;
        for (int k = 0; k < 6; ++k) cutter.push_back(static_cast<std::int32_t>(rng() % grid.size()));
        // Put a few end points right at cutter vertices.
        for (int k = 0; k < 6; ++k) {
            const Point3& v = grid[static_cast<std::size_t>(cutter[static_cast<std::size_t>(k)])];
            for (int i = 0; i < 3; ++i) records[static_cast<std::size_t>(k)].start[i] = v[i] + nudge(rng) * t;
        }
        const std::vector<Point3> points = endPoints(records);
        AxisDivider divider(mesh.get(), t, 2);
        divider.mergePoints(points, cutter, records);
        auto planeDistance = [](const Point3& p, const Point3& q) { return std::hypot(p[0] - q[0], p[1] - q[1]); };
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int r = secondSlot(records, i);
            ASSERT_GE(r, 0) << i;
            ASSERT_LT(r, static_cast<int>(points.size()));
            EXPECT_LT(planeDistance(points[i], points[static_cast<std::size_t>(r)]), 8.0 * t) << i;
            bool nearCutter = false;
            for (std::int32_t v : cutter)
                nearCutter = nearCutter || planeDistance(points[i], grid[static_cast<std::size_t>(v)]) < 4.0 * t;
            const int k = firstSlot(records, i);
            EXPECT_EQ(k >= 0, nearCutter) << i;
            if (k >= 0) {
                EXPECT_LT(planeDistance(points[i], grid[static_cast<std::size_t>(cutter[static_cast<std::size_t>(k)])]),
                          4.0 * t);
            }
        }
    }
}

} // namespace

namespace {

// A record with a non-finite end point must not disturb the others.
TEST(MergePointsSegments, NonFiniteEndPointLeavesTheOthersAlone) {
    MeshPtr mesh = makeSquare();
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const std::vector<Intersect> records{record(Point3(nan, 0.5, 0.0), insideFace0(0), 0),
                                         record(insideFace0(0), onDiagonal(0.3), 1),
                                         record(Point3(0.5 * kE, 0, 0), Point3(0.2, 0.1, inf), 0)};
    const Merged m = mergeSegments(mesh.get(), kTolerance, records);
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(insideFace0(0)))], insideFace0(0));
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(onDiagonal(0.3)))], onDiagonal(0.3));
    EXPECT_EQ(m.points[static_cast<std::size_t>(m.indexOf(Point3(0.5 * kE, 0, 0)))], Point3(0, 0, 0));
    const Merged list = mergeList({Point3(nan, 0, 0), Point3(0, 0, 0), Point3(0.01, 0, 0)}, 0.1);
    EXPECT_EQ(list.indexOf(Point3(0, 0, 0)), list.indexOf(Point3(0.01, 0, 0)));
}

} // namespace
