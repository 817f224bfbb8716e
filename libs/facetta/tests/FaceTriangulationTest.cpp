// Constrained Delaunay triangulation of one face by the face divider, checked
// against CGAL's constrained Delaunay triangulation of the face's plane.

#include "StopAfterSink.h"

#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <facetta/PolyFaceDivider.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

using Facetta::EdgeDivisionS;
using Facetta::PolyFaceDivider;
using Facetta::PolygonFaceS;
using Facetta::PolyHedronI;
using Point3 = Numerix::PointT<double, 3>;
using IdPair = PolyFaceDivider::IdPair;
using Triple = std::array<std::int32_t, 3>;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K>;

// A mesh holding the face (0, 1, 2) and the further points as free vertices.
struct FaceSetup {
    std::unique_ptr<PolyHedronI> mesh;
    Point3 normal;

    explicit FaceSetup(const std::vector<Point3>& points) {
        mesh.reset(Facetta::PolyHedronFactory::createPolyHedron(3, static_cast<int>(points.size())));
        for (const Point3& p : points) {
            std::int32_t id = -1;
            EXPECT_EQ(mesh->createVertex(p, id, -1), 0);
        }
        std::int32_t face = -1;
        EXPECT_EQ(mesh->createFace(std::vector<std::int32_t>{0, 1, 2}, face, -1), 0);
        normal = (points[1] - points[0]).cross(points[2] - points[0]);
        normal.normalize();
    }
    Point3 point(std::int32_t v) const { return Point3(mesh->getPointerOfPoint(v)); }
};

double area(const Point3& a, const Point3& b, const Point3& c) { return 0.5 * (b - a).cross(c - a).length(); }

