// Face-pair candidates for trimming: the returned leaf pairs are exactly the
// overlapping leaf pairs of the two trees, and every pair of faces whose boxes
// meet (all pairs by brute force on small meshes, CGAL's box intersection on
// larger ones) is listed together in one of them.

#include "BVHTestMeshes.h"
#include "bvh/BVHFaceForTrim.h"

#include <facetta/PolyHedronOperator.h>

#include <CGAL/box_intersection_d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;
using Candidates = std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>;
using IdPair = std::pair<std::int32_t, std::int32_t>;

MeshData moved(MeshData m, const Point3& by) {
    for (auto& p : m.points) p = p + by;
    return m;
}

Box faceBox(const MeshData& m, std::size_t f) {
    Box box = Box::emptyBox();
    const PolygonFaceS& face = m.faces[f];
    for (int c = 0; c < face.getNumberOfVertex(); ++c) box.add(m.points[static_cast<std::size_t>(face[c])]);
    return box;
}

// Face pairs (first mesh, second mesh) whose closed boxes meet.
std::set<IdPair> bruteFacePairs(const MeshData& a, const MeshData& b) {
    std::set<IdPair> out;
    for (std::size_t i = 0; i < a.faces.size(); ++i)
        for (std::size_t j = 0; j < b.faces.size(); ++j)
            if (faceBox(a, i).intersects(faceBox(b, j)))
                out.emplace(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
    return out;
}

std::set<IdPair> cgalFacePairs(const MeshData& a, const MeshData& b) {
    using CgalBox = CGAL::Box_intersection_d::Box_with_info_d<double, 3, std::int32_t>;
    auto boxes = [](const MeshData& m) {
        std::vector<CgalBox> out;
        for (std::size_t f = 0; f < m.faces.size(); ++f) {
            const Box box = faceBox(m, f);
            double lo[3] = {box.getMin()[0], box.getMin()[1], box.getMin()[2]};
            double hi[3] = {box.getMax()[0], box.getMax()[1], box.getMax()[2]};
            out.emplace_back(lo, hi, static_cast<std::int32_t>(f));
        }
        return out;
    };
    std::vector<CgalBox> boxesA = boxes(a), boxesB = boxes(b);
    std::set<IdPair> out;
    CGAL::box_intersection_d(boxesA.begin(), boxesA.end(), boxesB.begin(), boxesB.end(),
                             [&](const CgalBox& x, const CgalBox& y) { out.emplace(x.info(), y.info()); });
    return out;
}

// Every overlapping leaf pair of the two trees, in a canonical order.
std::multiset<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> leafPairs(const PolyHedronI& a,
                                                                                           const PolyHedronI& b) {
    BVHFaceForTrim treeA(&a), treeB(&b);
    EXPECT_EQ(treeA.create(), 0);
    EXPECT_EQ(treeB.create(), 0);
    std::multiset<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> out;
    for (const auto& la : treeA.mNodes)
        if (la.firstChild < 0)
            for (const auto& lb : treeB.mNodes)
                if (lb.firstChild < 0 && la.box.intersects(lb.box)) out.emplace(la.ids, lb.ids);
    return out;
}

// Checks the candidates against the two trees and against the face pairs
// whose boxes meet.
void checkCandidates(const MeshData& a, const MeshData& b, const std::set<IdPair>& facePairs) {
    auto meshA = a.build(), meshB = b.build();
    ASSERT_TRUE(meshA && meshB);
    Candidates result{{{99}, {99}}};  // emptied by the call
    ASSERT_EQ(PolyHedronOperator::checkFaceFaceIntersectionForTrim(*meshA, *meshB, result), 0);
    EXPECT_EQ(std::multiset(result.begin(), result.end()), leafPairs(*meshA, *meshB));

    std::set<IdPair> listed;
    for (const auto& [facesA, facesB] : result)
        for (std::int32_t fa : facesA)
            for (std::int32_t fb : facesB) listed.emplace(fa, fb);
    for (const IdPair& p : facePairs)
        EXPECT_TRUE(listed.count(p)) << "faces " << p.first << " and " << p.second << " never listed together";
}

MeshData triangle(const Point3& a, const Point3& b, const Point3& c) {
    MeshData m;
    m.points = {a, b, c};
    m.faces = {{0, 1, 2}};
    return m;
}

TEST(CheckFaceFaceIntersectionForTrim, SmallCases) {
    const MeshData sphere = bvhtest::bumpySphere(8, 12, 4);
    const MeshData unit = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
    struct Case {
        std::string name;
        MeshData a, b;
        std::size_t pairs;  // expected count; SIZE_MAX when only the checks apply
    };
    const std::vector<Case> cases{
        {"boxesApart", sphere, moved(sphere, {2.5, 0, 0}), 0},
        {"singleLeaves", unit, moved(unit, {0.5, 0.5, 0.5}), 1},
        {"boxesTouchOnAFace", unit, moved(unit, {1.0, 0, 0}), 1},
        {"boxesTouchAtACorner", unit, moved(unit, {1.0, 1.0, 1.0}), 1},
        {"justApart", unit, moved(unit, {1.0 + 1e-12, 0, 0}), 0},
        {"emptyFirst", MeshData{}, sphere, 0},
        {"overlappingSpheres", sphere, moved(sphere, {0.7, 0.3, 0.1}), SIZE_MAX},
        {"sphereThroughField", moved(bvhtest::noisyQuadField(12, 2), {-3, -3, 0}), sphere, SIZE_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        checkCandidates(c.a, c.b, bruteFacePairs(c.a, c.b));
        if (c.pairs == SIZE_MAX) continue;
        auto meshA = c.a.build(), meshB = c.b.build();
        Candidates result;
        ASSERT_EQ(PolyHedronOperator::checkFaceFaceIntersectionForTrim(*meshA, *meshB, result), 0);
        ASSERT_EQ(result.size(), c.pairs);
        if (c.pairs == 1) {
            EXPECT_EQ(result[0].first.size(), c.a.faces.size());
            EXPECT_EQ(result[0].second.size(), c.b.faces.size());
        }
    }
}

TEST(CheckFaceFaceIntersectionForTrim, IdenticalCopyPairsEveryLeafWithItsTwin) {
    const MeshData sphere = bvhtest::bumpySphere(20, 30, 9);
    auto a = sphere.build(), b = sphere.build();
    Candidates result;
    ASSERT_EQ(PolyHedronOperator::checkFaceFaceIntersectionForTrim(*a, *b, result), 0);
    BVHFaceForTrim tree(a.get());
    ASSERT_EQ(tree.create(), 0);
    std::size_t leaves = 0;
    for (const auto& node : tree.mNodes) {
        if (node.firstChild >= 0) continue;
        ++leaves;
        EXPECT_TRUE(std::any_of(result.begin(), result.end(),
                                [&](const auto& p) { return p.first == node.ids && p.second == node.ids; }));
    }
    EXPECT_GT(leaves, 10u);
}

TEST(CheckFaceFaceIntersectionForTrim, LargerMeshesAgainstCgalBoxIntersection) {
    struct Case {
        std::string name;
        MeshData a, b;
    };
    const std::vector<Case> cases{
        {"spheres", bvhtest::bumpySphere(40, 60, 11), moved(bvhtest::bumpySphere(36, 50, 12), {0.8, -0.2, 0.3})},
        {"quadsAndSphere", moved(bvhtest::noisyQuadField(60, 13), {-15, -15, -1}), bvhtest::bumpySphere(30, 40, 14)},
        {"clusters", bvhtest::clusters(20, 60, 15), bvhtest::clusters(20, 60, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<IdPair> pairs = cgalFacePairs(c.a, c.b);
        EXPECT_FALSE(pairs.empty());
        checkCandidates(c.a, c.b, pairs);
    }
}

} // namespace
