// The ear-clipping boolean as a whole: options, statuses, progress, section
// choice and the solids of union, difference and intersection.

#include "CleanerTestMeshes.h"
#include "PolyBooleanFixtures.h"

#include "boolean/PolyBoolean.h"

#include <facetta/PolyLineI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <numbers>
#include <string>

namespace {

using namespace booltest;

struct OperationCase {
    const char* name;
    int operation;
    double volume;
};

TEST(PolyBooleanSolids, OverlappingBoxes) {
    const MeshData a = box(Point3(0, 0, 0), Point3(1, 1, 1));
    const MeshData b = box(Point3(0.5, 0.3, 0.2), Point3(1.5, 1.3, 1.2));
    const double overlap = 0.5 * 0.7 * 0.8;
    for (const OperationCase& c : {OperationCase{"union", 0, 2.0 - overlap}, OperationCase{"difference", 1, 1.0 - overlap},
                                   OperationCase{"intersection", 2, overlap}}) {
        SCOPED_TRACE(c.name);
        const BoolRun run = runBoolean(a, b, c.operation);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        EXPECT_NEAR(signedVolume(*run.result), c.volume, 1e-9 * c.volume);
    }
}

} // namespace

namespace {

TEST(PolyBooleanSolids, SubdividedBoxesAndOriginCrossings) {
    struct Pair {
        const char* name;
        MeshData a, b;
        double va, vb, overlap;
    };
    const std::vector<Pair> pairs{
        {"3x3 cells", box(Point3(0, 0, 0), Point3(1, 1, 1), 3), box(Point3(0.45, 0.31, 0.27), Point3(1.45, 1.31, 1.27), 2),
         1.0, 1.0, 0.55 * 0.69 * 0.73},
        // Sections through points with zero coordinates: the box about the
        // origin meets the other on the plane z = 0.
        {"zero coordinates", box(Point3(-1, -1, -1), Point3(1, 1, 1), 1), box(Point3(0.5, -0.3, 0), Point3(2, 0.4, 0.7), 1),
         8.0, 1.5 * 0.7 * 0.7, 0.5 * 0.7 * 0.7},
    };
    for (const Pair& p : pairs)
        for (const OperationCase& c : {OperationCase{"union", 0, p.va + p.vb - p.overlap},
                                       OperationCase{"difference", 1, p.va - p.overlap},
                                       OperationCase{"intersection", 2, p.overlap}}) {
            SCOPED_TRACE(std::string(p.name) + " " + c.name);
            const BoolRun run = runBoolean(p.a, p.b, c.operation);
            ASSERT_EQ(run.status, 0);
            ASSERT_TRUE(run.result);
            EXPECT_TRUE(closedAndOriented(*run.result));
            EXPECT_NEAR(signedVolume(*run.result), c.volume, 1e-9 * c.volume);
        }
}

// The seam weld joins operand vertices within half the tolerance of the seam;
// the curved solids use a tolerance well below their edge lengths.
TEST(PolyBooleanSolids, OffsetSpheresKeepTheVolumeIdentity) {
    const MeshData a = surftest::icoSphere(1.0, 3);
    const MeshData b = surftest::moved(surftest::icoSphere(0.8, 3), Point3(0.3, 0.7, 0.2), 0.37, Point3(0.71, 0.23, 0.19));
    const double va = signedVolume(*a.build()), vb = signedVolume(*b.build());
    double volumes[3] = {0, 0, 0};
    for (int operation = 0; operation < 3; ++operation) {
        SCOPED_TRACE(operation);
        const BoolRun run = runBoolean(a, b, operation, 0.001);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        volumes[operation] = signedVolume(*run.result);
        EXPECT_GT(volumes[operation], 0.0);
    }
    EXPECT_NEAR(volumes[0] + volumes[2], va + vb, 1e-9 * (va + vb));
    EXPECT_NEAR(volumes[1] + volumes[2], va, 1e-9 * va);
}

TEST(PolyBooleanSolids, TorusMinusCylinder) {
    const MeshData ring = torus(2.0, 0.6, 40, 20);
    const MeshData drill = cylinder(2.03, 0.05, 0.3, -1.5, 1.7, 24);
    const double whole = signedVolume(*ring.build());
    double volumes[3] = {0, 0, 0};
    for (int operation : {1, 2}) {
        SCOPED_TRACE(operation);
        const BoolRun run = runBoolean(ring, drill, operation, 0.001);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        volumes[operation] = signedVolume(*run.result);
        EXPECT_GT(volumes[operation], 0.0);
    }
    EXPECT_NEAR(volumes[1] + volumes[2], whole, 1e-9 * whole);
    EXPECT_LT(volumes[1], whole);
}

} // namespace

