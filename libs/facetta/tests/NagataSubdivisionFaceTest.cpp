// The per-face routines of the Nagata subdivider (child corners, barycentric
// triples, corner order), outline runs, sharp edges, and the transfer of
// colours, materials and UVs to the children.

#include "PolyHedronTestSupport.h"
#include "SurfaceTestMeshes.h"
#include "UVMeshTestSupport.h"

#include "subdivision/PolyNagataSubDivider.h"

#include <facetta/FaceAttributeU.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Facetta::EdgeCrossPointS;
using Facetta::PolyHedronI;
using Facetta::PolyNagataSubDivider;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;

// One flat triangle (0,0,0), (1,0,0), (0,1,0) with upward corner normals and
// the given side counts (side i from corner i to corner i + 1).
struct OneFace {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    PolyNagataSubDivider tool;
    int count = 0;
    std::vector<Point3> points, triples;
    int order[3] = {-1, -1, -1};

    explicit OneFace(std::array<int, 3> counts, int ndivmax = 2) {
        tool.setPolyHedron(mesh.get());
        tool.setMaxDivisionNumber(ndivmax);
        tool.setTolerances(1e-6, 1e-8);
        tool.setSEAngle(60.0);
        tool.setPlaneAngle(0.05);
        for (int v = 0; v < 3; ++v) tool.optNormals()[v][0] = {0.0, 0.0, 1.0};
        for (int i = 0; i < 3; ++i) tool.divisionCounts()[std::min(i, (i + 1) % 3)][std::max(i, (i + 1) % 3)] = counts[i];
    }
    // Children cover the face once, all turned upwards; a child with two
    // equal corners (a row ending on a corner) is left for the caller to drop.
    void expectTiling() const {
        double area = 0.0;
        for (int j = 0; j < count; ++j) {
            const Point3 &a = points[3 * j], &b = points[3 * j + 1], &c = points[3 * j + 2];
            const double z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            if (a == b || b == c || c == a) {
                EXPECT_EQ(z, 0.0);
                continue;
            }
            EXPECT_GT(z, 0.0) << "child " << j;
            area += z / 2.0;
        }
        EXPECT_NEAR(area, 0.5, 1e-12);
        ASSERT_EQ(triples.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point3& w = triples[i];
            EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-12);
            // On a flat face the point is the triple applied to the corners
            // in the routine's order.
            const Point3 corner[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            for (int c = 0; c < 3; ++c) {
                const double expected = w[0] * corner[order[0]][c] + w[1] * corner[order[1]][c] +
                                        w[2] * corner[order[2]][c];
                EXPECT_NEAR(points[i][c], expected, 1e-12) << "corner " << i;
            }
        }
    }
    bool hasTriple(double u, double v, double w) const {
        for (const Point3& t : triples)
            if (std::fabs(t[0] - u) < 1e-12 && std::fabs(t[1] - v) < 1e-12 && std::fabs(t[2] - w) < 1e-12) return true;
        return false;
    }
};

TEST(NagataSubdivisionFace, UniformTriplesFollowTheGrid) {
    OneFace f({1, 1, 1}, 2);
    ASSERT_EQ(f.tool.ColorUniformSubdivisionOfOneCNP(0, f.count, f.points, f.triples), 0);
    ASSERT_EQ(f.count, 4);
    f.order[0] = 0, f.order[1] = 1, f.order[2] = 2;
    f.expectTiling();
    const double expected[6][3] = {{1, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(f.triples[i][c], expected[i][c]);

    for (int n : {0, 1, 3}) {
        OneFace g({1, 1, 1}, n);
        const int status = g.tool.ColorUniformSubdivisionOfOneCNP(0, g.count, g.points, g.triples);
        EXPECT_EQ(status, n < 1 ? -1 : 0);
        EXPECT_EQ(g.count, n < 1 ? 0 : n * n);
    }
}

TEST(NagataSubdivisionFace, AdaptiveRotationAndChildren) {
    struct Case {
        std::array<int, 3> counts;
        int status, children;
        std::array<int, 3> order;
    };
    const Case cases[] = {
        {{1, 1, 1}, 0, 1, {2, 0, 1}}, {{2, 2, 2}, 0, 4, {2, 0, 1}}, {{3, 3, 3}, 0, 9, {2, 0, 1}},
        {{1, 3, 1}, 0, 3, {1, 2, 0}}, {{4, 1, 2}, 0, 5, {0, 1, 2}}, {{2, 5, 3}, 0, -1, {-1, -1, -1}},
        {{6, 1, 1}, 2, 0, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counts));
        OneFace f(c.counts, 5);
        EXPECT_EQ(f.tool.ColorAdaptiveSubdivisionSelfOfOneCNP(0, f.count, f.points, f.triples, f.order), c.status);
        if (c.children >= 0) {
            EXPECT_EQ(f.count, c.children);
        }
        if (c.order[0] >= 0) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(f.order[i], c.order[i]);
        }
        if (c.status == 0) {
            f.expectTiling();
        } else {
            EXPECT_TRUE(f.points.empty() && f.triples.empty());
        }
    }
    OneFace f({1, 3, 1}, 3);
    f.tool.ColorAdaptiveSubdivisionSelfOfOneCNP(0, f.count, f.points, f.triples, f.order);
    EXPECT_TRUE(f.hasTriple(2.0 / 3.0, 1.0 / 3.0, 0.0));
    EXPECT_TRUE(f.hasTriple(1.0 / 3.0, 2.0 / 3.0, 0.0));
}

