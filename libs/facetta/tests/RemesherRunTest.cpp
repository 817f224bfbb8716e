// Whole remeshing runs: lengths, stops, corners, feature lines, colours and
// UVs, and the small geometric helpers of the steps.
#include "RemeshTestMeshes.h"
#include "StopAfterSink.h"
#include "UVMeshTestSupport.h"
#include "remesh/PolyRemesher.h"

#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyProgressManagerI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

using namespace remeshtest;
using Facetta::PolyRemesher;

using FacettaTestSinks::StopAfter;
struct RunResult {
    int status = 0;
    MeshPtr mesh;
};

RunResult execute(PolyRemesher& remesher, Facetta::PolyProgressManagerI* sink = nullptr) {
    std::unique_ptr<Facetta::ResultRemeshingI> result(remesher.execute(sink));
    RunResult run;
    run.status = result ? result->getStatus() : -10;
    Facetta::PolyHedronI* out = nullptr;
    if (result && result->getPolyHedron(out)) run.mesh.reset(out);
    return run;
}

void configure(PolyRemesher& r, Facetta::PolyHedronI& mesh, double lower, double upper, int iterations = 10) {
    r.setTargetPolygon(&mesh);
    ASSERT_TRUE(r.setTargetLowerEdgeLength(lower));
    ASSERT_TRUE(r.setTargetUpperEdgeLength(upper));
    ASSERT_TRUE(r.setDiffusionThreshold(0.8));
    ASSERT_TRUE(r.setIterationCount(iterations));
}

int kindOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Facetta::PointAttributeU value{};
    mesh.getPointCloudI()->getAttribute(v, 0, value, true);
    return value.iValue;
}

TEST(RemesherRun, LengthRules) {
    struct Case {
        double lower, upper;
        double shortest, longest;
        bool adaptive;
        double eps;
    };
    const Case cases[] = {
        {0.5, 0.6, 0.6125, 0.6125, false, 0.6125 * 0.6125 / 1000.0},
        {0.1, 1.0, 0.125, 1.0, true, 1.5625e-5},
        {4.0, 4.0, 4.0, 4.0, false, 0.01},
        {0.3, 0.3, 0.3, 0.3, false, 0.00009},
    };
    auto input = sphere(2, 2.0);
    for (const Case& c : cases) {
        PolyRemesher r;
        configure(r, *input, c.lower, c.upper, 1);
        const RunResult run = execute(r);
        EXPECT_EQ(run.status, 0) << c.lower;
        EXPECT_TRUE(run.mesh);
        const Facetta::RemeshLengthRangeS& lengths = r.getRunLengths();
        EXPECT_DOUBLE_EQ(lengths.shortest, c.shortest) << c.lower;
        EXPECT_DOUBLE_EQ(lengths.longest, c.longest) << c.lower;
        EXPECT_EQ(lengths.adaptive, c.adaptive) << c.lower;
        EXPECT_DOUBLE_EQ(lengths.bound, c.eps) << c.lower;
        // The caller's options stay as set, so a second run starts alike.
        EXPECT_EQ(r.getLengthRange().shortest, c.lower);
    }
}

TEST(RemesherRun, StopRequests) {
    auto input = sphere(2);
    const std::vector<Point3> before = [&] {
        std::vector<Point3> p;
        input->getPointCloudI()->getAllPoints(p, false);
        return p;
    }();
    {
        PolyRemesher r;
        configure(r, *input, 0.1, 0.1);
        StopAfter atOnce(0);
        const RunResult run = execute(r, &atOnce);
        EXPECT_EQ(run.status, 256);
        EXPECT_FALSE(run.mesh);
    }
    {
        PolyRemesher r;
        configure(r, *input, 0.1, 0.1);
        StopAfter afterCopy(1);
        const RunResult run = execute(r, &afterCopy);
        EXPECT_EQ(run.status, 256);
        ASSERT_TRUE(run.mesh);
        std::vector<Point3> after;
        run.mesh->getPointCloudI()->getAllPoints(after, false);
        EXPECT_EQ(after, before);
        EXPECT_EQ(run.mesh->getNumberOfFaces(), input->getNumberOfFaces());
    }
}