namespace {

using cleanertest::SinkScope;
using cleanertest::TestSink;

// Two meshes and a boolean over them, kept alive together.
struct BooleanSetup {
    MeshPtr a, b;
    std::unique_ptr<Facetta::PolyBooleanI> boolean{Facetta::createPolyBoolean()};
    BooleanSetup(const MeshData& base, const MeshData& operand) : a(base.build()), b(operand.build()) {
        boolean->setBasePolyHedron(a.get());
        boolean->setOperandPolyHedron(b.get());
    }
    BoolRun execute(std::vector<int>* excluded = nullptr) {
        Facetta::PolyHedronI* out = nullptr;
        BoolRun run;
        run.status = boolean->Execute(&out, excluded);
        run.result.reset(out);
        return run;
    }
};

const MeshData kBoxA = box(Point3(0, 0, 0), Point3(1, 1, 1));
const MeshData kBoxB = box(Point3(0.5, 0.3, 0.2), Point3(1.5, 1.3, 1.2));

TEST(PolyBooleanOptions, DefaultsAndProgress) {
    {
        SCOPED_TRACE("defaults: union, merged, progress 0-100");
        TestSink sink;
        SinkScope scope(&sink);
        BooleanSetup s(kBoxA, kBoxB);
        auto* impl = dynamic_cast<Facetta::PolyBoolean*>(s.boolean.get());
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(impl->tolerance(), 0.01);
        const BoolRun run = s.execute();
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(closedAndOriented(*run.result));
        EXPECT_NEAR(signedVolume(*run.result), 2.0 - 0.28, 1e-9);
        EXPECT_EQ(sink.reports, (std::vector<int>{10, 30, 45, 55, 70, 80}));
    }
    {
        SCOPED_TRACE("progress 40-75");
        TestSink sink;
        SinkScope scope(&sink);
        BooleanSetup s(kBoxA, kBoxB);
        s.boolean->setProgressRange(40, 75);
        s.boolean->setOperation(2);
        ASSERT_EQ(s.execute().status, 0);
        EXPECT_EQ(sink.reports, (std::vector<int>{44, 51, 56, 59, 65, 68}));
    }
    {
        SCOPED_TRACE("stop before the first report");
        TestSink sink;
        sink.stop = true;
        SinkScope scope(&sink);
        BooleanSetup s(kBoxA, kBoxB);
        const BoolRun run = s.execute();
        EXPECT_EQ(run.status, 256);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(sink.reports.empty());
    }
    {
        SCOPED_TRACE("operation code out of range");
        BooleanSetup s(kBoxA, kBoxB);
        s.boolean->setOperation(3);
        const BoolRun run = s.execute();
        EXPECT_EQ(run.status, -1);
        EXPECT_FALSE(run.result);
    }
}

TEST(PolyBooleanStatuses, MissingMeshesAndDisjointMeshes) {
    {
        MeshPtr a = kBoxA.build();
        std::unique_ptr<Facetta::PolyBooleanI> boolean(Facetta::createPolyBoolean());
        boolean->setBasePolyHedron(a.get());
        Facetta::PolyHedronI* out = reinterpret_cast<Facetta::PolyHedronI*>(&boolean);
        EXPECT_EQ(boolean->Execute(&out, nullptr), -17);
        EXPECT_EQ(out, nullptr);
        std::vector<Facetta::PolyLineI*> lines;
        EXPECT_EQ(boolean->detectIntersection(lines), -17);
    }
    {
        BooleanSetup s(kBoxA, box(Point3(3, 3, 3), Point3(4, 4, 4)));
        std::vector<Facetta::PolyLineI*> lines;
        EXPECT_EQ(s.boolean->detectIntersection(lines), 1);
        EXPECT_TRUE(lines.empty());
        const BoolRun run = s.execute();
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.result);
    }
}

