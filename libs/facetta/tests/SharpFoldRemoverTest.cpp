// The sharp-fold remover: set-up, detection of convex and concave ridges,
// progress and stop requests, correction passes, joining of ridge lines and
// the unfolding of single ridges.
#include "SharpFoldFixtures.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyShellI.h>
#include <facetta/SharpFoldRemoverI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Facetta::PolySharpFoldRemover;
using Facetta::SharpFoldRemoverI;
using Facetta::SharpFoldRemoverProbe;
using foldtest::Ids;
using foldtest::idsOf;
using foldtest::MeshPtr;
using foldtest::Point3;
using foldtest::Soup;

using RemoverPtr = std::unique_ptr<SharpFoldRemoverI>;

RemoverPtr remover(Facetta::PolyHedronI& mesh) {
    RemoverPtr r(Facetta::createSharpFoldRemover());
    EXPECT_TRUE(r);
    r->setPolyHedron(mesh);
    return r;
}

int lineCount(const SharpFoldRemoverI& r) {
    return static_cast<int>(r.getConvexLines().size() + r.getConcaveLines().size());
}

Soup cube() {
    Soup s;
    for (int v = 0; v < 8; ++v) s.points.emplace_back(v & 1, (v >> 1) & 1, (v >> 2) & 1);
    s.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return s;
}

TEST(SharpFoldRemover, WithoutTarget) {
    RemoverPtr r(Facetta::createSharpFoldRemover());
    int count = -5;
    EXPECT_EQ(r->detect(count), -14);
    EXPECT_EQ(count, -5);
    EXPECT_EQ(r->correct(count, true, nullptr, false), -14);
    EXPECT_EQ(count, -5);
    // A shell without mesh leaves the remover without target.
    Facetta::SubPolyS none;
    r->setSubPoly(none);
    EXPECT_EQ(r->detect(count), -14);
}

TEST(SharpFoldRemover, SetMode) {
    struct Case {
        int mode;
        double angle;
        int status;
    };
    const Case cases[] = {{3, 100.0, -1}, {-1, 100.0, -1}, {1, 0.0, -1},  {1, 180.0, -1}, {1, -5.0, -1},
                          {1, std::nan(""), -1}, {0, 179.9, 0}, {2, 0.001, 0}, {1, 120.0, 0}};
    PolySharpFoldRemover r;
    EXPECT_EQ(r.getMode(), 2);
    EXPECT_EQ(r.getFoldAngle(), 150.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", angle " << c.angle);
        const int mode = r.getMode();
        const double angle = r.getFoldAngle();
        EXPECT_EQ(r.setMode(c.mode, c.angle), c.status);
        EXPECT_EQ(r.getMode(), c.status == 0 ? c.mode : mode);
        EXPECT_EQ(r.getFoldAngle(), c.status == 0 ? c.angle : angle);
    }
}

TEST(SharpFoldRemover, CubeHasNoFold) {
    MeshPtr mesh = cube().mesh();
    RemoverPtr r = remover(*mesh);
    int count = -1;
    EXPECT_EQ(r->detect(count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lineCount(*r), 0);
    int remaining = -1;
    EXPECT_EQ(r->correct(remaining, true, nullptr, true), 1);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), 12);
}

TEST(SharpFoldRemover, FoldedPairDetection) {
    struct Case {
        const char* name;
        bool above; // a valley; below: a crest
        int mode;
        double angle;
        int status;
        int convex;
        int concave;
    };
    const Case cases[] = {
        {"valley", true, 2, 150.0, 0, 0, 1},         {"crest", false, 2, 150.0, 0, 1, 0},
        {"valley at 170", true, 2, 170.0, 1, 0, 0},  {"crest at 170", false, 2, 170.0, 1, 0, 0},
        {"valley, convex only", true, 1, 150.0, 1, 0, 0}, {"crest, convex only", false, 1, 150.0, 0, 1, 0},
        {"crest, concave only", false, 0, 150.0, 1, 0, 0}, {"valley, concave only", true, 0, 150.0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = foldtest::foldedPair(20.0, c.above).mesh(); // normals 160 degrees apart
        RemoverPtr r = remover(*mesh);
        ASSERT_EQ(r->setMode(c.mode, c.angle), 0);
        int count = -1;
        EXPECT_EQ(r->detect(count), c.status);
        EXPECT_EQ(count, c.convex + c.concave);
        ASSERT_EQ(static_cast<int>(r->getConvexLines().size()), c.convex);
        ASSERT_EQ(static_cast<int>(r->getConcaveLines().size()), c.concave);
        const auto& lines = c.convex ? r->getConvexLines() : r->getConcaveLines();
        if (!lines.empty()) {
            Ids ids = idsOf(lines[0]);
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, (Ids{0, 1}));
            EXPECT_FALSE(lines[0]->isClosed());
            EXPECT_EQ(lines[0]->getPointCloudI(), mesh->getPointCloudI());
        }
    }
}

