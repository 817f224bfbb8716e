// The graph boolean operator: settings, prepare and its intersection
// records, and the statuses of execute.

#include "boolean/PolyBooleanOperator.h"

#include "BooleanAssemblyFixtures.h"
#include "PolyHedronTestSupport.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PolyBooleanOperatorI.h>
#include <facetta/PolyHedronFactory.h>

#include <numerix/BVHBooleanTracer.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Facetta;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using P3 = Numerix::PointT<double, 3>;
using Polylines = std::vector<std::vector<P3>>;

namespace {

MeshPtr sphere(double radius, int level, const P3& centre) {
    return surftest::icoSphere(radius, level, centre).build();
}

// A flat triangle in z = 0, and a thin upright one crossing it along a
// segment of the given length.
MeshPtr flatTriangle() { return makeMesh({{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}}, {{0, 1, 2}}); }
MeshPtr sliver(double width) {
    return makeMesh({{1, 1, -1}, {1 + 2 * width, 1, -1}, {1 + width, 1, 1}}, {{0, 1, 2}});
}

// Axis-aligned box from lo to hi, twelve outward triangles.
MeshPtr box(const P3& lo, const P3& hi) {
    std::vector<P3> p;
    for (int k = 0; k < 8; ++k) p.emplace_back(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]);
    return makeMesh(p, {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                        {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}});
}

PolyBooleanOperator& impl(PolyBooleanOperatorI& op) { return dynamic_cast<PolyBooleanOperator&>(op); }

double distanceToTriangle(const PolyHedronI& mesh, std::int32_t face, const P3& p) {
    const PolygonFaceS* f = mesh.getPointerOfFace(face);
    P3 c[3];
    for (int k = 0; k < 3; ++k) mesh.getCoordinatesOfPoint(f->mVtxId[k], c[k]);
    P3 n = (c[1] - c[0]).cross(c[2] - c[0]);
    n = n / n.length();
    const double height = std::abs(n.dot(p - c[0]));
    // Inside test with a small margin by barycentric signs.
    const P3 q = p - n * n.dot(p - c[0]);
    double outside = 0.0;
    for (int k = 0; k < 3; ++k) {
        const P3 e = c[(k + 1) % 3] - c[k];
        const P3 inward = n.cross(e) / e.length();
        outside = std::max(outside, -inward.dot(q - c[k]));
    }
    return std::max(height, outside);
}

} // namespace

TEST(PolyBooleanOperator, ToleranceMustBePositiveAndKeepsShortCrossings) {
    // The sliver's crossing is as long as its width. Crossings shorter than
    // the model tolerance are real parts of the seam and stay, unmoved (once
    // dropped, their ends were merged within the tolerance, which shifted
    // the seam and left gaps); only a crossing at the rounding level of the
    // coordinates (1e-9 of the extent, here 1e-8) is dropped.
    struct Case {
        double width;
        int status;
    };
    for (const Case& c : {Case{0.004, 0}, Case{0.006, 0}, Case{1e-6, 0}, Case{1e-9, 8}}) {
        SCOPED_TRACE(c.width);
        MeshPtr a = flatTriangle(), b = sliver(c.width);
        auto op = PolyBooleanOperatorI::create();
        EXPECT_FALSE(op->setTolerance(0.0));
        EXPECT_FALSE(op->setTolerance(-1.0));
        op->setFirstPolyHedron(a.get());
        op->setSecondPolyHedron(b.get());
        for (double tolerance : {0.01, 0.02}) {
            if (tolerance != 0.01) {
                EXPECT_TRUE(op->setTolerance(tolerance));
            }
            EXPECT_EQ(op->prepare(nullptr), c.status);
            ASSERT_EQ(impl(*op).records().size(), c.status == 0 ? 1u : 0u);
            if (c.status != 0) continue;
            const TriangleIntersectionS& r = impl(*op).records().front();
            EXPECT_NEAR(r.start.distance(r.end), c.width, 1e-12);
        }
    }
}