Triple sorted(std::int32_t a, std::int32_t b, std::int32_t c) {
    Triple t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

std::set<std::pair<std::int32_t, std::int32_t>> edgesOf(const std::vector<PolygonFaceS>& faces) {
    std::set<std::pair<std::int32_t, std::int32_t>> edges;
    for (const PolygonFaceS& f : faces)
        for (int k = 0; k < 3; ++k) edges.emplace(std::max(f[k], f[(k + 1) % 3]), std::min(f[k], f[(k + 1) % 3]));
    return edges;
}

bool hasEdge(const std::vector<PolygonFaceS>& faces, std::int32_t a, std::int32_t b) {
    return edgesOf(faces).count({std::max(a, b), std::min(a, b)}) > 0;
}

// Triangles cover the face once, all facing the face's way; vertices taken
// onto an edge within the tolerance move the area by up to slack.
void expectCoversFace(const FaceSetup& s, const std::vector<PolygonFaceS>& faces, double slack = 0.0) {
    const double faceArea = area(s.point(0), s.point(1), s.point(2));
    double sum = 0.0;
    for (const PolygonFaceS& f : faces) {
        EXPECT_EQ(f[2], f[3]);
        const Point3 n = (s.point(f[1]) - s.point(f[0])).cross(s.point(f[2]) - s.point(f[0]));
        EXPECT_GT(n.dot(s.normal), 0.0) << f[0] << " " << f[1] << " " << f[2];
        sum += area(s.point(f[0]), s.point(f[1]), s.point(f[2]));
    }
    EXPECT_NEAR(sum, faceArea, 1e-9 * faceArea + slack);
}

void expectPlainDivisions(const std::vector<EdgeDivisionS>& divisions, const std::vector<std::int32_t>& corners) {
    ASSERT_EQ(divisions.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        const std::int32_t a = corners[static_cast<std::size_t>(j)], b = corners[static_cast<std::size_t>((j + 1) % 3)];
        const std::map<double, std::int32_t> expected{{0.0, std::max(a, b)}, {1.0, std::min(a, b)}};
        EXPECT_EQ(divisions[static_cast<std::size_t>(j)].edge, Facetta::PolyEdgeS(a, b));
        EXPECT_EQ(divisions[static_cast<std::size_t>(j)].vertices, expected);
    }
}

// In-plane coordinates of the face.
struct Frame {
    Point3 origin, u, v;
    Frame(const Point3& a, const Point3& b, const Point3& normal) : origin(a) {
        u = b - a;
        u.normalize();
        v = normal.cross(u);
    }
    K::Point_2 at(const Point3& p) const { return K::Point_2((p - origin).dot(u), (p - origin).dot(v)); }
};

struct RandomFace {
    std::vector<Point3> points;
    std::vector<IdPair> constraints;
};

bool segmentsCross(const K::Point_2& a, const K::Point_2& b, const K::Point_2& c, const K::Point_2& d) {
    return CGAL::do_intersect(K::Segment_2(a, b), K::Segment_2(c, d));
}

// A random face in space with points strictly inside and constraint
// segments between them that neither cross each other nor pass near
// another point.
RandomFace makeRandomFace(std::mt19937& rng, int count, int constraintCount) {
    std::uniform_real_distribution<double> coord(-10.0, 10.0), unit(0.0, 1.0);
    RandomFace r;
    Point3 c[3];
    do {
        for (Point3& p : c) p = Point3(coord(rng), coord(rng), coord(rng));
    } while (area(c[0], c[1], c[2]) < 20.0);
    r.points.assign(c, c + 3);
    for (int k = 0; k < count; ++k) {
        double w[3];
        do {
            w[0] = unit(rng);
            w[1] = unit(rng);
            w[2] = 1.0 - w[0] - w[1];
        } while (w[2] < 0.01 || w[0] < 0.01 || w[1] < 0.01);
        r.points.push_back(c[0] * w[0] + c[1] * w[1] + c[2] * w[2]);
    }
    Point3 normal = (c[1] - c[0]).cross(c[2] - c[0]);
    normal.normalize();
    const Frame frame(c[0], c[1], normal);
    std::vector<K::Point_2> flat;
    for (const Point3& p : r.points) flat.push_back(frame.at(p));
    std::uniform_int_distribution<int> pick(3, count + 2);
    for (int attempt = 0; attempt < 50 * constraintCount && static_cast<int>(r.constraints.size()) < constraintCount;
         ++attempt) {
        const int a = pick(rng), b = pick(rng);
        if (a == b) continue;
        const K::Segment_2 seg(flat[static_cast<std::size_t>(a)], flat[static_cast<std::size_t>(b)]);
        bool ok = true;
        for (const IdPair& e : r.constraints) {
            if (e.first == a || e.first == b || e.second == a || e.second == b) {
                // Sharing an end is fine unless the two overlap.
                if (CGAL::collinear(seg.source(), seg.target(), flat[static_cast<std::size_t>(e.first)]) &&
                    CGAL::collinear(seg.source(), seg.target(), flat[static_cast<std::size_t>(e.second)]))
                    ok = false;
                continue;
            }
            if (segmentsCross(seg.source(), seg.target(), flat[static_cast<std::size_t>(e.first)],
                              flat[static_cast<std::size_t>(e.second)]))
                ok = false;
            if (!ok) break;
        }
        for (std::size_t k = 0; ok && k < flat.size(); ++k)
            if (static_cast<int>(k) != a && static_cast<int>(k) != b &&
                CGAL::squared_distance(seg, flat[k]) < 1e-8)
                ok = false;
        if (ok) r.constraints.emplace_back(a, b);
    }
    return r;
}

} // namespace

