#include "FailingMeshes.h"
#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>

#include <set>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyEdgeS;
using Facetta::PolygonFrameS;
using Facetta::PolyHedronOperator;
using Facetta::SubPolyS;
using Ids = std::vector<std::int32_t>;
using Edge = std::pair<std::int32_t, std::int32_t>;

std::vector<Point3> pointsUpTo(int n) {
    std::vector<Point3> p;
    for (int i = 0; i < n; ++i) p.emplace_back(i, (i * i) % 5, (i * 3) % 7);
    return p;
}

struct FrameCase {
    const char* name;
    std::vector<std::vector<std::int32_t>> faces;
    Ids deleted;       // faces deleted before the call
    Ids list;          // the listed face ids
    std::vector<Ids> frames;
    std::vector<Edge> edges;  // (larger, smaller) in index order
};

TEST(OperatorFaceFrame, FramesAndEdgesOfSmallFaceSets) {
    const std::vector<FrameCase> cases = {
        {"triangle 4 7 2", {{4, 7, 2}}, {}, {0}, {{0, 1, 2}}, {{7, 4}, {7, 2}, {4, 2}}},
        {"two triangles sharing an edge",
         {{0, 1, 2}, {2, 1, 3}},
         {},
         {0, 1},
         {{0, 1, 2}, {1, 3, 4}},
         {{1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 2}}},
        {"quadrangle closes from its fourth corner", {{0, 1, 2, 3}}, {}, {0}, {{0, 1, 2, 3}},
         {{1, 0}, {2, 1}, {3, 2}, {3, 0}}},
        {"deleted face keeps an empty frame",
         {{0, 1, 2}, {2, 1, 3}},
         {0},
         {0, 1},
         {{}, {0, 1, 2}},
         {{2, 1}, {3, 1}, {3, 2}}},
        {"repeated id repeats the frame", {{0, 1, 2}}, {}, {0, 0}, {{0, 1, 2}, {0, 1, 2}}, {{1, 0}, {2, 1}, {2, 0}}},
        {"id past the end", {{0, 1, 2}}, {}, {5, 0}, {{}, {0, 1, 2}}, {{1, 0}, {2, 1}, {2, 0}}},
        {"empty list", {{0, 1, 2}}, {}, {}, {}, {}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = makeMesh(pointsUpTo(8), c.faces);
        if (!c.deleted.empty()) {
            ASSERT_EQ(mesh->deleteFaces(c.deleted, false, nullptr, true), 0);
        }
        SubPolyS sub;
        sub.mMasterSP = mesh.get();
        sub.mFaceIds = c.list;
        std::vector<PolygonFrameS> frames(3);
        std::vector<PolyEdgeS> edges(2);
        ASSERT_EQ(PolyHedronOperator::convertFaceToFrame(frames, edges, sub), 0);
        ASSERT_EQ(frames.size(), c.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].edgeIds, c.frames[i]) << "frame " << i;
        std::vector<Edge> got;
        for (const PolyEdgeS& e : edges) got.emplace_back(e[0], e[1]);
        EXPECT_EQ(got, c.edges);
    }
}

// On a closed triangle mesh every edge has two faces: E = 3F/2, and each
// frame entry names the edge between the corners it stands for.
TEST(OperatorFaceFrame, ClosedMeshSatisfiesEulerAndCornerPairs) {
    MeshPtr mesh = makeSphere(3);
    SubPolyS sub;
    sub.mMasterSP = mesh.get();
    mesh->getAllIdOfFace(sub.mFaceIds);
    std::vector<PolygonFrameS> frames;
    std::vector<PolyEdgeS> edges;
    ASSERT_EQ(PolyHedronOperator::convertFaceToFrame(frames, edges, sub), 0);
    EXPECT_EQ(2 * edges.size(), 3 * sub.mFaceIds.size());
    EXPECT_EQ(std::set<PolyEdgeS>(edges.begin(), edges.end()).size(), edges.size());
    std::vector<int> uses(edges.size(), 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Ids corners;
        mesh->getVerticesOfFace(sub.mFaceIds[i], corners, true);
        ASSERT_EQ(frames[i].edgeIds.size(), corners.size());
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const std::int32_t e = frames[i].edgeIds[k];
            EXPECT_EQ(edges[static_cast<std::size_t>(e)], PolyEdgeS(corners[k], corners[(k + 1) % corners.size()]));
            ++uses[static_cast<std::size_t>(e)];
        }
    }
    for (int u : uses) EXPECT_EQ(u, 2);
}

TEST(OperatorFaceFrame, MissingMeshAndFailedReadAreReported) {
    std::vector<PolygonFrameS> frames(2);
    std::vector<PolyEdgeS> edges(2);
    SubPolyS none;
    none.mFaceIds = {0};
    EXPECT_EQ(PolyHedronOperator::convertFaceToFrame(frames, edges, none), -1);

    FacettaFailingMesh::FaceReadFails mesh(pointsUpTo(4), {{0, 1, 2}, {2, 1, 3}}, 1, -9);
    SubPolyS sub;
    sub.mMasterSP = &mesh;
    sub.mFaceIds = {0, 1};
    EXPECT_EQ(PolyHedronOperator::convertFaceToFrame(frames, edges, sub), -9);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].edgeIds, (Ids{0, 1, 2}));  // filled before the failing face
    EXPECT_TRUE(edges.empty());
}

} // namespace