// Remeshing a box: the eight corners stay where they were, and every vertex
// on a feature line lies on an edge of the box.
TEST(RemesherRun, CornersAndFeatureLinesOfABox) {
    auto input = box(1.0, 0.25);
    std::vector<std::int32_t> corners;
    for (std::int32_t v = 0; v < input->getPointCloudI()->getNumberOfPointSlots(); ++v) {
        Point3 p;
        input->getCoordinatesOfPoint(v, p);
        bool corner = true;
        for (int k = 0; k < 3; ++k) corner = corner && (p[k] == 0.0 || p[k] == 1.0);
        if (corner) corners.push_back(v);
    }
    ASSERT_EQ(corners.size(), 8u);

    PolyRemesher r;
    configure(r, *input, 0.1, 0.1);
    std::vector<int> kinds;
    std::vector<Facetta::PolyEdgeS> featureEdges;
    ASSERT_EQ(r.getFeatures(kinds, featureEdges), 0);
    EXPECT_EQ(featureEdges.size(), 48u);  // twelve box edges of four segments
    for (std::int32_t v : corners) EXPECT_TRUE(kinds[static_cast<std::size_t>(v)] & 4) << v;

    const RunResult run = execute(r);
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.mesh);
    EXPECT_GT(run.mesh->getNumberOfFaces(), 4 * input->getNumberOfFaces());
    for (std::int32_t v : corners) {
        Point3 a, b;
        input->getCoordinatesOfPoint(v, a);
        ASSERT_EQ(run.mesh->getCoordinatesOfPoint(v, b), 0) << v;
        EXPECT_EQ(a, b) << v;
    }
    std::vector<std::int32_t> vertices;
    run.mesh->getNonIsolatedVertices(vertices);
    int onLines = 0;
    for (std::int32_t v : vertices) {
        if (!(kindOf(*run.mesh, v) & 0xaa)) continue;
        ++onLines;
        Point3 p;
        run.mesh->getCoordinatesOfPoint(v, p);
        int atSide = 0;
        for (int k = 0; k < 3; ++k) atSide += std::abs(p[k]) < 1e-9 || std::abs(p[k] - 1.0) < 1e-9;
        EXPECT_GE(atSide, 2) << v << " at " << p[0] << " " << p[1] << " " << p[2];
    }
    EXPECT_GT(onLines, 48);
}

// A flat parameterised grid whose colours (all four channels) and UVs are
// linear in the position: whatever the run moves, both must follow.
TEST(RemesherRun, ColoursAndUVsFollowTheVertices) {
    auto input = FacettaUVTest::makeUVGrid(6, 6, 0);
    ASSERT_TRUE(input);
    Facetta::PointCloudI& cloud = *input->getPointCloudI();
    ASSERT_EQ(cloud.enableAttribute(10001, nullptr), 0);
    auto colourAt = [](const Point3& p, float* c) {
        c[0] = static_cast<float>(p[0] / 6.0);
        c[1] = static_cast<float>(p[1] / 6.0);
        c[2] = 0.5f;
        c[3] = static_cast<float>(0.2 + p[0] / 10.0);
    };
    for (std::int32_t v = 0; v < cloud.getNumberOfPointSlots(); ++v) {
        Point3 p;
        input->getCoordinatesOfPoint(v, p);
        Facetta::PointAttributeU value{};
        colourAt(p, value.fValue);
        ASSERT_EQ(cloud.setAttribute(v, 10001, value, true), 0);
    }
    PolyRemesher r;
    configure(r, *input, 0.45, 0.45);
    const RunResult run = execute(r);
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.mesh);
    ASSERT_TRUE(run.mesh->isParameterized());
    const auto& out = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*run.mesh);
    EXPECT_GT(out.getNumberOfFaces(), 2 * input->getNumberOfFaces());
    std::vector<std::int32_t> vertices;
    out.getNonIsolatedVertices(vertices);
    std::unordered_set<std::int32_t> uvs;
    for (std::int32_t v : vertices) {
        Point3 p;
        out.getCoordinatesOfPoint(v, p);
        Facetta::PointAttributeU value{};
        ASSERT_EQ(out.getPointCloudI()->getAttribute(v, 10001, value, true), 0);
        float want[4];
        colourAt(p, want);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(value.fValue[k], want[k], 1e-5) << v << " channel " << k;
        out.getUVVertexIds(v, uvs);
        ASSERT_FALSE(uvs.empty()) << v;
        for (std::int32_t u : uvs) {
            const auto uv = FacettaUVTest::uvOf(out, u);
            EXPECT_NEAR(uv[0], FacettaUVTest::kScale * p[0], 1e-9) << v;
            EXPECT_NEAR(uv[1], FacettaUVTest::kScale * p[1], 1e-9) << v;
        }
    }
}

TEST(RemesherRun, SphereStaysOnTheSurface) {
    auto input = sphere(3);
    int status = -1;
    auto out = remesh(*input, 0.08, status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(out);
    EXPECT_GT(shareNearTarget(edgeLengths(*out), 0.08), 0.7);
    std::vector<std::int32_t> vertices;
    out->getNonIsolatedVertices(vertices);
    for (std::int32_t v : vertices) {
        Point3 p;
        out->getCoordinatesOfPoint(v, p);
        EXPECT_LT(std::abs(p.length() - 1.0), 0.01) << v;
    }
}

// A region of a sphere: the run rebuilds the region's faces only; vertices
// away from it keep their places.
TEST(RemesherRun, RegionOnly) {
    auto input = sphere(3);
    Facetta::SubPolyS region;
    region.mMasterSP = input.get();
    std::vector<std::int32_t> faces;
    input->getAllIdOfFace(faces);
    for (std::int32_t f : faces) {
        Point3 g;
        input->getGravityPointOfFace(f, g);
        if (g[2] > 0.3) region.mFaceIds.push_back(f);
    }
    PolyRemesher r;
    configure(r, *input, 0.05, 0.05);
    r.setTargetPolygon(region);
    const RunResult run = execute(r);
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.mesh);
    EXPECT_GT(run.mesh->getNumberOfFaces(), input->getNumberOfFaces() + static_cast<int>(region.mFaceIds.size()));
    for (std::int32_t v = 0; v < input->getPointCloudI()->getNumberOfPointSlots(); ++v) {
        Point3 a, b;
        input->getCoordinatesOfPoint(v, a);
        if (a[2] > 0.1) continue;
        ASSERT_EQ(run.mesh->getCoordinatesOfPoint(v, b), 0) << v;
        EXPECT_EQ(a, b) << v;
    }
}

