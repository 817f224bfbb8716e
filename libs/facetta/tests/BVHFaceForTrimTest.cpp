// The trimming face tree: node boxes against boxes taken from the mesh, the
// subtree counts, the leaves covering the source faces exactly once, the
// single-leaf cases and the sampled split of large nodes.

#include "BVHTestMeshes.h"
#include "QueryShapes.h"
#include "bvh/BVHFaceForTrim.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using Box = Numerix::AABBT<double, 3>;

Box faceBox(const PolyHedronI& mesh, std::int32_t f) {
    std::vector<std::int32_t> vertices;
    EXPECT_EQ(mesh.getVerticesOfFace(f, vertices, true), 0);
    Box box = Box::emptyBox();
    for (std::int32_t v : vertices) box.add(mesh.getPointerOfPoint(v));
    return box;
}

// Checks the tree's shape and boxes; returns the face ids of all leaves.
std::vector<std::int32_t> checkTree(const PolyHedronI& mesh, const BVHFaceForTrim& tree) {
    const auto& nodes = tree.mNodes;
    std::vector<std::int32_t> leafIds;
    EXPECT_FALSE(nodes.empty());
    if (nodes.empty()) return leafIds;
    EXPECT_EQ(nodes[0].subtreeSize, static_cast<std::int32_t>(nodes.size()));
    // Faces under each node, gathered from the leaves upwards.
    std::function<Box(std::size_t)> visit = [&](std::size_t i) {
        const BVHNodeForTrim& node = nodes[i];
        Box box = Box::emptyBox();
        if (node.firstChild < 0) {
            EXPECT_EQ(node.secondChild, -1);
            EXPECT_EQ(node.subtreeSize, 1);
            for (std::int32_t f : node.ids) {
                box.add(faceBox(mesh, f));
                leafIds.push_back(f);
            }
        } else {
            EXPECT_TRUE(node.ids.empty()) << "inner node " << i;
            EXPECT_GT(node.firstChild, static_cast<std::int32_t>(i));
            EXPECT_EQ(node.secondChild, node.firstChild + 1);
            const auto c1 = static_cast<std::size_t>(node.firstChild), c2 = static_cast<std::size_t>(node.secondChild);
            EXPECT_EQ(node.subtreeSize, 1 + nodes[c1].subtreeSize + nodes[c2].subtreeSize);
            box.add(visit(c1));
            box.add(visit(c2));
        }
        EXPECT_EQ(node.box, box) << "node " << i;
        return box;
    };
    visit(0);
    return leafIds;
}