TEST(FaceTriangulationPeer, MatchesCgalOnRandomFacesWithCrossingConstraints) {
    std::mt19937 rng(20240611);
    struct Size {
        int points, constraints;
    };
    for (const Size size : {Size{10, 3}, Size{10, 0}, Size{60, 15}, Size{250, 60}, Size{1000, 200}}) {
        for (int round = 0; round < (size.points >= 1000 ? 1 : 3); ++round) {
            const RandomFace r = makeRandomFace(rng, size.points, size.constraints);
            FaceSetup s(r.points);
            std::vector<IdPair> pairs(r.constraints);
            for (int v = 3; v < static_cast<int>(r.points.size()); ++v) pairs.emplace_back(v, v);
            PolyFaceDivider divider(s.mesh.get(), 1e-7, s.normal);
            std::vector<PolygonFaceS> faces;
            std::vector<EdgeDivisionS> divisions;
            const std::string label = std::to_string(size.points) + " points, round " + std::to_string(round);
            ASSERT_EQ(divider.constrainedDelaunay(0, pairs, faces, divisions), 0) << label;
            expectPlainDivisions(divisions, {0, 1, 2});
            expectCoversFace(s, faces);

            // CGAL in the face's own plane.
            const Frame frame(r.points[0], r.points[1], s.normal);
            CDT cdt;
            std::map<CDT::Vertex_handle, std::int32_t> idOf;
            std::vector<CDT::Vertex_handle> handles;
            for (std::size_t k = 0; k < r.points.size(); ++k) {
                handles.push_back(cdt.insert(frame.at(r.points[k])));
                idOf[handles.back()] = static_cast<std::int32_t>(k);
            }
            for (const IdPair& e : r.constraints)
                cdt.insert_constraint(handles[static_cast<std::size_t>(e.first)],
                                      handles[static_cast<std::size_t>(e.second)]);
            ASSERT_EQ(faces.size(), cdt.number_of_faces()) << label;
            std::set<Triple> expected, actual;
            for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
                expected.insert(sorted(idOf[f->vertex(0)], idOf[f->vertex(1)], idOf[f->vertex(2)]));
            for (const PolygonFaceS& f : faces) actual.insert(sorted(f[0], f[1], f[2]));
            EXPECT_EQ(actual, expected) << label;

            for (const IdPair& e : r.constraints) EXPECT_TRUE(hasEdge(faces, e.first, e.second)) << label;

            // Every edge that is not a constraint is locally Delaunay.
            std::set<std::pair<std::int32_t, std::int32_t>> constraintKeys;
            for (const IdPair& e : r.constraints)
                constraintKeys.emplace(std::max(e.first, e.second), std::min(e.first, e.second));
            std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> opposite;
            for (const PolygonFaceS& f : faces)
                for (int k = 0; k < 3; ++k)
                    opposite[{std::max(f[k], f[(k + 1) % 3]), std::min(f[k], f[(k + 1) % 3])}].push_back(f[(k + 2) % 3]);
            for (const auto& [edge, across] : opposite) {
                if (across.size() != 2 || constraintKeys.count(edge)) continue;
                const K::Point_2 a = frame.at(s.point(edge.first)), b = frame.at(s.point(edge.second));
                const K::Point_2 c = frame.at(s.point(across[0])), d = frame.at(s.point(across[1]));
                const K::Point_2 centre = CGAL::circumcenter(a, b, c);
                const double radius = std::sqrt(CGAL::squared_distance(centre, a));
                EXPECT_GE(std::sqrt(CGAL::squared_distance(centre, d)), radius * (1.0 - 1e-12))
                    << label << " edge " << edge.first << "-" << edge.second;
            }
        }
    }
}

