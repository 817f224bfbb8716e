// Wrapping meshes into iso-surfaces on a cube lattice.

#include "FailingMeshes.h"
#include "IsoTestMeshes.h"
#include "isosurface/IsoExtractor.h"

#include <facetta/IsoExtractorI.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyProgressManagerI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace {

using namespace Facetta;
using isotest::Point3;

using MeshPtr = std::unique_ptr<PolyHedronI>;

struct Wrapped {
    int status = 0;
    MeshPtr result;
};

Wrapped wrap(const PolyHedronI* input, double interval, bool sharpen = false, bool remesh = false, bool close = false) {
    std::unique_ptr<IsoExtractorI> tool(createIsoExtractor());
    tool->setPolyHedron(input, false);
    tool->setInterval(interval);
    tool->setSharpen(sharpen);
    tool->setRemesh(remesh);
    tool->setCloseShells(close);
    PolyHedronI* out = nullptr;
    Wrapped run;
    run.status = tool->wrapping(out);
    run.result.reset(out);
    return run;
}

double sphereDistance(const Point3& p) { return std::abs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0); }

TEST(IsoWrap, ClosedInputsGiveClosedOutwardSurfacesNearTheInput) {
    const Point3 lo(-0.8, -0.5, -0.6), hi(0.7, 0.9, 0.5);
    struct Case {
        const char* name;
        isotest::MeshData mesh;
        double interval;
        bool sharpen, remesh;
        bool isSphere;
    };
    const Case cases[] = {
        {"sphere", surftest::icoSphere(1.0, 3), 0.1, false, false, true},
        {"sphere inside out", isotest::reversed(surftest::icoSphere(1.0, 3)), 0.1, false, false, true},
        {"sphere remeshed", surftest::icoSphere(1.0, 3), 0.1, false, true, true},
        {"box", isotest::box(lo, hi), 0.13, false, false, false},
        {"box sharpened", isotest::box(lo, hi), 0.13, true, false, false},
        {"box sharpened and remeshed", isotest::box(lo, hi), 0.13, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr input = c.mesh.build();
        const Wrapped run = wrap(input.get(), c.interval, c.sharpen, c.remesh);
        ASSERT_EQ(run.status, 0);
        ASSERT_TRUE(run.result);
        const isotest::Shape s = isotest::shapeOf(*run.result);
        EXPECT_GT(s.faces, 100);
        EXPECT_EQ(s.borderEdges, 0);
        EXPECT_EQ(s.badEdges, 0);
        const double volume = c.isSphere ? 4.0 / 3.0 * M_PI : (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
        EXPECT_NEAR(s.volume, volume, 0.1 * volume);
        const double worst = c.isSphere ? isotest::largestVertexDistance(*run.result, sphereDistance)
                                        : isotest::largestVertexDistance(*run.result, [&](const Point3& p) {
                                              return isotest::boxDistance(p, lo, hi);
                                          });
        EXPECT_LE(worst, c.interval);
    }
}

TEST(IsoWrap, SharpenedBoxKeepsItsCorners) {
    const Point3 lo(-0.8, -0.5, -0.6), hi(0.7, 0.9, 0.5);
    const double d = 0.13;
    const MeshPtr input = isotest::box(lo, hi).build();
    for (bool sharpen : {false, true}) {
        const Wrapped run = wrap(input.get(), d, sharpen);
        ASSERT_EQ(run.status, 0);
        double worst = 0.0;
        for (int c = 0; c < 8; ++c) {
            const Point3 corner((c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]);
            double nearest = 1e300;
            std::vector<std::int32_t> ids;
            run.result->getPointCloudI()->getAllIdOfPoint(ids);
            for (std::int32_t id : ids) {
                Point3 p;
                run.result->getCoordinatesOfPoint(id, p);
                nearest = std::min(nearest, std::hypot(p[0] - corner[0], p[1] - corner[1], p[2] - corner[2]));
            }
            worst = std::max(worst, nearest);
        }
        if (sharpen) EXPECT_LE(worst, 0.1 * d);
        else EXPECT_GT(worst, 0.1 * d);  // plain marching cubes cuts the corners
    }
}

TEST(IsoWrap, InsideLabelsAndFeatureCellsOfABox) {
    const Point3 lo(-0.8, -0.5, -0.6), hi(0.7, 0.9, 0.5);
    const double d = 0.13;
    const MeshPtr input = isotest::box(lo, hi).build();
    IsoExtractor tool;
    tool.setPolyHedron(input.get(), false);
    tool.setInterval(d);
    tool.setSharpen(true);
    PolyHedronI* out = nullptr;
    ASSERT_EQ(tool.wrapping(out), 0);
    const MeshPtr result(out);
    // Crosses inside the box are negative, those outside positive.
    int inside = 0;
    for (const IsoExtractor::Cross& c : tool.crosses()) {
        Point3 p;
        tool.lattice().getLatticePoint(c.idx, p);
        bool in = true;
        for (int a = 0; a < 3; ++a) in = in && p[a] > lo[a] && p[a] < hi[a];
        EXPECT_EQ(c.stat, in ? 2 : 1);
        inside += in ? 1 : 0;
    }
    EXPECT_GT(inside, 0);
    int corners = 0, edges = 0;
    for (const IsoExtractor::Cell& c : tool.cells()) {
        corners += c.featKind == 2 ? 1 : 0;
        edges += c.featKind == 1 ? 1 : 0;
        if (MCLattice::getNumberOfPieces(c.bits) != 1) {
            EXPECT_EQ(c.featState, 0);
        }
    }
    EXPECT_GE(corners, 8);
    EXPECT_GT(edges, 12);
    EXPECT_EQ(static_cast<int>(tool.featureVertices().size()), corners + edges);

    // A second run starts from empty containers.
    const std::size_t cells = tool.cells().size(), wires = tool.wires().size();
    tool.setSharpen(false);
    ASSERT_EQ(tool.wrapping(out), 0);
    delete out;
    EXPECT_EQ(tool.cells().size(), cells);
    EXPECT_EQ(tool.wires().size(), wires);
    EXPECT_TRUE(tool.featureVertices().empty());
    EXPECT_TRUE(tool.flipCandidates().empty());
}

TEST(IsoWrap, OpenSurfaces) {
    // A flat square 2 x 2 at z = 0, faces up.
    const isotest::MeshData sheet = surftest::grid(10, -1.0, -1.0, 0.2, 0.2);
    const MeshPtr input = sheet.build();
    const int points = input->getPointCloudI()->getNumberOfPoints(), faces = input->getNumberOfFaces();
    const double d = 0.1;
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed shells" : "distance labels");
        const Wrapped run = wrap(input.get(), d, false, close, close);
        ASSERT_EQ(run.status, 0);
        const isotest::Shape s = isotest::shapeOf(*run.result);
        EXPECT_GT(s.faces, 100);
        EXPECT_EQ(s.badEdges, 0);
        // Open where the sheet is: the result does not wrap its rim.
        EXPECT_GT(s.borderEdges, 0);
        EXPECT_LE(isotest::largestVertexDistance(*run.result, [](const Point3& p) { return std::abs(p[2]); }), d);
        if (close) {
            // Nothing is left of the closing solid behind the sheet.
            EXPECT_LE(isotest::largestVertexDistance(*run.result,
                                                     [](const Point3& p) { return std::max(0.0, -p[2]); }),
                      0.5 * d);
        }
        // The caller's mesh is untouched.
        EXPECT_EQ(input->getPointCloudI()->getNumberOfPoints(), points);
        EXPECT_EQ(input->getNumberOfFaces(), faces);
        EXPECT_TRUE(input->isEqual(sheet.build().get()));
    }
}

TEST(IsoWrap, RefusedRuns) {
    const MeshPtr sphere = surftest::icoSphere(1.0, 2).build();
    struct Case {
        const char* name;
        const PolyHedronI* input;
        double interval;
    };
    const Case cases[] = {{"no input", nullptr, 0.1},
                          {"interval 0", sphere.get(), 0.0},
                          {"negative interval", sphere.get(), -0.1},
                          {"not a number", sphere.get(), std::numeric_limits<double>::quiet_NaN()},
                          {"too many cells", sphere.get(), 1e-4},
                          {"count beyond an int", sphere.get(), 1e-12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wrapped run = wrap(c.input, c.interval);
        EXPECT_EQ(run.status, -9);
        EXPECT_FALSE(run.result);
    }
}

// The normal of every face fails to come.
class NormalsFail : public Facetta::PolyHedron {
public:
    explicit NormalsFail(isotest::MeshData m) : PolyHedron(m.points, m.faces) {}
    int getNormalOfFace(std::int32_t, Point3&, double*) const override { return -9; }
};

TEST(IsoWrap, FailedNormalsFailTheRunInsteadOfLeavingHoles) {
    // Iso points on the wires.
    const NormalsFail sphere(surftest::icoSphere(1.0, 2));
    EXPECT_EQ(wrap(&sphere, 0.2).status, -9);
    // Distance labels of the crosses.
    const NormalsFail sheet(surftest::grid(4, -1.0, -1.0, 0.5, 0.5));
    IsoExtractor tool;
    tool.setPolyHedron(&sheet, false);
    tool.setInterval(0.2);
    ASSERT_EQ(tool.init(), 0);
    ASSERT_EQ(tool.buildTree(sheet), 0);
    ASSERT_EQ(tool.fixLattice(), 0);
    tool.collectCells();
    tool.collectCrosses();
    tool.collectAllWires();
    EXPECT_EQ(tool.calcIsoPnts(), -9);
    EXPECT_EQ(tool.updateCrossProp(), -9);
}

TEST(IsoWrap, MeanEdgeLengthAsInterval) {
    const MeshPtr input = isotest::box(Point3(0, 0, 0), Point3(3, 4, 12)).build();
    int count = 0;
    double mean = 0, maximum = 0, minimum = 0;
    ASSERT_EQ(input->getLengthOfEdges(count, mean, maximum, minimum), 0);
    std::unique_ptr<IsoExtractorI> tool(createIsoExtractor());
    EXPECT_EQ(tool->getInterval(), 0.0);
    tool->setPolyHedron(input.get(), true);
    EXPECT_DOUBLE_EQ(tool->getInterval(), mean);
}

class StoppingSink final : public PolyProgressManagerI {
public:
    void updateProgress(int percent) override { stop = percent >= stopAt; }
    bool checkStopRequest() override { return stop; }
    bool checkCancel(bool doThrow) override {
        if (doThrow && stop) throw PolyDemandedCancel();
        return stop;
    }
    void updateModel(const PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }
    int stopAt = 101;
    bool stop = false;
};

TEST(IsoWrap, StopRequestPassesThroughAndLeavesTheInput) {
    const isotest::MeshData sheet = surftest::grid(6, -1.0, -1.0, 1.0 / 3.0, 1.0 / 3.0);
    const MeshPtr input = sheet.build();
    for (int stopAt : {30, 90}) {
        StoppingSink sink;
        sink.stopAt = stopAt;
        setPolyProgressManager(&sink);
        std::unique_ptr<IsoExtractorI> tool(createIsoExtractor());
        tool->setPolyHedron(input.get(), false);
        tool->setInterval(0.1);
        tool->setCloseShells(true);
        PolyHedronI* out = nullptr;
        EXPECT_THROW(tool->wrapping(out), PolyDemandedCancel);
        setPolyProgressManager(nullptr);
        delete out;
        EXPECT_TRUE(input->isEqual(sheet.build().get())) << stopAt;
    }
}

} // namespace

namespace {

using namespace Facetta;
using isotest::Point3;

TEST(IsoShellsAndRemesh, ClosingAddsACopyAndABandOnlyToOpenShells) {
    // A 3 x 3 sheet, one of its squares a quadrangle.
    isotest::MeshData sheet = surftest::grid(3, 0.0, 0.0, 1.0, 1.0);
    sheet.faces.pop_back();
    sheet.faces.pop_back();
    PolygonFaceS quad(10, 11, 15);
    quad[3] = 14;
    sheet.faces.push_back(quad);
    const std::unique_ptr<PolyHedronI> open = sheet.build();
    const int points = open->getPointCloudI()->getNumberOfPoints(), faces = open->getNumberOfFaces();
    IsoExtractor tool;
    std::vector<std::int32_t> added;
    ASSERT_EQ(tool.closeShells(added, *open, -0.5), 0);
    // Every face copied (the quadrangle as one triangle), two band faces per border edge.
    EXPECT_EQ(static_cast<int>(added.size()), faces + 2 * 12);
    EXPECT_EQ(open->getPointCloudI()->getNumberOfPoints(), 2 * points);
    std::set<PolyEdgeS> border;
    open->getExteriorEdges(border);
    // Closed but for the half of the quadrangle that the copy leaves out.
    EXPECT_EQ(border.size(), 3u);
    Point3 p;
    ASSERT_EQ(open->getCoordinatesOfPoint(points, p), 0);  // copy of vertex 0, behind the face
    EXPECT_NEAR(p[2], -0.5, 1e-12);

    const std::unique_ptr<PolyHedronI> closed = surftest::icoSphere(1.0, 1).build();
    ASSERT_EQ(tool.closeShells(added, *closed, -0.5), 0);
    EXPECT_TRUE(added.empty());
}

TEST(IsoShellsAndRemesh, LongInnerEdgesAreSplitAndFixedVerticesStay) {
    IsoExtractor tool;
    tool.setInterval(1.0);
    const IsoExtractor::FixedTest none = [](std::int32_t) { return false; };
    // Inner edge 0-1 is 2.5 intervals long.
    isotest::MeshData kite;
    kite.points = {{0, 0, 0}, {2.5, 0, 0}, {1.25, 1, 0}, {1.25, -1, 0}};
    kite.faces = {{0, 1, 2}, {1, 0, 3}};
    const std::unique_ptr<PolyHedronI> mesh = kite.build();
    ASSERT_EQ(tool.adjustELen(*mesh, none, 4.0, 16.0 / 81.0), 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
    Point3 mid;
    ASSERT_EQ(mesh->getCoordinatesOfPoint(4, mid), 0);
    EXPECT_EQ(mid, Point3(1.25, 0, 0));

    // A free centre among fixed neighbours (weight 0.75 each) moves half way
    // to their mean; they do not move.
    isotest::MeshData fan;
    fan.points.emplace_back(0.3, 0.2, 0.0);
    for (int k = 0; k < 6; ++k) fan.points.emplace_back(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), 0.0);
    for (int k = 0; k < 6; ++k) fan.faces.emplace_back(0, 1 + k, 1 + (k + 1) % 6);
    const std::unique_ptr<PolyHedronI> star = fan.build();
    const IsoExtractor::FixedTest ring = [](std::int32_t v) { return v != 0; };
    ASSERT_EQ(tool.relaxVtxs(*star, ring, 0.5), 0);
    Point3 p;
    star->getCoordinatesOfPoint(0, p);
    EXPECT_NEAR(p[0], 0.15, 1e-12);
    EXPECT_NEAR(p[1], 0.1, 1e-12);
    star->getCoordinatesOfPoint(1, p);
    EXPECT_EQ(p, Point3(1, 0, 0));
}

} // namespace