TEST(NagataSubdivisionFace, EdgeSplitPatterns) {
    struct Case {
        std::array<int, 3> counts;
        int status, children;
        std::array<int, 3> order;
    };
    const Case cases[] = {
        {{1, 1, 1}, 1, 1, {0, 1, 2}}, {{2, 1, 1}, 0, 2, {2, 0, 1}}, {{1, 2, 2}, 0, 3, {0, 1, 2}},
        {{2, 2, 2}, 0, 4, {1, 2, 0}}, {{3, 1, 1}, 1, 1, {0, 1, 2}},
    };
    const double view[3] = {0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counts));
        OneFace f(c.counts);
        EXPECT_EQ(f.tool.ColorEdgeSubdivisionOfOneCNP(0, view, {}, f.count, f.points, f.triples, f.order), c.status);
        EXPECT_EQ(f.count, c.children);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.order[i], c.order[i]);
        f.expectTiling();
    }
    OneFace f({2, 1, 1});
    f.tool.ColorEdgeSubdivisionOfOneCNP(0, view, {}, f.count, f.points, f.triples, f.order);
    EXPECT_TRUE(f.hasTriple(0.0, 0.5, 0.5));
}

TEST(NagataSubdivisionFace, EdgeSplitAtThePickedCrossingAndDepth) {
    EdgeCrossPointS pick;
    pick.faceId = 7; // not compared
    pick.edge[0] = 1;
    pick.edge[1] = 0;
    pick.crossPoint[0] = 0.75; // a quarter of the chord from vertex 1
    pick.crossDepth = 2.0;
    const double view[3] = {0, 0, 1};
    struct Case {
        bool depthFlag;
        double depth;
        double z;
    };
    const Case cases[] = {{false, 2.0, 0.0}, {true, 2.0, 2.0}, {true, std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const Case& c : cases) {
        OneFace f({2, 1, 1});
        f.tool.setUniformFlag(-2, c.depthFlag);
        pick.crossDepth = c.depth;
        ASSERT_EQ(f.tool.ColorEdgeSubdivisionOfOneCNP(0, view, {pick}, f.count, f.points, f.triples, f.order), 0);
        // Order (2, 0, 1): the split side runs from stored corner 0 to 1.
        bool found = false;
        for (std::size_t i = 0; i < f.points.size(); ++i)
            if (std::fabs(f.triples[i][1] - 0.25) < 1e-12 && std::fabs(f.triples[i][2] - 0.75) < 1e-12) {
                found = true;
                EXPECT_NEAR(f.points[i][0], 0.75, 1e-12);
                EXPECT_NEAR(f.points[i][2], c.z, 1e-12);
            }
        EXPECT_TRUE(found);
    }
}

// An edge (0,0,0)-(1,0,0) whose end normals lean 29 degrees outwards turns by
// 58 degrees between its end tangents.
TEST(NagataSubdivisionFace, EdgeCountsFollowTheTurningAngle) {
    struct Case {
        int ndivmax;
        double seAngle, stepAngle;
        int status, count;
    };
    const Case cases[] = {
        {5, 120, 20, 0, 3}, {2, 120, 20, 0, 2}, {5, 15, 25, 0, 4}, {5, 120, 0, 0, 1}, {5, 120, 200, 0, 1},
        {0, 120, 20, -1, 1},
    };
    const double a = 29.0 * 3.141592653589793 / 180.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<double>{double(c.ndivmax), c.seAngle, c.stepAngle}));
        OneFace f({1, 1, 1}, c.ndivmax);
        f.tool.setSEAngle(c.seAngle);
        f.tool.setStepAngle(c.stepAngle);
        f.tool.optNormals()[0][0] = {-std::sin(a), 0.0, std::cos(a)};
        f.tool.optNormals()[1][0] = {std::sin(a), 0.0, std::cos(a)};
        int count = -1;
        EXPECT_EQ(f.tool.NdivByAngleDivideOfOneEdge(0, 0, 1, count), c.status);
        EXPECT_EQ(count, c.count);
    }
}