TEST(PolyBooleanOperator, PrepareChecksItsInput) {
    MeshPtr a = sphere(1.0, 1, {0, 0, 0}), b = sphere(1.0, 1, {1, 0, 0});
    MeshPtr noFaces = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
    MeshPtr empty(PolyHedronFactory::createPolyHedron(3, 0));
    struct Case {
        const char* name;
        PolyHedronI* first;
        PolyHedronI* second;
        int status;
    };
    const Case cases[] = {
        {"no first", nullptr, b.get(), -1},     {"no second", a.get(), nullptr, -1},
        {"A without faces", noFaces.get(), b.get(), -9}, {"A empty", empty.get(), b.get(), -9},
        {"B without faces", a.get(), noFaces.get(), -9},
    };
    for (const Case& c : cases) {
        auto op = PolyBooleanOperatorI::create();
        op->setFirstPolyHedron(c.first);
        op->setSecondPolyHedron(c.second);
        EXPECT_EQ(op->prepare(nullptr), c.status) << c.name;
        // execute runs the same prepare and reports its failure; without a
        // mesh it answers -20 itself.
        auto result = op->execute(nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->getStatus(), c.first && c.second ? c.status : -20) << c.name;
        std::unique_ptr<PolyHedronI> none;
        EXPECT_FALSE(result->takePolyHedron(none));
    }
}

TEST(PolyBooleanOperator, PolylinesFollowTheRecordsAroundTheCrossing) {
    // Two spheres crossing along one circle: consecutive records meet
    // exactly, so the circle is one chain also when the tolerance is near
    // the length of the shortest records.
    MeshPtr a = sphere(1.0, 3, {0, 0, 0}), b = sphere(0.8, 3, {0.9, 0.13, 0.07});
    for (double tolerance : {0.01, 0.001}) {
        auto op = PolyBooleanOperatorI::create();
        op->setFirstPolyHedron(a.get());
        op->setSecondPolyHedron(b.get());
        ASSERT_TRUE(op->setTolerance(tolerance));
        Polylines lines;
        ASSERT_EQ(op->prepare(&lines), 0);
        const PolyBooleanOperator& o = impl(*op);
        ASSERT_EQ(lines.size(), o.chains().size());
        std::vector<int> uses(o.records().size(), 0);
        for (std::size_t c = 0; c < lines.size(); ++c) {
            ASSERT_EQ(lines[c].size(), o.chains()[c].size() + 1);
            // Consecutive points are the two ends of each record.
            for (std::size_t i = 0; i < o.chains()[c].size(); ++i) {
                const TriangleIntersectionS& r = o.records()[o.chains()[c][i]];
                ++uses[o.chains()[c][i]];
                const bool forward = lines[c][i].distance(r.start) < lines[c][i].distance(r.end);
                EXPECT_LT(lines[c][i].distance(forward ? r.start : r.end), tolerance);
                EXPECT_EQ(lines[c][i + 1], forward ? r.end : r.start);
            }
        }
        EXPECT_EQ(std::count(uses.begin(), uses.end(), 1), static_cast<std::ptrdiff_t>(uses.size()));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].front(), lines[0].back()); // closed
        // Every record's segment lies on both of its faces, up to ends moved
        // onto a corner within the tolerance.
        for (const TriangleIntersectionS& r : o.records())
            for (const P3& p : {r.start, r.end}) {
                EXPECT_LT(distanceToTriangle(*a, r.faceA, p), tolerance);
                EXPECT_LT(distanceToTriangle(*b, r.faceB, p), tolerance);
            }
    }
}

TEST(PolyBooleanOperator, ChainSelectionNeedsPolylinesAndValidIds) {
    MeshPtr a = sphere(1.0, 2, {0, 0, 0}), b = sphere(1.0, 2, {1.1, 0.1, 0.05});
    auto op = PolyBooleanOperatorI::create();
    op->setFirstPolyHedron(a.get());
    op->setSecondPolyHedron(b.get());
    const std::vector<int> first{0};
    EXPECT_EQ(op->execute(&first)->getStatus(), -20);
    ASSERT_EQ(op->prepare(nullptr), 0);
    EXPECT_EQ(op->execute(&first)->getStatus(), -20); // prepared, but no polylines
    Polylines lines;
    ASSERT_EQ(op->prepare(&lines), 0);
    const int count = static_cast<int>(lines.size());
    for (const std::vector<int>& ids : {std::vector<int>{count}, std::vector<int>{0, -1}}) {
        auto result = op->execute(&ids);
        EXPECT_EQ(result->getStatus(), -1);
        EXPECT_EQ(result->getOutputMode(), 0);
    }
    // Setting a mesh forgets the polylines.
    op->setSecondPolyHedron(b.get());
    EXPECT_EQ(op->execute(&first)->getStatus(), -20);
}