// An open square: with both keep-boundary flags its border stays as it was;
// without them the border is split like any edge.
TEST(RemesherRun, KeepBoundary) {
    const auto data = surftest::grid(8, 0.0, 0.0, 0.125, 0.125);
    struct Case {
        int keepVertices, keepEdges;
        bool borderKept;
    };
    const Case cases[] = {{1, 1, true}, {0, 0, false}};
    for (const Case& c : cases) {
        auto input = data.build();
        std::unordered_set<std::int32_t> before, after;
        input->getExteriorVertices(before);
        PolyRemesher r;
        configure(r, *input, 0.06, 0.06);
        r.setKeepBoundary(c.keepVertices, c.keepEdges);
        const RunResult run = execute(r);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.mesh);
        run.mesh->getExteriorVertices(after);
        EXPECT_EQ(after == before, c.borderKept) << c.keepVertices;
        for (std::int32_t v : after) {
            Point3 p;
            run.mesh->getCoordinatesOfPoint(v, p);
            const bool onBorder = std::abs(p[0]) < 1e-12 || std::abs(p[0] - 1.0) < 1e-12 || std::abs(p[1]) < 1e-12 ||
                                  std::abs(p[1] - 1.0) < 1e-12;
            EXPECT_TRUE(onBorder) << v;
        }
    }
}

// Two lengths: the targets follow the curvature between them, short on a
// sharp bump, long on the flat land around it.
TEST(RemesherRun, AdaptiveLengths) {
    const auto data = surftest::grid(24, -6.0, -6.0, 0.5, 0.5,
                                     [](double x, double y) { return 1.5 * std::exp(-(x * x + y * y) / 0.5); });
    auto input = data.build();
    PolyRemesher r;
    configure(r, *input, 0.1, 0.8);
    const RunResult run = execute(r);
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.mesh);
    EXPECT_TRUE(r.getRunLengths().adaptive);
    std::set<Facetta::PolyEdgeS> edges;
    run.mesh->getEdges(edges);
    double nearSum = 0.0, farSum = 0.0;
    int nearCount = 0, farCount = 0;
    for (const auto& e : edges) {
        Point3 a, b;
        run.mesh->getCoordinatesOfPoint(e[0], a);
        run.mesh->getCoordinatesOfPoint(e[1], b);
        const Point3 m = (a + b) * 0.5;
        const double distance = std::sqrt(m[0] * m[0] + m[1] * m[1]);
        if (distance < 0.8) {
            nearSum += (a - b).length();
            ++nearCount;
        } else if (distance > 4.0 && std::max(std::abs(m[0]), std::abs(m[1])) < 5.5) {
            farSum += (a - b).length();
            ++farCount;
        }
    }
    ASSERT_GT(nearCount, 0);
    ASSERT_GT(farCount, 0);
    EXPECT_GT(farSum / farCount, 2.5 * (nearSum / nearCount));
}

TEST(RemesherHelpers, TargetsQualityAndCircles) {
    const double unbounded = std::numeric_limits<double>::max();
    struct Target {
        double radius, shortest, longest, want;
    };
    const Target targets[] = {{10.0, 0.1, 1.0, 0.1999}, {2.0, 0.1, 1.0, 0.1}, {unbounded, 0.1, 1.0, 1.0},
                              {1000.0, 0.1, 1.0, 1.0}, {1e-20, 0.1, 1.0, 0.1}};
    for (const Target& t : targets)
        EXPECT_NEAR(PolyRemesher::targetFromRadius(t.radius, t.shortest, t.longest), t.want, 1e-12) << t.radius;

    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0.5, std::sqrt(3.0) / 2.0, 0};
    EXPECT_NEAR(PolyRemesher::calculateTriangleQuality(a, b, c), std::sqrt(3.0) / 4.0, 1e-12);

    const double p[3] = {1, 0, 2}, q[3] = {0, 1, 2}, r[3] = {-1, 0, 2}, s[3] = {2, 0, 2};
    double centre[3];
    ASSERT_TRUE(PolyRemesher::calculateCircumCenter(p, q, r, centre));
    EXPECT_NEAR(centre[0], 0.0, 1e-12);
    EXPECT_NEAR(centre[1], 0.0, 1e-12);
    EXPECT_NEAR(centre[2], 2.0, 1e-12);
    EXPECT_FALSE(PolyRemesher::calculateCircumCenter(p, r, s, centre));  // collinear
    EXPECT_FALSE(PolyRemesher::calculateCircumCenter(p, p, q, centre));  // zero chord
}

} // namespace