TEST(SharpFoldRemover, FacesOnTopOfEachOtherAreConvex) {
    // Opposite normals, with either triangle first in the mesh.
    for (bool swap : {false, true}) {
        Soup soup = foldtest::foldedPair(0.0, true);
        if (swap) std::swap(soup.faces[0], soup.faces[1]);
        MeshPtr mesh = soup.mesh();
        RemoverPtr r = remover(*mesh);
        int count = 0;
        EXPECT_EQ(r->detect(count), 0);
        EXPECT_EQ(r->getConvexLines().size(), 1u);
        EXPECT_TRUE(r->getConcaveLines().empty());
    }
}

TEST(SharpFoldRemover, SubMeshTargetInspectsItsEdgesOnly) {
    const int rows = 4;
    MeshPtr mesh = foldtest::pleat(rows).mesh();
    RemoverPtr r = remover(*mesh);
    int count = 0;
    ASSERT_EQ(r->detect(count), 0);
    EXPECT_EQ(count, 2) << "a crest and a valley";

    // The floor strip alone: its far edge is the crest, whose second face
    // lies outside the target; the valley is not inspected.
    Facetta::SubPolyS floor;
    floor.mMasterSP = mesh.get();
    for (std::int32_t f = 0; f < 2 * (rows - 1); ++f) floor.mFaceIds.push_back(f);
    r->setSubPoly(floor);
    ASSERT_EQ(r->detect(count), 0);
    ASSERT_EQ(count, 1);
    Ids ids = idsOf(r->getConvexLines().empty() ? r->getConcaveLines()[0] : r->getConvexLines()[0]);
    std::sort(ids.begin(), ids.end());
    Ids crest;
    for (int j = 0; j < rows; ++j) crest.push_back(foldtest::pleatVertex(rows, 1, j));
    EXPECT_EQ(ids, crest);

    // The tolerance follows the whole mesh (largest extent 2), and so do the
    // lines' tolerances.
    double tolerance[2] = {0.0, 0.0};
    const Facetta::PolyLineI* line =
        r->getConvexLines().empty() ? r->getConcaveLines()[0] : r->getConvexLines()[0];
    line->getTolerance(tolerance);
    EXPECT_DOUBLE_EQ(tolerance[0], 1e-5);
    EXPECT_DOUBLE_EQ(tolerance[1], 0.0002617993877991494);

    // A shell of the whole mesh inspects everything again.
    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    ASSERT_EQ(shells.size(), 1u);
    r->setPolyShell(*shells[0]);
    EXPECT_EQ(r->detect(count), 0);
    EXPECT_EQ(count, 2);
    for (auto* shell : shells) delete shell;
}

TEST(SharpFoldRemover, ProgressAndStop) {
    MeshPtr mesh = foldtest::pleat(4).mesh();
    {
        foldtest::StopSink sink;
        foldtest::SinkScope scope(&sink);
        RemoverPtr r = remover(*mesh);
        int count = 0;
        ASSERT_EQ(r->detect(count), 0);
        EXPECT_EQ(sink.percents, (std::vector<int>{10, 50, 70, 85, 99}));
        r->setProgressRange(20.0, 40.0);
        sink.percents.clear();
        ASSERT_EQ(r->detect(count), 0);
        EXPECT_EQ(sink.percents, (std::vector<int>{22, 30, 34, 37, 39}));
    }
    // Stops at the four checkpoints of a detection.
    struct Case {
        int stopAt;
        bool convexBuilt;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.stopAt);
        RemoverPtr r = remover(*mesh);
        foldtest::StopSink sink(c.stopAt);
        foldtest::SinkScope scope(&sink);
        int count = -1;
        EXPECT_EQ(r->detect(count), 256);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(r->getConvexLines().empty(), !c.convexBuilt);
        EXPECT_TRUE(r->getConcaveLines().empty());
    }
    // A stop in the first pass of a correction keeps the remaining count at
    // 0 and the collapses made so far.
    MeshPtr work = foldtest::pleat(4).mesh();
    RemoverPtr r = remover(*work);
    int count = 0;
    ASSERT_EQ(r->detect(count), 0);
    foldtest::StopSink sink(0);
    foldtest::SinkScope scope(&sink);
    int remaining = -1;
    EXPECT_EQ(r->correct(remaining, true, nullptr, false), 256);
    EXPECT_EQ(remaining, 0);
}