TEST(FaceTriangulationCases, DivisionsFreeVerticesAndFlatFaces) {
    const double t = 0.01;
    const double e = t / 128.0;
    // Corners 0 (0,0), 1 (10,0), 2 (0,10).
    const std::vector<Point3> base{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    struct Case {
        const char* name;
        std::vector<Point3> extra; // ids 3, 4, ...
        std::vector<IdPair> pairs;
        std::size_t faceCount;
        std::vector<std::map<double, std::int32_t>> divisions; // per face edge
        std::vector<std::int32_t> absent;                      // vertices left out of the result
    };
    const std::map<double, std::int32_t> e01{{0.0, 1}, {1.0, 0}}, e12{{0.0, 2}, {1.0, 1}}, e20{{0.0, 2}, {1.0, 0}};
    const Case cases[] = {
        {"no pairs", {}, {}, 1, {e01, e12, e20}, {}},
        {"corner as free vertex ignored, repeats once", {{2, 2, 0}}, {{1, 1}, {3, 3}, {3, 3}}, 3, {e01, e12, e20}, {}},
        {"free vertex on an edge", {{4, 0.5 * e, 0}}, {{3, 3}}, 2, {{{0.0, 1}, {0.6, 3}, {1.0, 0}}, e12, e20}, {}},
        {"constraint vertex on an edge", {{0, 5, 0}, {3, 3, 0}}, {{3, 4}}, 4, {e01, e12, {{0.0, 2}, {0.5, 3}, {1.0, 0}}}, {}},
        // Height between t/128 and t/32 above the constraint edge 0-1: kept.
        {"flat face kept", {{4, 3 * e, 0}}, {{3, 3}}, 3, {e01, e12, e20}, {}},
        // Just outside edge 0-1 next to a vertex on it: its flat faces have a
        // border base that is no constraint and go.
        {"flat faces removed", {{5, 0, 0}, {5, -2 * e, 0}}, {{3, 3}, {4, 4}}, 2,
         {{{0.0, 1}, {0.5, 3}, {1.0, 0}}, e12, e20}, {4}},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points(base);
        points.insert(points.end(), c.extra.begin(), c.extra.end());
        FaceSetup s(points);
        PolyFaceDivider divider(s.mesh.get(), t, s.normal);
        std::vector<PolygonFaceS> faces{PolygonFaceS(9, 9, 9)};
        std::vector<EdgeDivisionS> divisions;
        ASSERT_EQ(divider.constrainedDelaunay(0, c.pairs, faces, divisions), 0) << c.name;
        EXPECT_EQ(faces.size(), c.faceCount) << c.name;
        ASSERT_EQ(divisions.size(), 3u) << c.name;
        for (std::size_t j = 0; j < 3; ++j) {
            ASSERT_EQ(divisions[j].vertices.size(), c.divisions[j].size()) << c.name << " edge " << j;
            auto x = divisions[j].vertices.begin();
            for (auto y = c.divisions[j].begin(); y != c.divisions[j].end(); ++x, ++y) {
                EXPECT_NEAR(x->first, y->first, 1e-6) << c.name << " edge " << j;
                EXPECT_EQ(x->second, y->second) << c.name << " edge " << j;
            }
        }
        std::set<std::int32_t> used;
        for (const PolygonFaceS& f : faces) used.insert({f[0], f[1], f[2]});
        for (std::int32_t v = 0; v < static_cast<std::int32_t>(points.size()); ++v) {
            const bool expectAbsent = std::find(c.absent.begin(), c.absent.end(), v) != c.absent.end();
            EXPECT_EQ(used.count(v) == 0, expectAbsent) << c.name << " vertex " << v;
        }
        for (const IdPair& p : c.pairs)
            if (p.first != p.second) {
                EXPECT_TRUE(hasEdge(faces, p.first, p.second)) << c.name;
            }
        SCOPED_TRACE(c.name);
        expectCoversFace(s, faces, 10.0 * e);
    }
}

TEST(FaceTriangulationCases, StopRequestReturns256WithDivisionsOnly) {
    FaceSetup s({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {2, 2, 0}});
    PolyFaceDivider divider(s.mesh.get(), 0.01, s.normal);
    FacettaTestSinks::StopAtOnce sink(true);
    Facetta::setPolyProgressManager(&sink);
    std::vector<PolygonFaceS> faces;
    std::vector<EdgeDivisionS> divisions;
    const int status = divider.constrainedDelaunay(0, {{3, 3}}, faces, divisions);
    Facetta::setPolyProgressManager(nullptr);
    EXPECT_EQ(status, 256);
    EXPECT_TRUE(faces.empty());
    expectPlainDivisions(divisions, {0, 1, 2});
}

TEST(FaceTriangulationFailures, MissingVerticesAndUnrecoveredConstraintsFail) {
    const std::vector<Point3> base{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    struct Case {
        const char* name;
        std::vector<Point3> extra;
        std::vector<IdPair> pairs;
        int status;
    };
    const Case cases[] = {
        {"free vertex beyond the super triangle", {{40, 40, 0}}, {{3, 3}}, PolyFaceDivider::kVertexOutside},
        {"constraint end beyond the super triangle", {{2, 2, 0}, {-30, 2, 0}}, {{3, 4}}, PolyFaceDivider::kVertexOutside},
        {"constraints crossing each other", {{1, 1, 0}, {5, 3, 0}, {1, 3, 0}, {4, 1, 0}}, {{3, 4}, {5, 6}},
         PolyFaceDivider::kConstraintNotRecovered},
        {"constraint through a vertex", {{1, 2, 0}, {5, 2, 0}, {3, 2, 0}, {3, 5, 0}}, {{5, 6}, {3, 4}},
         PolyFaceDivider::kConstraintNotRecovered},
        {"unknown vertex id", {}, {{3, 7}}, -1},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points(base);
        points.insert(points.end(), c.extra.begin(), c.extra.end());
        FaceSetup s(points);
        PolyFaceDivider divider(s.mesh.get(), 0.01, s.normal);
        std::vector<PolygonFaceS> faces;
        std::vector<EdgeDivisionS> divisions;
        EXPECT_EQ(divider.constrainedDelaunay(0, c.pairs, faces, divisions), c.status) << c.name;
        EXPECT_TRUE(faces.empty()) << c.name;
        if (c.status != -1) {
            EXPECT_EQ(divisions.size(), 3u) << c.name;
        }
    }
    // Not a face.
    FaceSetup s(base);
    PolyFaceDivider divider(s.mesh.get(), 0.01, s.normal);
    std::vector<PolygonFaceS> faces;
    std::vector<EdgeDivisionS> divisions;
    EXPECT_EQ(divider.constrainedDelaunay(4, {}, faces, divisions), -1);
}
