// Whole runs of the Nagata subdivider: uniform and adaptive refinement of
// whole meshes, area and cut-line refinement inside a copy, refused input.

#include "StopAfterSink.h"
#include "PolyHedronTestSupport.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyNagataSubDividerI.h>
#include <facetta/PolyProgressManagerI.h>

#include <gtest/gtest.h>

#include <numerix/LogCapture.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Facetta::EdgeCrossPointS;
using Facetta::PolyHedronI;

struct Options {
    int mode = 1;
    int ndiv = 2;
    double seAngle = 60.0;
    double stepAngle = 60.0 / 8.0;
    std::vector<int> faces;
    std::vector<EdgeCrossPointS> crossings;
    bool crossDepth = false;
    Point3 view{0.0, 0.0, 1.0};
};

MeshPtr subdivide(const PolyHedronI& input, const Options& o, int& status) {
    std::unique_ptr<Facetta::PolyNagataSubDividerI> tool(Facetta::createNagataSubDivider());
    EXPECT_TRUE(tool);
    tool->setPolyHedron(&input);
    tool->setSubdivisionFaces(o.faces);
    tool->setViewVector(o.view);
    tool->setSelectInfo(o.crossings);
    tool->setMaxDivisionNumber(o.ndiv);
    tool->setUniformFlag(o.mode, o.crossDepth);
    tool->setStepAngle(o.stepAngle);
    tool->setSEAngle(o.seAngle);
    tool->setPlaneAngle(0.05);
    tool->setTolerances(1e-6, 1e-8);
    PolyHedronI* out = nullptr;
    status = tool->execute(&out);
    return MeshPtr(out);
}

// Uses of every undirected edge by effective faces.
std::map<std::pair<int, int>, int> edgeUses(const PolyHedronI& mesh) {
    std::map<std::pair<int, int>, int> uses;
    std::vector<std::int32_t> v;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, v, false);
        for (std::size_t i = 0; i < v.size(); ++i) ++uses[std::minmax(v[i], v[(i + 1) % v.size()])];
    }
    return uses;
}

bool closedManifold(const PolyHedronI& mesh) {
    for (const auto& [edge, n] : edgeUses(mesh))
        if (n != 2) return false;
    return true;
}

int boundaryEdges(const PolyHedronI& mesh) {
    int n = 0;
    for (const auto& [edge, uses] : edgeUses(mesh)) n += uses == 1;
    return n;
}

double totalArea(const PolyHedronI& mesh) {
    double sum = 0.0;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        double a = 0.0;
        mesh.getAreaOfFace(f, a);
        sum += a;
    }
    return sum;
}

// Largest distance of a face centroid or vertex from the unit sphere.
double sphereDeviation(const PolyHedronI& mesh) {
    double worst = 0.0;
    std::vector<std::int32_t> v;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, v, false);
        Point3 c(0, 0, 0);
        for (std::int32_t id : v) {
            Point3 p;
            mesh.getCoordinatesOfPoint(id, p);
            worst = std::max(worst, std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0));
            for (int i = 0; i < 3; ++i) c[i] += p[i] / v.size();
        }
        worst = std::max(worst, std::fabs(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) - 1.0));
    }
    return worst;
}

bool allFinite(const PolyHedronI& mesh) {
    const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    for (std::int32_t v = -1; cloud.getNextPoint(v) == 0;) {
        double p[3];
        cloud.getCoordinatesOfPoint(v, p, false);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
    }
    return true;
}

MeshPtr plate(int n) { return surftest::grid(n, 0.0, 0.0, 1.0, 1.0).build(); }

TEST(NagataSubdivisionRun, UniformIcosphereGrowsByTheGridFormulaAndApproachesTheSphere) {
    MeshPtr sphere = surftest::icoSphere(1.0, 1).build();
    const int F = sphere->getNumberOfFaces(), V = sphere->getPointCloudI()->getNumberOfEffectivePoints();
    const int E = static_cast<int>(edgeUses(*sphere).size());
    const double before = sphereDeviation(*sphere);
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        int status = -100;
        Options o;
        o.ndiv = n;
        MeshPtr out = subdivide(*sphere, o, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(out->getNumberOfFaces(), n * n * F);
        EXPECT_EQ(out->getPointCloudI()->getNumberOfEffectivePoints(),
                  V + (n - 1) * E + F * (n - 1) * (n - 2) / 2);
        EXPECT_TRUE(closedManifold(*out));
        EXPECT_LT(sphereDeviation(*out), before);
    }
}