TEST(NagataSubdivisionFace, BalancingRaisesCoarseSidesNextToFineOnes) {
    struct Case {
        const char* name;
        double x1; // corner 1 at (x1, 0); corners 0 and 2 at the origin and (0, 1)
        std::array<int, 3> counts, expected;
        int allOnes;
    };
    const Case cases[] = {
        {"long sides next to a finely divided short one", 4.0, {1, 1, 3}, {3, 3, 3}, 0},
        {"only the side longer than 2.25 references", 1.2, {1, 1, 3}, {1, 3, 3}, 0},
        {"counts 2, 3, 4 stay", 1.0, {2, 3, 4}, {2, 3, 4}, 0},
        {"counts 2, 3, 5 raise the 2", 2.0, {2, 5, 3}, {3, 5, 3}, 0},
        {"all ones", 1.0, {1, 1, 1}, {1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneFace f(c.counts, 5);
        f.mesh->getPointCloudI()->setCoordinatesOfPoint(1, Point3(c.x1, 0.0, 0.0), true);
        EXPECT_EQ(f.tool.balanceDivisionCounts(), c.allOnes);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.tool.divisionCounts()[std::min(i, (i + 1) % 3)][std::max(i, (i + 1) % 3)], c.expected[i])
                << "side " << i;
    }
}

TEST(NagataSubdivisionFace, OutlineRuns) {
    struct Case {
        const char* name;
        std::vector<Point3> loop;
        int status, runs;
    };
    const Case cases[] = {
        {"square with side midpoints",
         {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}, {0.5, 1, 0}, {0, 1, 0}, {0, 0.5, 0}}, 0, 4},
        {"square starting mid-side",
         {{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, 0, 4},
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 1, 3},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, 3},
        {"hexagon", {{2, 0, 0}, {1, 1.7, 0}, {-1, 1.7, 0}, {-2, 0, 0}, {-1, -1.7, 0}, {1, -1.7, 0}}, 2, 4},
    };
    OneFace f({1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        double lengths[4];
        EXPECT_EQ(f.tool.ContourStraightLineExtraction(c.loop, runs, lengths), c.status);
        EXPECT_EQ(runs, c.runs);
        if (c.status == 0) {
            for (double l : lengths) EXPECT_NEAR(l, 1.0, 1e-12);
        }
    }
}

TEST(NagataSubdivisionFace, PlaneAreasAreClassifiedByTheirOutline) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        int deformability;
    };
    std::vector<Case> cases;
    cases.push_back({"square", FacettaMeshTest::makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                         {{0, 1, 2}, {0, 2, 3}}),
                     2});
    cases.push_back({"strip ten times longer than wide", surftest::grid(1, 0, 0, 10, 1).build(), 1});
    cases.push_back({"area with an inner vertex",
                     FacettaMeshTest::makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
                                               {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}),
                     0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolyNagataSubDivider tool;
        tool.setPolyHedron(c.mesh.get());
        tool.setSEAngle(60.0);
        tool.setPlaneAngle(0.05);
        tool.fillFaceNormals();
        Facetta::PlaneAreaS area;
        ASSERT_EQ(tool.PlaneAreaRecognition(0, 0.1, 1.5, 2.9, 0, area), 0);
        EXPECT_EQ(static_cast<int>(area.m_flist.size()), c.mesh->getNumberOfFaces());
        EXPECT_EQ(area.m_deformability, c.deformability);
    }
}

// A cube stays a cube: its faces are flat areas and its edges sharp.
TEST(NagataSubdivisionFace, SharpEdgesAndFlatAreasSurvive) {
    MeshPtr cube = makeMesh({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                            {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                             {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
    PolyNagataSubDivider tool;
    tool.setPolyHedron(cube.get());
    tool.setMaxDivisionNumber(3);
    tool.setUniformFlag(1, false);
    tool.setStepAngle(7.5);
    tool.setSEAngle(60.0);
    tool.setPlaneAngle(0.05);
    tool.setTolerances(1e-6, 1e-8);
    PolyHedronI* raw = nullptr;
    ASSERT_EQ(tool.execute(&raw), 0);
    MeshPtr out(raw);
    EXPECT_EQ(tool.planeAreas().size(), 6u);
    EXPECT_EQ(out->getNumberOfFaces(), 9 * 12);
    const Facetta::PointCloudI& cloud = *out->getPointCloudI();
    for (std::int32_t v = -1; cloud.getNextPoint(v) == 0;) {
        double p[3];
        cloud.getCoordinatesOfPoint(v, p, false);
        EXPECT_NEAR(std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])}), 1.0, 1e-12);
    }
}