TEST(SharpFoldRemover, PleatIsRemoved) {
    for (bool iterate : {false, true}) {
        SCOPED_TRACE(iterate ? "iterating" : "one pass");
        MeshPtr mesh = foldtest::pleat(6).mesh();
        RemoverPtr r = remover(*mesh);
        int count = 0;
        ASSERT_EQ(r->detect(count), 0);
        ASSERT_EQ(count, 2);
        int remaining = -1;
        ASSERT_EQ(r->correct(remaining, iterate, nullptr, false), 0);
        // The remaining count is what a new detection finds in the result.
        EXPECT_EQ(remaining, lineCount(*r));
        RemoverPtr check = remover(*mesh);
        int left = -1;
        check->detect(left);
        EXPECT_EQ(left, remaining);
        if (iterate) {
            EXPECT_EQ(remaining, 0);
        }
        EXPECT_GT(mesh->getNumberOfFaces(), 0);
    }
}

TEST(SharpFoldRemover, CorrectEditsTheGivenCopy) {
    MeshPtr mesh = foldtest::pleat(6).mesh();
    MeshPtr copy(Facetta::PolyHedronFactory::createPolyHedron(*mesh, true));
    ASSERT_TRUE(copy);
    RemoverPtr r = remover(*mesh);
    int remaining = -1;
    ASSERT_EQ(r->correct(remaining, true, copy.get(), false), 0);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), 30);
    EXPECT_LT(copy->getNumberOfFaces(), 30);
    int count = 0;
    EXPECT_EQ(r->detect(count), 0) << "the target keeps its folds";
}

TEST(SharpFoldRemover, RefusedCollapsesDoNotDriveIterations) {
    // Every collapse is refused: the first pass tries each ridge vertex once,
    // nothing counts and no iteration follows.
    foldtest::RefusingMesh mesh(0);
    mesh.fill(foldtest::foldedPair(20.0, true));
    RemoverPtr r = remover(mesh);
    foldtest::StopSink sink;
    foldtest::SinkScope scope(&sink);
    int remaining = -1;
    ASSERT_EQ(r->correct(remaining, true, nullptr, true), 0);
    EXPECT_EQ(mesh.calls, 2);
    EXPECT_EQ(remaining, 1);
    EXPECT_EQ(mesh.getNumberOfFaces(), 2);
    ASSERT_FALSE(sink.percents.empty());
    EXPECT_EQ(*std::max_element(sink.percents.begin(), sink.percents.end()), 50) << "no iteration reported";
}

TEST(SharpFoldRemover, CollapseCountIsSuccesses) {
    // The first collapse (of vertex 0 onto 1) is refused: the ridge keeps 0
    // and the walk goes on; vertex 1 then collapses onto 0.
    foldtest::RefusingMesh mesh(0, 1);
    mesh.fill(foldtest::foldedPair(20.0, true));
    PolySharpFoldRemover r;
    r.setPolyHedron(mesh);
    SharpFoldRemoverProbe::Ridge ridge{0, 1};
    int count = -1;
    EXPECT_EQ(SharpFoldRemoverProbe::unfoldPolyline(r, mesh, ridge, count), 0);
    EXPECT_EQ(mesh.calls, 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ridge, (Ids{0}));
}

