// The point tracer of the object tree: nearest faces, boundary edges,
// vertices, indexed edges and tessellated surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHNearestTracerI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include "BVHFixtures.h"
#include "FaceFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Results = std::vector<TplBVHNearestResultS>;

namespace {

std::unique_ptr<TplBVHNearestTracerI> makeTracer(Results& results, int mode) {
    std::unique_ptr<TplBVHNearestTracerI> tracer(TplBVHFactory::createBVHNearestTracer());
    if (tracer) {
        tracer->setResultContainer(&results);
        tracer->setMode(mode);
    }
    return tracer;
}

} // namespace

TEST(TplBVHNearestTracer, EdgesAndTessellatedSurfacesThroughTheObject) {
    auto m = makeManager();
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, a, b, eCellIsolatedEdge, true);
    std::vector<P3> points{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    std::vector<Facetta::PolygonFaceS> faces{{0, 1, 2}, {0, 2, 3}};
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    TplTSurfaceI* surface = TopologicalFactory::createTplTSurface(*m, mesh);
    ASSERT_TRUE(edge && surface);
    std::unique_ptr<TplBVHObjectI> object(TplBVHFactory::createBVHObject(*m));
    ASSERT_TRUE(object->add(static_cast<const TplCellI&>(*edge)));
    ASSERT_TRUE(object->add(static_cast<const TplCellI&>(*surface)));
    ASSERT_EQ(object->update(), eTplSuccess);

    struct Case {
        const char* name;
        P3 query;
        int mode;
        int cellType; // -1: no record
        P3 point;
        double parameter;
    };
    const Case cases[] = {
        {"edge interior", P3(1.5, 1, 0), 7, eCellEdge, P3(1.5, 0, 0), 1.5},
        {"edge in mode 3", P3(3, 0, -2), 3, eCellEdge, P3(3, 0, 0), 3.0},
        {"surface", P3(0.7, 0.2, 6), 7, eCellTessellatedSurface, P3(0.7, 0.2, 5), 0.0},
        {"surface, upper triangle", P3(0.2, 0.7, 4), 7, eCellTessellatedSurface, P3(0.2, 0.7, 5), 1.0},
        // Faces only: the nearer edge must not hide the surface.
        {"mode 1 next to the edge", P3(1.5, 0.1, 0), 1, eCellTessellatedSurface, P3(1, 0.1, 5), 0.0},
        {"mode 2 ignores surfaces", P3(0.5, 0.5, 4.9), 2, eCellEdge, P3(0.5, 0, 0), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Results results;
        auto tracer = makeTracer(results, c.mode);
        tracer->setQueryPoint(c.query);
        tracer->setComputeNormal(true);
        ASSERT_EQ(object->trace(*tracer), eTplSuccess);
        if (c.cellType < 0) {
            EXPECT_TRUE(results.empty());
            continue;
        }
        ASSERT_EQ(results.size(), 1u);
        const TplBVHNearestResultS& r = results[0];
        EXPECT_EQ(r.cellType, c.cellType);
        EXPECT_EQ(r.id, c.cellType == eCellEdge ? edge->getId() : surface->getId());
        EXPECT_NEAR(P3(r.point).distance(c.point), 0.0, 1e-9);
        EXPECT_NEAR(r.squaredDistance, c.query.squaredDistance(c.point), 1e-9);
        EXPECT_NEAR(r.parameters[0], c.parameter, 1e-9);
        EXPECT_EQ(r.normalValid, c.cellType == eCellTessellatedSurface);
        if (r.normalValid) {
            EXPECT_NEAR(r.normal[2], 1.0, 1e-12);
        }
    }

    // A maximum distance keeps farther objects out; a second trace appends.
    Results results;
    auto tracer = makeTracer(results, 7);
    tracer->setQueryPoint(2, 3, 0);
    tracer->setUseMaxDistance(true);
    ASSERT_TRUE(tracer->setMaxDistance(2.5));
    ASSERT_EQ(object->trace(*tracer), eTplSuccess);
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(tracer->setMaxDistance(3.5));
    ASSERT_EQ(object->trace(*tracer), eTplSuccess);
    ASSERT_EQ(object->trace(*tracer), eTplSuccess);
    EXPECT_EQ(results.size(), 2u);
}

TEST(TplBVHNearestTracer, SettingsAndRefusals) {
    auto m = makeManager();
    std::unique_ptr<TplBVHObjectI> object(TplBVHFactory::createBVHObject(*m));
    std::unique_ptr<TplBVHNearestTracerI> tracer(TplBVHFactory::createBVHNearestTracer());
    ASSERT_TRUE(object && tracer);
    EXPECT_EQ(object->trace(*tracer), eTplNotSetUp);
    ASSERT_EQ(object->update(), eTplSuccess);
    // No container: refused at the start of the trace.
    EXPECT_EQ(object->trace(*tracer), eTplOtherFailure);
    Results results;
    tracer->setResultContainer(&results);
    EXPECT_EQ(object->trace(*tracer), eTplSuccess);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(tracer->setMaxDistance(-1));
    EXPECT_FALSE(tracer->setTolerance(0));
    EXPECT_TRUE(tracer->setTolerance(1e-6));
    EXPECT_EQ(tracer->setPolygonAccessor(nullptr, nullptr, 0), -101);
}

// Faces meshed in the test: interior, boundary edges, corners, per mode.
TEST(TplBVHNearestTracer, FaceInteriorBoundaryAndCorners) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {2, 1}), eFaceSideTop);
    ASSERT_NE(face, nullptr);
    GridFaces grid;
    ASSERT_TRUE(grid.add(*face, 8));
    ASSERT_TRUE(grid.build());
    const TplBVHFaceRecordS& record = grid.triangles.faceRecords[0];
    ASSERT_EQ(record.edges.size(), 4u);
    const int bottom = record.edges[0]->getId();
    const int startOfBottom = record.edges[0]->getVertexId(false);

    struct Case {
        const char* name;
        P3 query;
        int mode;
        int cellType;
        int id;
        P3 point;
    };
    const int f = face->getId();
    const Case cases[] = {
        {"interior", P3(0.5, 0.5, 0.3), 7, eCellFace, f, P3(0.5, 0.5, 0)},
        {"interior, mode 1", P3(1.2, 0.3, -0.4), 1, eCellFace, f, P3(1.2, 0.3, 0)},
        {"beyond the bottom, mode 1", P3(1, -0.5, 0.2), 1, eCellFace, f, P3(1, 0, 0)},
        {"beyond the bottom, mode 7", P3(1, -0.5, 0.2), 7, record.edges[0]->getCellType(), bottom, P3(1, 0, 0)},
        {"beyond the corner, mode 7", P3(-0.3, -0.3, 0), 7, -2, startOfBottom, P3(0, 0, 0)},
        {"mode 2: nearest boundary edge", P3(1, 0.3, 0), 2, record.edges[0]->getCellType(), bottom, P3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Results results;
        auto tracer = makeTracer(results, c.mode);
        tracer->setQueryPoint(c.query);
        tracer->setComputeNormal(true);
        ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
        ASSERT_EQ(results.size(), 1u);
        const TplBVHNearestResultS& r = results[0];
        if (c.cellType == -2)
            EXPECT_TRUE(r.cellType == eCellVertex || r.cellType == eCellBundledVertex) << r.cellType;
        else
            EXPECT_EQ(r.cellType, c.cellType);
        EXPECT_EQ(r.id, c.id);
        EXPECT_NEAR(P3(r.point).distance(c.point), 0.0, 1e-7);
        EXPECT_NEAR(r.squaredDistance, c.query.squaredDistance(c.point), 1e-7);
        if (r.cellType == eCellFace) {
            EXPECT_NEAR(r.parameters[0], c.point[0], 1e-7);
            EXPECT_NEAR(r.parameters[1], c.point[1], 1e-7);
            EXPECT_TRUE(r.normalValid);
            EXPECT_NEAR(r.normal[2], 1.0, 1e-12);
        }
    }
}

