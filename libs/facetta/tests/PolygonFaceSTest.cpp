#include <facetta/FaceIdList.h>
#include <facetta/FifoIdSet.h>
#include <facetta/PolyEdgeS.h>
#include <facetta/PolygonFaceS.h>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <unordered_set>
#include <vector>

#include "PolyHedronTestSupport.h"

using Facetta::PolygonFaceS;
using FacettaMeshTest::ids;
using FacettaMeshTest::quad;

namespace {

using Ids = std::array<std::int32_t, 4>;

TEST(PolygonFaceRecord, DefaultIsAnEmptyTriangle) {
    const PolygonFaceS f;
    EXPECT_EQ(ids(f), (Ids{-1, -1, -1, -1}));
    EXPECT_TRUE(f.isTriangle());
    EXPECT_FALSE(f.isTetragon());
    EXPECT_EQ(f.getNumberOfVertex(), 3);
    EXPECT_EQ(ids(PolygonFaceS(4, 5, 6)), (Ids{4, 5, 6, 6}));
}

TEST(PolygonFaceRecord, NeighboursInCyclicOrder) {
    const PolygonFaceS tri(1, 2, 3);
    const PolygonFaceS quadrangle = quad(1, 2, 3, 4);
    struct Case {
        const PolygonFaceS* face;
        std::int32_t v, next, prev;
    };
    const Case cases[] = {
        {&tri, 1, 2, 3},        {&tri, 2, 3, 1},        {&tri, 3, 1, 2},        {&tri, 9, -1, -1},
        {&quadrangle, 1, 2, 4}, {&quadrangle, 3, 4, 2}, {&quadrangle, 4, 1, 3}, {&quadrangle, 9, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(c.face->succeedingVertex(c.v), c.next);
        EXPECT_EQ(c.face->previousVertex(c.v), c.prev);
        std::int32_t prev = -7, next = -7;
        EXPECT_EQ(c.face->aroundVertex(prev, next, c.v), c.next != -1);
        EXPECT_EQ(prev, c.next == -1 ? -7 : c.prev);
        EXPECT_EQ(next, c.next == -1 ? -7 : c.next);
    }
}

TEST(PolygonFaceRecord, AroundVertexIndex) {
    const PolygonFaceS tri(1, 2, 3);
    const PolygonFaceS quadrangle = quad(1, 2, 3, 4);
    int prev = -7, next = -7;
    EXPECT_FALSE(tri.aroundVertexIndex(prev, next, 3));
    EXPECT_FALSE(tri.aroundVertexIndex(prev, next, -1));
    EXPECT_EQ(prev, -7);
    ASSERT_TRUE(quadrangle.aroundVertexIndex(prev, next, 0));
    EXPECT_EQ(prev, 3);
    EXPECT_EQ(next, 1);
    ASSERT_TRUE(tri.aroundVertexIndex(prev, next, 2));
    EXPECT_EQ(prev, 1);
    EXPECT_EQ(next, 0);
}

TEST(PolygonFaceRecord, UpsideDownKeepsTheFirstIdAndIsItsOwnInverse) {
    for (const PolygonFaceS& original : {PolygonFaceS(1, 2, 3), quad(1, 2, 3, 4)}) {
        PolygonFaceS f = original;
        f.upsideDown();
        EXPECT_EQ(ids(f), original.isTriangle() ? (Ids{1, 3, 2, 2}) : (Ids{1, 4, 3, 2}));
        f.upsideDown();
        EXPECT_EQ(ids(f), ids(original));
    }
}

TEST(PolygonFaceRecord, Quad2TriaDropsOneRepeatedNeighbour) {
    const struct {
        Ids in, out;
    } cases[] = {
        {{5, 5, 7, 8}, {5, 7, 8, 8}}, {{5, 6, 6, 8}, {5, 6, 8, 8}}, {{5, 6, 7, 5}, {5, 6, 7, 7}},
        {{5, 6, 7, 8}, {5, 6, 7, 8}}, {{5, 6, 5, 8}, {5, 6, 5, 8}}, {{5, 5, 7, 7}, {5, 5, 7, 7}},
    };
    for (const auto& c : cases) {
        PolygonFaceS f = quad(c.in[0], c.in[1], c.in[2], c.in[3]);
        f.quad2Tria();
        EXPECT_EQ(ids(f), c.out);
    }
}

TEST(PolygonFaceRecord, EdgeKeyLargerFirstOrderedAndHashed) {
    const Facetta::PolyEdgeS e(3, 9);
    EXPECT_EQ(e[0], 9);
    EXPECT_EQ(e[1], 3);
    EXPECT_EQ(e, Facetta::PolyEdgeS(9, 3));
    EXPECT_EQ(Facetta::PolyEdgeS()[0], -1);
    std::set<Facetta::PolyEdgeS> ordered{{1, 5}, {2, 3}, {5, 0}, {4, 2}};
    std::vector<std::pair<int, int>> seen;
    for (const auto& k : ordered) seen.emplace_back(k[0], k[1]);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 2}, {4, 2}, {5, 0}, {5, 1}}));
    EXPECT_EQ(std::hash<Facetta::PolyEdgeS>()(e), static_cast<std::size_t>(9u * 5381u + 3u + 28955161u));
    std::unordered_set<Facetta::PolyEdgeS> set{{1, 2}, {2, 1}};
    EXPECT_EQ(set.size(), 1u);
}