TEST(PolyBooleanOperator, MeshesThatDoNotCrossGiveEightAndStayUnchanged) {
    for (int operation : {0, 1, 2})
        for (int mode : {0, 1, 2}) {
            MeshPtr a = sphere(1.0, 2, {0, 0, 0}), b = sphere(1.0, 2, {3, 0, 0});
            MeshPtr copyA = sphere(1.0, 2, {0, 0, 0}), copyB = sphere(1.0, 2, {3, 0, 0});
            auto op = PolyBooleanOperatorI::create();
            op->setFirstPolyHedron(a.get());
            op->setSecondPolyHedron(b.get());
            op->setOperation(operation);
            op->setOutputMode(mode);
            if (mode == 0) {
                Polylines lines(2); // emptied
                EXPECT_EQ(op->prepare(&lines), 8); // otherwise execute prepares
                EXPECT_TRUE(lines.empty());
            }
            auto result = op->execute(nullptr);
            EXPECT_EQ(result->getStatus(), 8) << operation << " " << mode;
            EXPECT_EQ(result->getOutputMode(), mode);
            std::unique_ptr<PolyHedronI> mesh;
            EXPECT_FALSE(result->takePolyHedron(mesh));
            EXPECT_TRUE(a->isEqual(copyA.get()));
            EXPECT_TRUE(b->isEqual(copyB.get()));
        }
}

TEST(PolyBooleanOperator, BoxesTouchingOnAFaceMeetAlongTheContactOutline) {
    // B's end face lies inside A's face x = 1: the coplanar pairs give no
    // record, B's side faces meet A's face along the outline of the contact.
    MeshPtr a = box({0, 0, 0}, {1, 1, 1}), b = box({1, 0.25, 0.25}, {2, 0.75, 0.75});
    auto op = PolyBooleanOperatorI::create();
    op->setFirstPolyHedron(a.get());
    op->setSecondPolyHedron(b.get());
    Polylines lines;
    ASSERT_EQ(op->prepare(&lines), 0);
    double length = 0.0;
    for (const TriangleIntersectionS& r : impl(*op).records()) {
        EXPECT_EQ(r.start[0], 1.0);
        EXPECT_EQ(r.end[0], 1.0);
        length += r.start.distance(r.end);
    }
    // Each side of the 0.5 square once per side face of B that holds it.
    EXPECT_NEAR(length, 4 * 0.5, 1e-12);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].front(), lines[0].back());
}

TEST(PolyBooleanOperator, ALargeToleranceMovesNoPointOfTheResult) {
    // B's face y = 0.1 meets A's edge (2, y, 2) 0.1 from A's corner, well
    // within the tolerance 0.3: the seam still runs through the true
    // crossings (merging there moved it and changed the volumes), and the
    // parts meet without a gap.
    struct Case {
        int operation;
        double volume;
    };
    const double overlap = 1.0 * 1.9 * 0.8;
    for (const Case& c : {Case{0, 8.0 + 9.6 - overlap}, Case{1, 8.0 - overlap}, Case{2, overlap}}) {
        SCOPED_TRACE(c.operation);
        MeshPtr a = box({0, 0, 0}, {2, 2, 2}), b = box({1, 0.1, 1.2}, {3, 2.5, 3.2});
        auto op = PolyBooleanOperatorI::create();
        op->setFirstPolyHedron(a.get());
        op->setSecondPolyHedron(b.get());
        op->setOperation(c.operation);
        ASSERT_TRUE(op->setTolerance(0.3));
        auto result = op->execute(nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->getStatus(), 0);
        std::unique_ptr<PolyHedronI> mesh;
        ASSERT_TRUE(result->takePolyHedron(mesh));
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(BooleanFixture::closedAndOriented(*mesh));
        EXPECT_NEAR(BooleanFixture::volume(*mesh), c.volume, 1e-12);
    }
}

TEST(PolyBooleanOperator, ExecuteTracesItsTimeAndStatus) {
    MeshPtr a = sphere(1.0, 1, {0, 0, 0}), b = sphere(1.0, 1, {3, 0, 0});
    auto op = PolyBooleanOperatorI::create();
    op->setFirstPolyHedron(a.get());
    op->setSecondPolyHedron(b.get());
    Numerix::LogCapture capture("Facetta::PolyBooleanOperator::*", 0);
    EXPECT_EQ(op->execute(nullptr)->getStatus(), 8);
    const auto texts = capture.texts();
    const std::vector<std::wstring> expected{
        L"--- begin Facetta::PolyBooleanOperator::execute ---",
        L"--- begin Facetta::PolyBooleanOperator::prepare ---", L"return status:8",
        L"--- end Facetta::PolyBooleanOperator::execute ---"};
    auto at = texts.begin();
    for (const std::wstring& line : expected) {
        at = std::find(at, texts.end(), line);
        EXPECT_NE(at, texts.end()) << std::string(line.begin(), line.end());
    }
    EXPECT_TRUE(capture.contains(L"total process time:"));
}