TEST(TplBVHLineNearestTracer, FaceHitsAndMisses) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {2, 1}), eFaceSideTop);
    ASSERT_NE(face, nullptr);
    GridFaces grid;
    ASSERT_TRUE(grid.add(*face, 8));
    ASSERT_TRUE(grid.build());
    const TplBVHFaceRecordS& record = grid.triangles.faceRecords[0];
    const int bottom = record.edges[0]->getId();

    struct Case {
        const char* name;
        P3 origin, direction;
        int mode;
        int cellType; // -2: a vertex kind
        int id;
        P3 point;
        double squared;
    };
    const int f = face->getId();
    const Case cases[] = {
        {"through the interior", P3(0.5, 0.25, 3), P3(0, 0, -1), 7, eCellFace, f, P3(0.5, 0.25, 0), 0.0},
        {"slanted through", P3(0, 0.5, 1), P3(1, 0, -1), 7, eCellFace, f, P3(1, 0.5, 0), 0.0},
        {"beside the bottom, mode 1", P3(1, -0.5, 1), P3(0, 0, 1), 1, eCellFace, f, P3(1, 0, 0), 0.25},
        {"beside the bottom, mode 7", P3(1, -0.5, 1), P3(0, 0, 1), 7, record.edges[0]->getCellType(), bottom,
         P3(1, 0, 0), 0.25},
        {"beside the corner, mode 7", P3(-0.001, -0.001, 1), P3(0, 0, 1), 7, -2, record.edges[0]->getVertexId(false),
         P3(0, 0, 0), 2e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Results results;
        std::unique_ptr<TplBVHLineNearestTracerI> tracer(TplBVHFactory::createBVHLineNearestTracer());
        ASSERT_TRUE(tracer);
        tracer->setResultContainer(&results);
        tracer->setMode(c.mode);
        ASSERT_TRUE(tracer->setLine(c.origin, c.direction, false));
        ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
        ASSERT_EQ(results.size(), 1u);
        const TplBVHNearestResultS& r = results[0];
        if (c.cellType == -2)
            EXPECT_TRUE(r.cellType == eCellVertex || r.cellType == eCellBundledVertex) << r.cellType;
        else
            EXPECT_EQ(r.cellType, c.cellType);
        EXPECT_EQ(r.id, c.id);
        EXPECT_NEAR(P3(r.point).distance(c.point), 0.0, 1e-7);
        EXPECT_NEAR(r.squaredDistance, c.squared, 1e-7);
    }

    // Refusals and the stored-only distance settings.
    std::unique_ptr<TplBVHLineNearestTracerI> tracer(TplBVHFactory::createBVHLineNearestTracer());
    EXPECT_FALSE(tracer->setLine(P3(0, 0, 0), P3(0, 0, 0), false));
    EXPECT_FALSE(tracer->setMaxDistance(-1));
    EXPECT_FALSE(tracer->setTolerance(-1));
    EXPECT_EQ(grid.trace(*tracer, *m), eTplOtherFailure);
}