// A plate dented from above by three pins: three closed sections on its top.
struct ThreePins {
    static constexpr double kCentres[3] = {1.0, 3.0, 5.0};
    MeshData plate = box(Point3(0, 0, 0), Point3(6, 2, 1));
    MeshData pins = join({cylinder(1.0, 1.03, 0.3, 0.5, 2.0, 16), cylinder(3.0, 1.03, 0.3, 0.5, 2.0, 16),
                          cylinder(5.0, 1.03, 0.3, 0.5, 2.0, 16)});
};

// The mean x of a polyline's points.
double meanX(const Facetta::PolyLineI* line) {
    std::vector<Point3> points;
    line->getPoints(points, false, true);
    double sum = 0.0;
    for (const Point3& p : points) sum += p[0];
    return points.empty() ? 0.0 : sum / static_cast<double>(points.size());
}

TEST(PolyBooleanStatuses, ExcludedSections) {
    const ThreePins pins;
    {
        SCOPED_TRACE("0 and 2 left out");
        BooleanSetup s(pins.plate, pins.pins);
        std::vector<Facetta::PolyLineI*> lines;
        ASSERT_EQ(s.boolean->detectIntersection(lines), 0);
        ASSERT_EQ(lines.size(), 3u);
        const double kept = meanX(lines[1]);
        for (Facetta::PolyLineI* line : lines) delete line;
        std::vector<int> excluded{2, 0};
        const BoolRun run = s.execute(&excluded);
        ASSERT_EQ(run.status, 0);
        std::vector<Facetta::PolyEdgeS> edges;
        s.boolean->getSectionEdges(edges);
        ASSERT_FALSE(edges.empty());
        for (const Facetta::PolyEdgeS& e : edges)
            for (int k = 0; k < 2; ++k) {
                Point3 p;
                ASSERT_EQ(run.result->getCoordinatesOfPoint(e[k], p), 0);
                EXPECT_NEAR(p[0], kept, 0.31);
                EXPECT_NEAR(p[2], 1.0, 1e-12);
            }
    }
    {
        SCOPED_TRACE("all left out");
        BooleanSetup s(pins.plate, pins.pins);
        std::vector<Facetta::PolyLineI*> lines;
        ASSERT_EQ(s.boolean->detectIntersection(lines), 0);
        for (Facetta::PolyLineI* line : lines) delete line;
        std::vector<int> excluded{0, 1, 2};
        const BoolRun run = s.execute(&excluded);
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.result);
    }
    {
        SCOPED_TRACE("all three pins");
        BooleanSetup s(pins.plate, pins.pins);
        const BoolRun run = s.execute();
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(closedAndOriented(*run.result));
        EXPECT_NEAR(signedVolume(*run.result), 12.0 + 3.0 * polygonArea(0.3, 16), 1e-9);
    }
}

// A second run with another operand reports only its own section edges.
TEST(PolyBooleanStatuses, SecondRunStartsAfresh) {
    BooleanSetup s(kBoxA, kBoxB);
    const MeshPtr other = box(Point3(-0.4, 0.35, 0.15), Point3(0.3, 0.75, 0.6), 2).build();
    const double volumes[2] = {1.72, 1.0 + 0.7 * 0.4 * 0.45 - 0.3 * 0.4 * 0.45};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1) s.boolean->setOperandPolyHedron(other.get());
        const BoolRun r = s.execute();
        ASSERT_EQ(r.status, 0);
        EXPECT_TRUE(closedAndOriented(*r.result));
        EXPECT_NEAR(signedVolume(*r.result), volumes[run], 1e-9);
        std::vector<Facetta::PolyEdgeS> edges;
        s.boolean->getSectionEdges(edges);
        EXPECT_FALSE(edges.empty());
        // Every reported edge is a seam edge of this run's result.
        for (const Facetta::PolyEdgeS& e : edges) {
            std::vector<std::int32_t> faces;
            EXPECT_EQ(r.result->getAdjacentFacesOfEdge(e, faces), 0);
            EXPECT_EQ(faces.size(), 2u) << e[0] << "-" << e[1];
        }
    }
}