TEST(PolyHedronIncidenceList, KeepsOrderAcrossInlineAndHeapStorage) {
    Facetta::FaceIdList list;
    std::vector<std::int32_t> reference;
    for (std::int32_t f = 0; f < 20; ++f) {
        list.push_back(f * 3);
        reference.push_back(f * 3);
    }
    EXPECT_EQ(list.toVector(), reference);
    for (std::int32_t f : {0, 27, 57, 99}) {
        const auto it = std::find(reference.begin(), reference.end(), f);
        EXPECT_EQ(list.removeFirst(f), it != reference.end());
        if (it != reference.end()) reference.erase(it);
    }
    EXPECT_EQ(list.toVector(), reference);

    Facetta::FaceIdList copy = list;
    Facetta::FaceIdList moved = std::move(list);
    EXPECT_EQ(copy, moved);
    EXPECT_TRUE(list.empty());
    moved.retain([](std::int32_t f) { return f % 2 == 0; });
    copy = moved;
    Facetta::FaceIdList small;
    small.pushUnique(4);
    small.pushUnique(4);
    EXPECT_EQ(small.size(), 1u);
    copy = std::move(small);
    EXPECT_EQ(copy.toVector(), std::vector<std::int32_t>{4});
    std::vector<Facetta::FaceIdList> many(3, moved);
    many.resize(1000); // relocation moves the heap buffers
    EXPECT_EQ(many[2], moved);
}

TEST(PolyHedronFreeSlots, OldestFirstWithConstantTimeMembership) {
    Facetta::FifoIdSet set;
    for (std::int32_t id : {7, 3, 300, 7, -2}) set.insert(id);
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(300));
    EXPECT_FALSE(set.contains(-2));
    EXPECT_FALSE(set.contains(100000));
    EXPECT_TRUE(set.erase(3));
    EXPECT_FALSE(set.erase(3));
    set.insert(3);
    EXPECT_EQ(std::vector<std::int32_t>(set.begin(), set.end()), (std::vector<std::int32_t>{7, 300, 3}));
    EXPECT_EQ(set.popOldest(), 7);
    EXPECT_EQ(set.popOldest(), 300);
    EXPECT_FALSE(set.contains(300));
    EXPECT_EQ(set.popOldest(), 3);
    EXPECT_TRUE(set.empty());
    // A long run keeps the order through the internal compaction.
    for (std::int32_t i = 0; i < 5000; ++i) set.insert(i);
    for (std::int32_t i = 0; i < 5000; ++i) ASSERT_EQ(set.popOldest(), i);
}

} // namespace