TEST(PolyBooleanOperator, DeletedFaceSlotsTakeNoPart) {
    MeshPtr a = sphere(1.0, 2, {0, 0, 0}), b = sphere(1.0, 2, {1.1, 0.1, 0.05});
    auto op = PolyBooleanOperatorI::create();
    op->setFirstPolyHedron(a.get());
    op->setSecondPolyHedron(b.get());
    ASSERT_EQ(op->prepare(nullptr), 0);
    const auto before = impl(*op).records();
    const std::int32_t gone = before.front().faceA;
    const auto onGone = std::count_if(before.begin(), before.end(),
                                      [&](const TriangleIntersectionS& r) { return r.faceA == gone; });
    ASSERT_EQ(a->deleteFace(gone, false, nullptr, true), 0);
    op->setFirstPolyHedron(a.get());
    ASSERT_EQ(op->prepare(nullptr), 0);
    const auto& after = impl(*op).records();
    EXPECT_EQ(static_cast<std::ptrdiff_t>(after.size()), static_cast<std::ptrdiff_t>(before.size()) - onGone);
    for (const TriangleIntersectionS& r : after) EXPECT_NE(r.faceA, gone);
}

TEST(PolyBooleanOperatorTracer, TouchingBoxesOverlapAndUnreadableFacesAreSkipped) {
    using Box = Numerix::AABBT<double, 3>;
    Numerix::BVHBooleanTracer tracer;
    EXPECT_EQ(tracer.getTolerance(), 1e-14);
    EXPECT_FALSE(tracer.setTolerance(0.0));
    const Box unit(P3(0, 0, 0), P3(1, 1, 1));
    EXPECT_TRUE(tracer.isBoxOverlapped(unit, Box(P3(1, 0, 0), P3(2, 1, 1))));
    EXPECT_TRUE(tracer.isBoxOverlapped(Box(P3(1, 1, 1), P3(2, 2, 2)), unit));
    EXPECT_FALSE(tracer.isBoxOverlapped(unit, Box(P3(1 + 1e-12, 0, 0), P3(2, 1, 1))));
    EXPECT_TRUE(tracer.isFirstBoxLarger(Box(P3(0, 0, 0), P3(2, 1, 1)), unit));
    EXPECT_FALSE(tracer.isFirstBoxLarger(unit, unit));

    // A lies in z = 0 up to x = 1; B stands in the plane x = 1: the boxes only
    // touch, and the faces meet along A's edge from corner 1 to corner 2.
    const std::vector<P3> pointsA{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const std::vector<P3> pointsB{{1, 0.2, -1}, {1, 0.8, -1}, {1, 0.5, 1}, {5, 5, 5}};
    const std::vector<Numerix::PolygonT<int, 3>> facesA{{0, 1, 2}};
    // Face 0 of B names a point that does not exist and is skipped.
    const std::vector<Numerix::PolygonT<int, 3>> facesB{{0, 1, 9}, {0, 1, 2}};
    Numerix::BVHPolygonTreeT<double> treeA, treeB;
    treeA.setPolygons(&facesA, &pointsA);
    treeB.setPolygons(&facesB, &pointsB);
    ASSERT_EQ(treeA.build(std::vector<std::int32_t>{0}), 0);
    ASSERT_EQ(treeB.build(std::vector<std::int32_t>{1}), 0);
    std::vector<TriangleIntersectionS> records;
    tracer.setRecords(&records);
    ASSERT_TRUE(tracer.setTolerance(1e-6));
    ASSERT_EQ(treeA.collide(treeB, tracer), 0);
    ASSERT_EQ(records.size(), 1u);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(records[0].positionA[e], Numerix::ePosEdge);
        EXPECT_EQ(records[0].elementA[e], 1);
    }
    EXPECT_NEAR(std::abs(records[0].start[1] - records[0].end[1]), 0.3, 1e-12);

    records.clear();
    const Box leafA(P3(0, 0, 0), P3(1, 1, 0)), leafB(P3(1, 0.2, -1), P3(1, 0.8, 1));
    EXPECT_EQ(tracer.collideLeaves(leafA, {0}, leafB, {0, 1, 7}), 0);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].faceB, 1);
}