// A drill along -z through plates; the hole difference keeps the sections
// the drill passes first.
struct Drill {
    const double point[3] = {2.0, 2.0, 3.0};
    const double direction[3] = {0.0, 0.0, -1.0};
    static constexpr int kSegments = 24;
    static constexpr double kRadius = 0.5;
    static MeshData along(double z0, double z1) { return cylinder(2.03, 1.97, kRadius, z0, z1, kSegments); }
};

TEST(PolyBooleanThroughHole, SectionChoice) {
    const Drill drill;
    const double hole = polygonArea(Drill::kRadius, Drill::kSegments);
    {
        SCOPED_TRACE("plate above a block: the plate's two sections");
        const MeshData solid = join({box(Point3(0, 0, 0), Point3(4, 4, 1)), box(Point3(0, 0, -3), Point3(4, 4, -2))});
        BooleanSetup s(solid, Drill::along(-4, 2));
        s.boolean->setOperation(1);
        s.boolean->setThroughHole(drill.point, drill.direction, 3);
        const BoolRun run = s.execute();
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(closedAndOriented(*run.result));
        EXPECT_NEAR(signedVolume(*run.result), 16.0 - hole + 16.0, 1e-9);
    }
    {
        SCOPED_TRACE("between two plates the nearest sections face away");
        const MeshData solid = join({box(Point3(0, 0, 0), Point3(4, 4, 1)), box(Point3(0, 0, 2), Point3(4, 4, 3))});
        BooleanSetup s(solid, Drill::along(-1, 4));
        s.boolean->setOperation(1);
        const double inGap[3] = {2.0, 2.0, 1.9};
        s.boolean->setThroughHole(inGap, drill.direction, 3);
        const BoolRun run = s.execute();
        EXPECT_EQ(run.status, -13);
        EXPECT_FALSE(run.result);
    }
    {
        SCOPED_TRACE("two sections wanted, one found");
        BooleanSetup s(box(Point3(0, 0, 0), Point3(4, 4, 1)), Drill::along(0.5, 2));
        s.boolean->setOperation(1);
        s.boolean->setThroughHole(drill.point, drill.direction, 2);
        const BoolRun run = s.execute();
        EXPECT_EQ(run.status, -14);
        EXPECT_FALSE(run.result);
    }
}

} // namespace

namespace {

// Without the merge the result is the base part alone: open exactly along
// the reported section edges.
::testing::AssertionResult openAlongTheSeam(const Facetta::PolyHedronI& mesh,
                                            const std::vector<Facetta::PolyEdgeS>& seam) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> directed;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        for (std::size_t k = 0; k < ids.size(); ++k) ++directed[{ids[k], ids[(k + 1) % ids.size()]}];
    }
    std::set<Facetta::PolyEdgeS> boundary;
    for (const auto& [edge, count] : directed) {
        if (count != 1) return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " twice";
        if (!directed.count({edge.second, edge.first})) boundary.emplace(edge.first, edge.second);
    }
    if (boundary != std::set<Facetta::PolyEdgeS>(seam.begin(), seam.end()))
        return ::testing::AssertionFailure() << boundary.size() << " boundary edges, " << seam.size() << " seam edges";
    return ::testing::AssertionSuccess();
}

// A sphere through a torus at a tolerance where the section joining steps
// over gaps between crossing points.
TEST(PolyBooleanSolids, SphereThroughTorusAtCoarseTolerance) {
    const MeshData ring = torus(1.0, 0.4, 43, 15);
    const MeshData ball = surftest::moved(
        surftest::icoSphere(0.7, 4), Point3(0.63892622162346591, 0.62181931717436667, -0.87957643021448062),
        -0.9115110959505629, Point3(-0.28649456590854899, 0.28013350220588262, 0.15030545092877698));
    for (int order = 0; order < 2; ++order)
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(::testing::Message() << "order " << order << " operation " << operation);
            BooleanSetup s(order ? ball : ring, order ? ring : ball);
            s.boolean->setOperation(operation);
            s.boolean->setMergeOperand(false);
            const BoolRun run = s.execute();
            ASSERT_EQ(run.status, 0);
            std::vector<Facetta::PolyEdgeS> seam;
            s.boolean->getSectionEdges(seam);
            EXPECT_TRUE(openAlongTheSeam(*run.result, seam));
        }
}

} // namespace