std::vector<std::int32_t> sorted(std::vector<std::int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

struct MeshCase {
    std::string name;
    MeshData data;
};

TEST(BVHFaceForTrim, NodesCoverTheMeshWithExactBoxes) {
    const std::vector<MeshCase> cases{
        {"sphere", bvhtest::bumpySphere(24, 40, 3)},
        {"quadField", bvhtest::noisyQuadField(40, 5)},
        {"clusters", bvhtest::clusters(12, 40, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.data.build();
        ASSERT_TRUE(mesh);
        BVHFaceForTrim tree(mesh.get());
        ASSERT_EQ(tree.create(), 0);
        EXPECT_GT(tree.mNodes.size(), 1u);
        std::vector<std::int32_t> all;
        ASSERT_EQ(mesh->getAllIdOfFace(all), 0);
        EXPECT_EQ(sorted(checkTree(*mesh, tree)), all);
    }
}

TEST(BVHFaceForTrim, SubMeshAndShellSourcesHoldTheirFacesOnly) {
    // Two spheres apart: two shells; the tree over one holds its faces only.
    auto other = bvhtest::bumpySphere(10, 16, 2);
    MeshData both = bvhtest::bumpySphere(10, 16, 1);
    const auto offset = static_cast<std::int32_t>(both.points.size());
    for (const auto& p : other.points) both.points.emplace_back(p[0] + 5.0, p[1], p[2]);
    for (auto f : other.faces) {
        for (auto& v : f.mVtxId) v += offset;
        both.faces.push_back(f);
    }
    auto twoSpheres = both.build();
    ASSERT_TRUE(twoSpheres);

    SubPolyS sub;
    sub.mMasterSP = twoSpheres.get();
    for (std::int32_t f = 0; f < twoSpheres->getNumberOfFaces(); f += 3) sub.mFaceIds.push_back(f);
    BVHFaceForTrim subTree(sub);
    ASSERT_EQ(subTree.create(), 0);
    EXPECT_EQ(sorted(checkTree(*twoSpheres, subTree)), sub.mFaceIds);

    SubPolyS all;
    all.mMasterSP = twoSpheres.get();
    ASSERT_EQ(twoSpheres->getAllIdOfFace(all.mFaceIds), 0);
    std::vector<PolyShellI*> shells;
    ASSERT_EQ(PolyHedronOperator::getShells(shells, all, false), 0);
    ASSERT_EQ(shells.size(), 2u);
    for (PolyShellI* shell : shells) {
        std::vector<std::int32_t> faces;
        shell->getAllFace(faces);
        BVHFaceForTrim shellTree(*shell);
        EXPECT_EQ(shellTree.create(), 0);
        EXPECT_EQ(sorted(checkTree(*twoSpheres, shellTree)), sorted(faces));
        delete shell;
    }
}

// Triangles whose boxes all have their centre at the origin, of growing size.
MeshData concentric(int count) {
    MeshData m;
    for (int i = 0; i < count; ++i) {
        const double s = 1.0 + 0.1 * i;
        const auto base = static_cast<std::int32_t>(m.points.size());
        m.points.emplace_back(-s, -s, -s);
        m.points.emplace_back(s, -s, s);
        m.points.emplace_back(0.3 * s, s, 0.0);
        m.faces.emplace_back(base, base + 1, base + 2);
    }
    return m;
}

TEST(BVHFaceForTrim, SingleLeafWhenNoSplitPays) {
    struct Case {
        std::string name;
        MeshData data;
    };
    MeshData two;  // two faces far apart: every cost is at least 4 > 2
    two.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {100, 0, 0}, {101, 0, 0}, {100, 1, 0}};
    two.faces = {{0, 1, 2}, {3, 4, 5}};
    const std::vector<Case> cases{
        {"twoFaces", two},
        {"coincidentCentroidsSorted", concentric(60)},
        {"coincidentCentroidsSampled", concentric(150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.data.build();
        ASSERT_TRUE(mesh);
        BVHFaceForTrim tree(mesh.get());
        ASSERT_EQ(tree.create(), 0);
        ASSERT_EQ(tree.mNodes.size(), 1u);
        EXPECT_EQ(tree.mNodes[0].subtreeSize, 1);
        EXPECT_EQ(tree.mNodes[0].ids.size(), c.data.faces.size());
        checkTree(*mesh, tree);
    }
}

TEST(BVHFaceForTrim, EmptyAndBrokenSources) {
    auto mesh = FacettaQueryTest::makeGrid(2, 2);
    ASSERT_TRUE(mesh);
    SubPolyS empty;
    empty.mMasterSP = mesh.get();
    BVHFaceForTrim emptyTree(empty);
    ASSERT_EQ(emptyTree.create(), 0);
    ASSERT_EQ(emptyTree.mNodes.size(), 1u);
    EXPECT_TRUE(emptyTree.mNodes[0].ids.empty());
    EXPECT_TRUE(emptyTree.mNodes[0].box.isEmpty());
    EXPECT_EQ(emptyTree.mNodes[0].subtreeSize, 1);

    SubPolyS noMesh;
    noMesh.mFaceIds = {0, 1};
    EXPECT_EQ(BVHFaceForTrim(noMesh).create(), -1);
    EXPECT_EQ(BVHFaceForTrim(static_cast<const PolyHedronI*>(nullptr)).create(), -1);

    // Ids that name no face: the read's status, no write past the scratch.
    for (std::int32_t bad : {-5, 8, 1000}) {
        SubPolyS sub;
        sub.mMasterSP = mesh.get();
        sub.mFaceIds = {0, bad, 1};
        EXPECT_NE(BVHFaceForTrim(sub).create(), 0) << bad;
    }
    ASSERT_EQ(mesh->deleteFace(3, false, nullptr, true), 0);
    SubPolyS deleted;
    deleted.mMasterSP = mesh.get();
    deleted.mFaceIds = {3};
    EXPECT_NE(BVHFaceForTrim(deleted).create(), 0);
    // The whole-mesh source skips the deleted face.
    BVHFaceForTrim whole(mesh.get());
    ASSERT_EQ(whole.create(), 0);
    EXPECT_EQ(sorted(checkTree(*mesh, whole)), (std::vector<std::int32_t>{0, 1, 2, 4, 5, 6, 7}));
}

// n thin faces in a row along x; the faces a large node samples (every k-th
// from the first, k = floor(sqrt(n))) sit apart near x = 0, so the root's
// split value is the sample's median and the first child holds every other
// face plus the sampled faces above that median.
TEST(BVHFaceForTrim, LargeNodesSplitAtTheMedianOfEveryKthFace) {
    struct Case {
        int faces, step;
    };
    for (const Case c : {Case{2500, 50}, Case{10000, 100}}) {
        SCOPED_TRACE(c.faces);
        MeshData m;
        int sampled = 0;
        for (int i = 0; i < c.faces; ++i) {
            const bool inSample = i % c.step == 0;
            const double x = inSample ? 0.001 * (sampled++) : 1000.0 + i;
            const auto base = static_cast<std::int32_t>(m.points.size());
            m.points.emplace_back(x - 0.2, 0.0, 0.0);
            m.points.emplace_back(x + 0.2, 0.0, 0.0);
            m.points.emplace_back(x, 0.3, 0.1);
            m.faces.emplace_back(base, base + 1, base + 2);
        }
        auto mesh = m.build();
        ASSERT_TRUE(mesh);
        BVHFaceForTrim tree(mesh.get());
        ASSERT_EQ(tree.create(), 0);
        const auto& nodes = tree.mNodes;
        ASSERT_GT(nodes.size(), 1u);
        ASSERT_EQ(nodes[0].firstChild, 1);
        // Faces under the first child.
        std::size_t under = 0;
        std::function<void(std::int32_t)> count = [&](std::int32_t i) {
            const auto& node = nodes[static_cast<std::size_t>(i)];
            under += node.ids.size();
            if (node.firstChild >= 0) {
                count(node.firstChild);
                count(node.secondChild);
            }
        };
        count(1);
        const int inSample = sampled, above = inSample - 1 - inSample / 2;
        EXPECT_EQ(under, static_cast<std::size_t>(c.faces - inSample + above));
        checkTree(*mesh, tree);
    }
}

} // namespace