TEST(SharpFoldRemover, UnfoldPolylineTargets) {
    // Every neighbour of 0 is a wing vertex; the nearest is the ridge
    // neighbour 1, so the ridge loses 0.
    {
        MeshPtr mesh = foldtest::foldedPair(20.0, true).mesh();
        PolySharpFoldRemover r;
        r.setPolyHedron(*mesh);
        SharpFoldRemoverProbe::Ridge ridge{0, 1};
        int count = 0;
        SharpFoldRemoverProbe::unfoldPolyline(r, *mesh, ridge, count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(ridge, (Ids{1}));
    }
    // The third vertex 2 of the first triangle is nearer: the ridge takes it.
    {
        Soup soup = foldtest::foldedPair(20.0, true);
        soup.points[2] = Point3(0.1, 0.3, 0.0);
        MeshPtr mesh = soup.mesh();
        PolySharpFoldRemover r;
        r.setPolyHedron(*mesh);
        SharpFoldRemoverProbe::Ridge ridge{0, 1};
        int count = 0;
        SharpFoldRemoverProbe::unfoldPolyline(r, *mesh, ridge, count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(ridge, (Ids{2, 1}));
        EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    }
}

TEST(SharpFoldRemover, ClosedRidgeStaysClosed) {
    // A triangle lying on its own reverse: its three edges are one closed
    // ridge. Vertex 0 collapses onto its nearest ridge neighbour 1, and the
    // closing id follows the new first id.
    const Soup soup{{Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 2, 0)}, {{0, 1, 2}, {0, 2, 1}}};
    MeshPtr mesh = soup.mesh();
    RemoverPtr detector = remover(*mesh);
    int count = 0;
    ASSERT_EQ(detector->detect(count), 0);
    ASSERT_EQ(detector->getConvexLines().size(), 1u);
    EXPECT_TRUE(detector->getConvexLines()[0]->isClosed());

    PolySharpFoldRemover r;
    r.setPolyHedron(*mesh);
    SharpFoldRemoverProbe::Ridge ridge{0, 1, 2, 0};
    SharpFoldRemoverProbe::unfoldPolyline(r, *mesh, ridge, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ridge, (Ids{1, 2, 1}));
    EXPECT_EQ(mesh->getNumberOfFaces(), 0);
}

TEST(SharpFoldRemover, EvaluateSortsNeighbours) {
    // A neighbour outside both wings is an outskirt; of two neighbours at the
    // same distance (2 and 3 stand at one place) only the first met is inner.
    Soup soup = foldtest::foldedPair(0.0, true);
    soup.points.emplace_back(-0.5, 0.5, 0.0);
    soup.faces.push_back({0, 2, 4});
    MeshPtr mesh = soup.mesh();
    PolySharpFoldRemover r;
    r.setPolyHedron(*mesh);
    std::map<double, std::int32_t> inner;
    Ids outskirts;
    SharpFoldRemoverProbe::evaluate(r, *mesh, -1, 0, 1, inner, outskirts);
    EXPECT_EQ(outskirts, (Ids{4}));
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner.begin()->second, 1);
    EXPECT_EQ(inner.rbegin()->second, 2);
    // Without a sharp edge there is no wing and nothing is inner.
    SharpFoldRemoverProbe::evaluate(r, *mesh, -1, 0, -1, inner, outskirts);
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(outskirts.size(), 4u);
}

TEST(SharpFoldRemover, PointsInsideTheFoldWing) {
    Soup soup = foldtest::foldedPair(20.0, true);
    // The wing's centroid, a point above both triangles and one beyond the
    // edge's end.
    const Point3 centroid = (soup.points[0] + soup.points[1] + soup.points[2] + soup.points[3]) / 4.0;
    soup.points.push_back(centroid);
    soup.points.emplace_back(0.5, 0.5, 0.5);
    soup.points.emplace_back(1.5, 0.1, 0.01);
    MeshPtr mesh = soup.mesh();
    PolySharpFoldRemover r;
    r.setPolyHedron(*mesh);
    EXPECT_TRUE(SharpFoldRemoverProbe::isInWing(r, *mesh, 4, 0, 1));
    EXPECT_TRUE(SharpFoldRemoverProbe::isInWing(r, *mesh, 4, 1, 0));
    EXPECT_FALSE(SharpFoldRemoverProbe::isInWing(r, *mesh, 5, 0, 1));
    EXPECT_FALSE(SharpFoldRemoverProbe::isInWing(r, *mesh, 6, 0, 1));
}