TEST(NagataSubdivisionRun, AdaptiveRefinesACurvedMeshWithoutCracks) {
    MeshPtr sphere = surftest::icoSphere(1.0, 1).build();
    int status = -100;
    Options o;
    o.mode = 0;
    o.ndiv = 3;
    o.stepAngle = 60.0 / 32.0;
    MeshPtr out = subdivide(*sphere, o, status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(out->getNumberOfFaces(), sphere->getNumberOfFaces());
    EXPECT_TRUE(closedManifold(*out));
    EXPECT_LT(sphereDeviation(*out), sphereDeviation(*sphere));
}

TEST(NagataSubdivisionRun, AdaptiveFlatPlateHasNothingToDivide) {
    MeshPtr flat = plate(4);
    int status = -100;
    Options o;
    o.mode = 0;
    o.ndiv = 3;
    MeshPtr out = subdivide(*flat, o, status);
    EXPECT_EQ(status, 2);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getNumberOfFaces(), 0);
}

TEST(NagataSubdivisionRun, UniformFlatPlateStaysFlatAndKeepsItsArea) {
    MeshPtr flat = plate(3);
    int status = -100;
    Options o;
    o.ndiv = 3;
    MeshPtr out = subdivide(*flat, o, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out->getNumberOfFaces(), 9 * flat->getNumberOfFaces());
    EXPECT_NEAR(totalArea(*out), 9.0, 1e-9);
    const Facetta::PointCloudI& cloud = *out->getPointCloudI();
    for (std::int32_t v = -1; cloud.getNextPoint(v) == 0;) {
        double p[3];
        cloud.getCoordinatesOfPoint(v, p, false);
        EXPECT_NEAR(p[2], 0.0, 1e-12);
    }
}

TEST(NagataSubdivisionRun, RefusedInput) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        int mode;
        int expected;
        int ndiv = 2;
    };
    std::vector<Case> cases;
    cases.push_back({"mode out of range", plate(2), 2, -9});
    cases.push_back({"uniform division number 0", plate(2), 1, -9, 0});
    cases.push_back({"no face", makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}), 1, -9});
    cases.push_back({"quadrangle", makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}), 1, -9});
    cases.push_back({"area mode without selection", plate(2), -1, -1});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -100;
        Options o;
        o.mode = c.mode;
        o.ndiv = c.ndiv;
        MeshPtr out = subdivide(*c.mesh, o, status);
        EXPECT_EQ(status, c.expected);
        EXPECT_TRUE(out);
    }
}

