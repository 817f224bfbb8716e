// Lattice keys of the iso-surface extractor and the offset bucket list.

#include "bvh/OffsetBucketList.h"
#include "iso/IsoIndexPair.h"
#include "iso/IsoIndexTriple.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <unordered_map>

namespace {

using namespace Facetta;

std::int64_t signedHash(std::size_t h) { return static_cast<std::int64_t>(h); }

TEST(IsoKeys, HashesWrapIn32BitsAndKeepTheirSign) {
    struct Case {
        IsoIndexTriple t;
        std::int64_t hash;
    };
    // Values from ((5381 + k) * 5381 + j) * 5381 + i taken modulo 2^32 as a signed int.
    const Case cases[] = {{{0, 0, 0}, 1188898685},       {{1, 2, 3}, 1275774931},
                          {{-1, -1, -1}, 1159938142},    {{0, 0, 100}, -210552511},
                          {{0, 0, 200}, -1610003707},    {{2147483647, 0, 0}, -958584964}};
    for (const Case& c : cases)
        EXPECT_EQ(signedHash(IsoIndexTriple::Hash{}(c.t)), c.hash) << c.t.i << " " << c.t.j << " " << c.t.k;

    struct PairCase {
        std::int32_t a, b;
        std::int64_t hash;
    };
    const PairCase pairs[] = {{3, 7, 28971311},
                              {7, 3, 28971311},
                              {9, -5, 28928265},
                              {400001, 400000, -2113212134},
                              {2147483647, 2147483647, 28949779}};
    for (const PairCase& c : pairs) EXPECT_EQ(signedHash(IsoIndexPair::Hash{}(IsoIndexPair(c.a, c.b))), c.hash);
}

TEST(IsoKeys, PairsStoreTheSmallerIdFirst) {
    const IsoIndexPair p(7, 3);
    EXPECT_EQ(p.first(), 3);
    EXPECT_EQ(p.second(), 7);
    EXPECT_EQ(IsoIndexPair(3, 7), p);
    EXPECT_EQ(IsoIndexPair(-4, -4).first(), -4);
    std::unordered_map<IsoIndexPair, int, IsoIndexPair::Hash> wires;
    wires[IsoIndexPair(12, 5)] = 1;
    EXPECT_EQ(wires.count(IsoIndexPair(5, 12)), 1u);
}

TEST(IsoKeys, TriangleKeysIgnoreTheOrderOfTheirIds) {
    const IsoIndexTriple::TriangleLess less;
    EXPECT_FALSE(less({3, 1, 2}, {2, 3, 1}));
    EXPECT_FALSE(less({2, 3, 1}, {3, 1, 2}));
    EXPECT_TRUE(less({1, 2, 3}, {1, 2, 4}));
    EXPECT_FALSE(less({1, 2, 4}, {1, 2, 3}));
    EXPECT_TRUE(less({9, 0, 5}, {1, 6, 2}));  // (0, 5, 9) < (1, 2, 6)
    // An ordered set toggled with the three directed edges of two triangles
    // sharing an edge keeps the four boundary edges, ascending.
    std::set<IsoIndexTriple, IsoIndexTriple::TriangleLess> set;
    auto toggle = [&](IsoIndexTriple t) {
        if (!set.erase(t)) set.insert(t);
    };
    for (IsoIndexTriple t : {IsoIndexTriple{9, 1, 2}, {9, 2, 3}, {9, 3, 1}, {9, 3, 2}, {9, 2, 4}, {9, 4, 3}}) toggle(t);
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(*set.begin(), (IsoIndexTriple{9, 1, 2}));
    EXPECT_EQ(*set.rbegin(), (IsoIndexTriple{9, 4, 3}));
}

TEST(IsoKeys, NeighbourCellsComeInAFixedOrder) {
    const auto n = IsoIndexTriple{5, 6, 7}.neighbours();
    const IsoIndexTriple expected[6] = {{5, 6, 6}, {5, 6, 8}, {5, 5, 7}, {5, 7, 7}, {4, 6, 7}, {6, 6, 7}};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(n[static_cast<std::size_t>(k)], expected[k]) << k;
}

TEST(OffsetBucketList, AddsInsideTheRangeOnly) {
    OffsetBucketList list(3);
    EXPECT_EQ(list.baseIndex, 0);
    struct Add {
        std::int32_t index, value;
        bool taken;
    };
    const Add adds[] = {{0, 7, true}, {2, 9, true}, {0, 7, true}, {3, 1, false}, {-1, 1, false}};
    for (const Add& a : adds) EXPECT_EQ(list.add(a.index, a.value), a.taken) << a.index;
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(list.buckets, (std::vector<V>{{7, 7}, {}, {9}}));

    // A base index shifts the range; differences wrap in 32 bits.
    list.baseIndex = -2;
    EXPECT_TRUE(list.add(-2, 4));
    EXPECT_TRUE(list.add(0, 5));
    EXPECT_FALSE(list.add(1, 6));
    list.baseIndex = -2147483647 - 1;
    EXPECT_FALSE(list.add(2147483647, 8));  // the difference wraps to -1
    EXPECT_EQ(list.buckets, (std::vector<V>{{7, 7, 4}, {}, {9, 5}}));

    OffsetBucketList none(0);
    EXPECT_FALSE(none.add(0, 1));
    EXPECT_TRUE(none.buckets.empty());
}

} // namespace