namespace {

// Section pieces about as long as the tolerance: neighbouring pieces lie
// within the repeat distance of each other and the joining steps over some.
TEST(PolyBooleanSolids, FineSpheresAtModelTolerance) {
    const MeshData a = surftest::icoSphere(1.0, 5);
    const MeshData b = surftest::moved(surftest::icoSphere(0.8, 5), Point3(0.3, 0.7, 0.2), 0.37, Point3(0.71, 0.23, 0.19));
    for (int operation : {0, 2}) {
        SCOPED_TRACE(operation);
        BooleanSetup s(a, b);
        s.boolean->setOperation(operation);
        s.boolean->setMergeOperand(false);
        const BoolRun run = s.execute();
        ASSERT_EQ(run.status, 0);
        std::vector<Facetta::PolyEdgeS> seam;
        s.boolean->getSectionEdges(seam);
        EXPECT_TRUE(openAlongTheSeam(*run.result, seam));
    }
}

} // namespace

namespace {

// The vertices within `radius` of the point.
int verticesNear(const Facetta::PolyHedronI& mesh, const Point3& point, double radius) {
    int count = 0;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    std::set<std::int32_t> seen;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        for (std::int32_t v : ids) {
            Point3 p;
            if (seen.insert(v).second && mesh.getCoordinatesOfPoint(v, p) == 0 && p.distance(point) <= radius) ++count;
        }
    }
    return count;
}

// The least height of a face over its longest edge.
double leastHeight(const Facetta::PolyHedronI& mesh) {
    double least = 1e300;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        Point3 p[3];
        for (int k = 0; k < 3; ++k) mesh.getCoordinatesOfPoint(ids[k], p[k]);
        const double longest = std::max({p[0].distance(p[1]), p[1].distance(p[2]), p[2].distance(p[0])});
        least = std::min(least, (p[1] - p[0]).cross(p[2] - p[0]).length() / longest);
    }
    return least;
}

// A turned box through a plate, with a grid corner of its side a little
// below the plate's bottom. Two crossing points beside that corner are the
// corner in the box and would be two points of their own in the plate: the
// seams of the two solids then differ and the joint gets needle faces. They
// are one seam vertex in both.
TEST(PolyBooleanSolids, BoxCornerJustBelowThePlate) {
    const double tolerance = 0.01;
    const MeshData plate = box(Point3(0, 0, 0), Point3(4, 4, 0.5));
    // The side corner at the origin is turned in place and then put 2.2e-4
    // below the plate: within tolerance / 32 of both crossing points, which
    // lie farther apart than tolerance / 128.
    const Point3 corner(1.5, 1.5, -2.2e-4);
    const MeshData pin =
        surftest::moved(box(Point3(-0.5, -1, -1), Point3(0.5, 0, 1), 4), Point3(0.3, 1.0, 0.2), 0.05, corner);
    const double volumes[2] = {signedVolume(*plate.build()), signedVolume(*pin.build())};
    double result[3] = {0, 0, 0};
    for (int operation = 0; operation < 3; ++operation) {
        SCOPED_TRACE(::testing::Message() << "operation " << operation);
        const BoolRun run = runBoolean(plate, pin, operation, tolerance);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        EXPECT_TRUE(closedAndOriented(*run.result));
        result[operation] = signedVolume(*run.result);
        EXPECT_LE(verticesNear(*run.result, corner, tolerance / 32.0), 1);
        EXPECT_GT(leastHeight(*run.result), tolerance / 32.0);
        EXPECT_EQ(run.result->getNumberOfIsolatedVertices(), 0);
    }
    EXPECT_NEAR(result[0] + result[2], volumes[0] + volumes[1], 1e-9);
    EXPECT_NEAR(result[1] + result[2], volumes[0], 1e-9);
}

} // namespace
