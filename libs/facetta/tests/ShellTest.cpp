#include "OmpThreads.h"
#include "QueryShapes.h"

#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubCloudS.h>
#include <facetta/SubPolyS.h>

#include <memory>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyLineI;
using Facetta::PolyLoopI;
using Facetta::PolyShellI;
using ShellPtr = std::unique_ptr<PolyShellI>;

ShellPtr shellOf(Facetta::PolyHedronI* mesh, std::vector<std::int32_t> faces, bool closed = false) {
    return ShellPtr(PolyShellI::createPolyShell(mesh, faces, closed));
}

TEST(Shell, SingleTriangle) {
    auto mesh = makeMesh({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    auto shell = shellOf(mesh.get(), {0}, true);
    EXPECT_DOUBLE_EQ(shell->getArea(), 1.0);
    Point3 centre;
    EXPECT_DOUBLE_EQ(shell->getVolume(&centre), 0.0);
    std::vector<PolyLoopI*> loops;
    int open = -1;
    ASSERT_EQ(shell->getOutLoops(loops, &open, nullptr, false), 0);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->getNumberOfVertices(), 3);
    EXPECT_EQ(open, 0);
    EXPECT_FALSE(shell->isClosed());
    std::int32_t face = -1;
    for (int index : {-1, 1}) EXPECT_FALSE(shell->getFace(index, face));
    EXPECT_TRUE(shell->getFace(0, face));
    EXPECT_EQ(face, 0);
}

TEST(Shell, ClosedSolidsHaveTheirVolume) {
    auto tetra = makeTetrahedron(Point3(3, -2, 7));
    auto shell = shellOf(tetra.get(), {0, 1, 2, 3});
    Point3 centre;
    EXPECT_NEAR(shell->getVolume(&centre), 1.0 / 6.0, 1e-14);
    EXPECT_NEAR(centre[0], 3.25, 1e-14);
    std::vector<PolyLoopI*> loops;
    ASSERT_EQ(shell->getOutLoops(loops, nullptr, nullptr, false), 0);
    EXPECT_TRUE(loops.empty());
    EXPECT_TRUE(shell->isClosed());

    // A cube of quadrangles: both triangles of every quadrangle count.
    auto cube = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                         {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
    auto box = shellOf(cube.get(), {0, 1, 2, 3, 4, 5});
    EXPECT_NEAR(box->getArea(), 6.0, 1e-14);
    EXPECT_NEAR(box->getVolume(), 1.0, 1e-14);
    cube->reverseAllFaces();
    EXPECT_NEAR(box->getVolume(), -1.0, 1e-14);
}

TEST(Shell, LoopCacheFollowsTheQuestion) {
    auto mesh = makeGrid(2, 1);
    mesh->deleteFace(1, false, nullptr, true);
    auto shell = shellOf(mesh.get(), {0, 2, 3});
    std::vector<PolyLoopI*> first, second;
    std::vector<PolyLineI*> lines{reinterpret_cast<PolyLineI*>(0x1)};
    ASSERT_EQ(shell->getOutLoops(first, nullptr, nullptr, false), 0);
    ASSERT_EQ(first.size(), 1u);
    int open = -1;
    ASSERT_EQ(shell->getOutLoops(second, &open, &lines, false), 0);
    EXPECT_TRUE(lines.empty());  // a closed boundary has no open piece
    EXPECT_EQ(open, 0);
    // Pointers handed out earlier stay valid after the cache was rebuilt.
    EXPECT_EQ(first[0]->getNumberOfVertices(), second[0]->getNumberOfVertices());

    // Asking with the other preference recomputes rather than repeating the first answer.
    auto bowTie = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
    auto tie = shellOf(bowTie.get(), {0, 1});
    std::vector<PolyLoopI*> prior;
    ASSERT_EQ(tie->getOutLoops(prior, nullptr, nullptr, true), 0);
    EXPECT_EQ(prior.size(), 2u);
    std::vector<PolyLoopI*> again;
    ASSERT_EQ(tie->getOutLoops(again, nullptr, nullptr, true), 0);
    EXPECT_EQ(again, prior);

    // A copy computes its own loops.
    std::unique_ptr<PolyShellI> copy(PolyShellI::createPolyShell(*tie));
    std::vector<PolyLoopI*> copied;
    ASSERT_EQ(copy->getOutLoops(copied, nullptr, nullptr, true), 0);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_NE(copied[0], prior[0]);
}

TEST(Shell, OpenBoundariesAskedLaterAreDelivered) {
    // An open chain of half-edges cannot come from faces; use a mesh whose
    // boundary half-edges do not close: two triangles sharing an edge with
    // opposite orientation.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 2, 3}});
    auto shell = shellOf(mesh.get(), {0, 1});
    std::vector<PolyLoopI*> loops;
    int openWithout = -1, openWith = -1;
    ASSERT_EQ(shell->getOutLoops(loops, &openWithout, nullptr, false), 0);
    std::vector<PolyLineI*> lines;
    ASSERT_EQ(shell->getOutLoops(loops, &openWith, &lines, false), 0);
    EXPECT_EQ(openWith, openWithout);
    EXPECT_EQ(static_cast<int>(lines.size()), openWith);
    EXPECT_GT(openWith, 0);
}

TEST(Shell, EmptyAndRetargeted) {
    auto mesh = makeTetrahedron();
    auto empty = shellOf(mesh.get(), {});
    std::vector<std::int32_t> ids;
    EXPECT_FALSE(empty->getAllFace(ids));
    EXPECT_FALSE(empty->getAllVertices(ids));
    Point3 centre(4, 4, 4);
    EXPECT_EQ(empty->getVolume(&centre), 0.0);
    EXPECT_EQ(centre, Point3(0, 0, 0));
    std::vector<PolyLoopI*> loops;
    auto orphan = shellOf(nullptr, {0});
    EXPECT_EQ(orphan->getOutLoops(loops, nullptr, nullptr, false), -9);

    auto shell = shellOf(mesh.get(), {3, 1});
    ASSERT_TRUE(shell->getAllVertices(ids));
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 2, 3}));
    std::unordered_set<std::int32_t> set;
    ASSERT_TRUE(shell->getAllVertex(set));
    EXPECT_EQ(set.size(), 4u);

    auto other = makeTetrahedron();
    Facetta::SubCloudS sub;
    shell->getSubPoly().mSubCloudP = &sub;
    shell->setPolyHedron(other.get());
    EXPECT_EQ(shell->referPolyHedron(), other.get());
    EXPECT_EQ(sub.mCloudP, other->getPointCloudI());
    shell->getSubPoly().mSubCloudP = nullptr;
}

TEST(Shell, AreaAndVolumeDoNotDependOnThreads) {
    auto mesh = makeSphere(5, 3.0);
    std::vector<std::int32_t> faces;
    mesh->getAllIdOfFace(faces);
    auto shell = shellOf(mesh.get(), faces);
    ASSERT_TRUE(setOmpThreads(1));
    const double area1 = shell->getArea();
    const double volume1 = shell->getVolume();
    setOmpThreads(4);
    EXPECT_EQ(shell->getArea(), area1);
    EXPECT_EQ(shell->getVolume(), volume1);
    EXPECT_NEAR(area1, 4.0 * 3.141592653589793 * 9.0, 0.5);
    EXPECT_NEAR(volume1, 4.0 / 3.0 * 3.141592653589793 * 27.0, 0.5);
}

} // namespace