// The ridge p-v-n along x with a narrow fold on each edge and one more
// face at v whose normal makes `tilt` degrees with the fold's direction.
Soup planarizerFixture(double tilt) {
    const double c = std::cos(foldtest::radians(20.0)), s = std::sin(foldtest::radians(20.0));
    Soup soup;
    soup.points = {Point3(-1, 0, 0),           Point3(0, 0, 0),           Point3(1, 0, 0),
                   Point3(-0.2, 0.5, 0),       Point3(-0.2, 0.6 * c, 0.6 * s),
                   Point3(0.2, 0.5, 0),        Point3(0.2, 0.6 * c, 0.6 * s)};
    // The fold's direction is 10 degrees from +z towards -y; the face's
    // plane holds the x axis and the direction w.
    const double theta = foldtest::radians(10.0 + tilt);
    const Point3 w(0.0, -std::cos(theta), -std::sin(theta));
    soup.points.push_back(w * 0.5);
    soup.points.push_back(w * 0.5 + Point3(0.5, 0, 0));
    soup.faces = {{0, 1, 3}, {1, 0, 4}, {1, 2, 5}, {2, 1, 6}, {1, 7, 8}};
    return soup;
}

TEST(SharpFoldRemover, UnfoldMoreFollowsTheFoldPlanes) {
    struct Case {
        double tilt;
        int collapses;
    };
    for (const Case& c : {Case{29.0, 1}, Case{31.0, 0}}) {
        SCOPED_TRACE(c.tilt);
        MeshPtr mesh = planarizerFixture(c.tilt).mesh();
        PolySharpFoldRemover r;
        r.setPolyHedron(*mesh);
        // The face's vertices are outskirts: the plain walk leaves v alone.
        SharpFoldRemoverProbe::Ridge ridge{0, 1, 2};
        int count = -1;
        std::map<double, std::int32_t> inner;
        Ids outskirts;
        SharpFoldRemoverProbe::evaluate(r, *mesh, 0, 1, 2, inner, outskirts);
        EXPECT_EQ(outskirts.size(), 2u);

        SharpFoldRemoverProbe::unfoldMore(r, *mesh, ridge, count);
        EXPECT_EQ(count, c.collapses);
        if (c.collapses) {
            EXPECT_TRUE(ridge[1] == 3 || ridge[1] == 5) << ridge[1];
        } else {
            EXPECT_EQ(ridge, (Ids{0, 1, 2}));
        }
    }
}

TEST(SharpFoldRemover, AlignRidges) {
    MeshPtr mesh = FacettaMeshTest::makeStrip(5); // twelve vertices
    Facetta::PointCloudI* cloud = mesh->getPointCloudI();
    PolySharpFoldRemover r;
    using Ridges = std::vector<SharpFoldRemoverProbe::Ridge>;

    // One kind only: closed lines first, nothing joined.
    SharpFoldRemoverProbe::setLines(r, cloud, {{0, 1, 2}, {5, 6, 7, 5}, {2, 3}}, {});
    EXPECT_EQ(SharpFoldRemoverProbe::alignRidges(r), (Ridges{{5, 6, 7, 5}, {0, 1, 2}, {2, 3}}));

    // A convex and a concave line meeting at 2 become one chain.
    SharpFoldRemoverProbe::setLines(r, cloud, {{0, 1, 2}}, {{3, 2}});
    EXPECT_EQ(SharpFoldRemoverProbe::alignRidges(r), (Ridges{{3, 2, 1, 0}}));

    // Open lines closing a loop, joined at head and tail; an unrelated line
    // stays apart.
    SharpFoldRemoverProbe::setLines(r, cloud, {{0, 1, 2}, {4, 0}}, {{2, 3, 4}, {8, 9}});
    const Ridges ridges = SharpFoldRemoverProbe::alignRidges(r);
    ASSERT_EQ(ridges.size(), 2u);
    EXPECT_EQ(ridges[0], (SharpFoldRemoverProbe::Ridge{8, 9}));
    const auto& loop = ridges[1];
    EXPECT_EQ(loop.size(), 6u);
    EXPECT_EQ(loop.front(), loop.back());
    Ids sorted(loop.begin(), loop.end() - 1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Ids{0, 1, 2, 3, 4}));
}

} // namespace