// Two triangles folded back onto each other: with the widest smooth-edge
// angle their normals cancel in the weighted mean at the shared edge.
TEST(NagataSubdivisionRun, CancellingNormalsGiveNoNaNPointsAndNoHoles) {
    MeshPtr fin = makeMesh({{0, 0, 0}, {1, 0, 0}, {0.3, 1, 0}, {0.3, 1, 0}}, {{0, 1, 2}, {1, 0, 3}});
    int status = -100;
    Options o;
    o.seAngle = 180.0;
    MeshPtr out = subdivide(*fin, o, status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(allFinite(*out));
    EXPECT_EQ(out->getNumberOfFaces(), 8);
}

TEST(NagataSubdivisionRun, StopRequestAtTwentyPercent) {
    FacettaTestSinks::StopAtOnce sink;
    Facetta::setPolyProgressManager(&sink);
    MeshPtr flat = plate(2);
    int status = -100;
    MeshPtr out = subdivide(*flat, Options{}, status);
    Facetta::setPolyProgressManager(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(sink.percents, (std::vector<int>{5, 20}));
    EXPECT_EQ(out->getNumberOfFaces(), 0);
}

// A 4 x 4 plate with a bump in the middle, so that the area is curved.
MeshPtr bumpyPlate() {
    return surftest::grid(4, 0.0, 0.0, 1.0, 1.0, [](double x, double y) {
               return 0.6 * std::exp(-((x - 2) * (x - 2) + (y - 2) * (y - 2)));
           }).build();
}

// Faces of the plate's square (i, j).
std::vector<int> square(int i, int j) { return {2 * (4 * j + i), 2 * (4 * j + i) + 1}; }

TEST(NagataSubdivisionRun, AreaModeRefinesTheSelectionAndItsRingOnly) {
    struct Case {
        const char* name;
        bool flat;
        int i, j;
        int extraBoundaryEdges; // the selection's sides on the mesh border are divided too
    };
    const Case cases[] = {{"inner, flat", true, 1, 1, 0},
                          {"inner, bumpy", false, 1, 1, 0},
                          {"corner, flat", true, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr input = c.flat ? plate(4) : bumpyPlate();
        Options o;
        o.mode = -1;
        o.faces = square(c.i, c.j);
        int status = -100;
        MeshPtr out = subdivide(*input, o, status);
        ASSERT_EQ(status, 0);
        EXPECT_GT(out->getNumberOfFaces(), input->getNumberOfFaces());
        // Untouched outside the area, crack-free inside it.
        EXPECT_EQ(boundaryEdges(*out), boundaryEdges(*input) + c.extraBoundaryEdges);
        for (const auto& [edge, n] : edgeUses(*out)) EXPECT_LE(n, 2);
        EXPECT_TRUE(out->isEffectiveFace(31));
        EXPECT_FALSE(out->isEffectiveFace(o.faces[0]));
        if (c.flat) {
            EXPECT_NEAR(totalArea(*out), 16.0, 1e-9);
        }
    }
}

TEST(NagataSubdivisionRun, AreaModeKeepsAFaceThatGetsNoChildren) {
    // Face 1 has two corners at one place: the per-face routine refuses it.
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 0}},
                            {{0, 1, 2}, {1, 4, 2}, {0, 2, 3}});
    Options o;
    o.mode = -1;
    o.faces = {0, 1};
    int status = -100;
    MeshPtr out = subdivide(*mesh, o, status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(out->isEffectiveFace(1));
    EXPECT_FALSE(out->isEffectiveFace(0));
    EXPECT_TRUE(allFinite(*out));
}

TEST(NagataSubdivisionRun, CutLineSplitsTheCrossedEdgesAtTheCrossings) {
    MeshPtr input = plate(4);
    // Square (1, 1): faces 10 (6, 7, 12) and 11 (6, 12, 11). The line crosses
    // edge 6-7 a quarter from vertex 7 and edge 7-12 in the middle; each
    // crossing is reported for both faces of its edge.
    auto crossing = [](int face, int larger, int smaller, double x, double y) {
        EdgeCrossPointS c;
        c.faceId = face;
        c.edge[0] = larger;
        c.edge[1] = smaller;
        c.crossPoint[0] = x;
        c.crossPoint[1] = y;
        c.positionStatus = 0;
        return c;
    };
    Options o;
    o.mode = -2;
    o.faces = square(1, 1);
    o.crossings = {crossing(10, 7, 6, 1.75, 1.0), crossing(3, 7, 6, 1.75, 1.0), crossing(10, 12, 7, 2.0, 1.5),
                   crossing(13, 12, 7, 2.0, 1.5)};
    int status = -100;
    MeshPtr out = subdivide(*input, o, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(totalArea(*out), 16.0, 1e-9);
    EXPECT_EQ(boundaryEdges(*out), boundaryEdges(*input));
    for (const auto& [edge, n] : edgeUses(*out)) EXPECT_LE(n, 2);
    bool foundA = false, foundB = false;
    const Facetta::PointCloudI& cloud = *out->getPointCloudI();
    for (std::int32_t v = -1; cloud.getNextPoint(v) == 0;) {
        double p[3];
        cloud.getCoordinatesOfPoint(v, p, false);
        foundA |= std::fabs(p[0] - 1.75) < 1e-9 && std::fabs(p[1] - 1.0) < 1e-9;
        foundB |= std::fabs(p[0] - 2.0) < 1e-9 && std::fabs(p[1] - 1.5) < 1e-9;
    }
    EXPECT_TRUE(foundA);
    EXPECT_TRUE(foundB);

    // Crossings at vertices only: nothing to divide.
    for (auto& c : o.crossings) c.positionStatus = 1;
    out = subdivide(*input, o, status);
    EXPECT_EQ(status, 3);
}

// Every detail line of every routine is written without harm.
TEST(NagataSubdivisionRun, TracesTheRunsInDetail) {
    Numerix::LogCapture capture("Facetta::PolyNagataSubDivider::*", 0);
    struct Case {
        const char* name;
        MeshPtr mesh;
        int mode;
        int expected;
        const wchar_t* driver;
    };
    std::vector<Case> cases;
    cases.push_back({"adaptive", surftest::icoSphere(1.0, 0).build(), 0, 0, L"MeshSubdivisionByCNP"});
    cases.push_back({"uniform", plate(1), 1, 0, L"MeshSubdivisionByCNP"});
    cases.push_back({"area", bumpyPlate(), -1, 0, L"MeshSubdivision2ByCNP"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        Options o;
        o.mode = c.mode;
        o.ndiv = 3;
        o.faces = square(1, 1);
        int status = -100;
        MeshPtr out = subdivide(*c.mesh, o, status);
        EXPECT_EQ(status, c.expected);
        EXPECT_TRUE(capture.contains(std::wstring(L"enter ") + c.driver + L" --------------------"));
        EXPECT_TRUE(capture.contains(std::wstring(c.driver) + L": status = " + std::to_wstring(c.expected)));
        EXPECT_TRUE(capture.contains(L"exit  MeanNormalOfSmoothAdjFV --------------------"));
    }
}

} // namespace