// Two UV islands side by side (seam along x = 1), colours that are a linear
// function of the position and a material per column.
TEST(NagataSubdivisionFace, ColoursMaterialsAndUVsReachTheChildren) {
    auto input = FacettaUVTest::makeUVGrid(2, 1, 1);
    ASSERT_TRUE(input);
    Facetta::PointCloudI& cloud = *input->getPointCloudI();
    Facetta::PointAttributeU white{};
    ASSERT_EQ(cloud.enableAttribute(10001, &white), 0);
    auto colourAt = [](const double* p) { return std::array<float, 4>{float(p[0] / 2), float(p[1]), 0.25f, 1.0f}; };
    for (std::int32_t v = -1; cloud.getNextPoint(v) == 0;) {
        double p[3];
        cloud.getCoordinatesOfPoint(v, p, false);
        Facetta::PointAttributeU c{};
        const auto rgba = colourAt(p);
        for (int i = 0; i < 4; ++i) c.fValue[i] = rgba[i];
        cloud.setAttribute(v, 10001, c, true);
    }
    Facetta::FaceAttributeU none{};
    ASSERT_EQ(input->enableAttribute(10002, &none), 0);
    for (std::int32_t f = -1; input->getNextFace(f) == 0;) {
        Facetta::FaceAttributeU m{};
        m.iValue = f < 2 ? 3 : 8;
        input->setAttribute(f, 10002, m, true);
    }

    PolyNagataSubDivider tool;
    tool.setPolyHedron(input.get());
    tool.setMaxDivisionNumber(2);
    tool.setUniformFlag(1, false);
    tool.setStepAngle(7.5);
    tool.setSEAngle(60.0);
    tool.setPlaneAngle(0.05);
    tool.setTolerances(1e-6, 1e-8);
    PolyHedronI* raw = nullptr;
    ASSERT_EQ(tool.execute(&raw), 0);
    ASSERT_TRUE(raw && raw->isParameterized());
    std::unique_ptr<Facetta::ParameterizedPolyHedronI> out(dynamic_cast<Facetta::ParameterizedPolyHedronI*>(raw));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getNumberOfFaces(), 16);
    EXPECT_EQ(out->getPointCloudI()->getNumberOfEffectivePoints(), 15);
    EXPECT_TRUE(FacettaUVTest::uvSideIsConsistent(*out));

    const Facetta::PointCloudI& ocloud = *out->getPointCloudI();
    for (std::int32_t v = -1; ocloud.getNextPoint(v) == 0;) {
        double p[3];
        ocloud.getCoordinatesOfPoint(v, p, false);
        Facetta::PointAttributeU c{};
        ASSERT_EQ(ocloud.getAttribute(v, 10001, c, true), 0);
        const auto rgba = colourAt(p);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.fValue[i], rgba[i], 1e-6) << "vertex " << v;
        // The seam keeps two UV vertices at each of its points, elsewhere one.
        std::unordered_set<std::int32_t> uvs;
        out->getUVVertexIds(v, uvs);
        EXPECT_EQ(uvs.size(), std::fabs(p[0] - 1.0) < 1e-9 ? 2u : 1u) << p[0] << ", " << p[1];
    }
    std::vector<std::int32_t> ids;
    for (std::int32_t f = -1; out->getNextFace(f) == 0;) {
        ASSERT_GE(out->getUVFaceId(f), 0);
        out->getVerticesOfFace(f, ids, false);
        double cx = 0.0;
        for (std::int32_t v : ids) cx += out->getPointerOfPoint(v)[0] / 3.0;
        Facetta::FaceAttributeU m{};
        ASSERT_EQ(out->getAttribute(f, 10002, m, true), 0);
        EXPECT_EQ(m.iValue, cx < 1.0 ? 3 : 8);
        // UVs follow the 3D positions inside each island.
        std::vector<FacettaUVTest::Point2> uv;
        out->getUVCoordinatesOfFace(f, uv);
        ASSERT_EQ(uv.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const double* p = out->getPointerOfPoint(ids[k]);
            const double island = cx < 1.0 ? 0.0 : FacettaUVTest::kIslandGap;
            EXPECT_NEAR(uv[k][0], FacettaUVTest::kScale * p[0] + island, 1e-9);
            EXPECT_NEAR(uv[k][1], FacettaUVTest::kScale * p[1], 1e-9);
        }
    }
}

} // namespace
