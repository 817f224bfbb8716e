#include "boolean/BooleanRecords.h"

#include "PolyHedronTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Facetta;
using FacettaMeshTest::ids;
using FacettaMeshTest::makeStrip;

TEST(BooleanRecords, OverlayAppendsAfterTheMeshSlotsAndReplacesOnce) {
    auto mesh = makeStrip(50); // 100 face slots, 102 points
    PolyOverlayS overlay(mesh.get());
    ASSERT_EQ(overlay.faceCount, 100);
    ASSERT_EQ(overlay.pointCount, 102);

    std::int32_t v = -1, f = -1;
    overlay.appendVertex({7.0, 8.0, 9.0}, v);
    EXPECT_EQ(v, 102);
    overlay.appendFace(0, 1, v, f, 3);
    EXPECT_EQ(f, 100);
    EXPECT_EQ(ids(overlay.getFace(100)), (std::array<std::int32_t, 4>{0, 1, 102, 102}));
    EXPECT_EQ(overlay.getNumberOfFaces(), 101);
    PolyOverlayS::Point3 p;
    EXPECT_EQ(overlay.getPoint(v, p), 0);
    EXPECT_EQ(p[2], 9.0);

    // The mesh's own face until replaced; a second replacement overwrites.
    EXPECT_EQ(ids(overlay.getFace(0)), ids(*mesh->getPointerOfFace(0)));
    overlay.replaceFace(0, 1, 2, 3);
    overlay.replaceFace(0, 4, 5, 6);
    EXPECT_EQ(overlay.replacedFaces.size(), 1u);
    EXPECT_EQ(ids(overlay.getFace(0)), (std::array<std::int32_t, 4>{4, 5, 6, 6}));
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), ids(*makeStrip(50)->getPointerOfFace(0))); // mesh untouched
    EXPECT_EQ(overlay.getUVFaceId(0), -1);
}

TEST(BooleanRecords, SegmentTableKeysUnorderedPairsOfValidSegments) {
    SegmentTableS table;
    const auto first = table.findOrAddSegment(3, 7, 0);
    EXPECT_EQ(first, 0);
    // Same pair reversed: the existing segment, flags untouched.
    EXPECT_EQ(table.findOrAddSegment(7, 3, SegmentTableS::kIntersectionFlag), first);
    EXPECT_EQ(table.flags[0], 0);
    EXPECT_FALSE(table.removeSegment(1, 2));
    EXPECT_EQ(table.getNumberOfSegments(), 1);
    EXPECT_TRUE(table.removeSegment(3, 7));
    EXPECT_FALSE(table.valid[0]);
    // Removed: the pair appends anew, in the given order, with the new flags.
    EXPECT_EQ(table.findOrAddSegment(7, 3, 5), 1);
    EXPECT_EQ(table.segments[1], std::make_pair(7, 3));
    EXPECT_EQ(table.flags[1], 5);
    EXPECT_EQ(table.findSegment(3, 7), 1);
}

TEST(BooleanRecords, SideTablesMakeListsOnFirstUse) {
    SegmentPointTableS points;
    EXPECT_FALSE(points.hasList(4));
    EXPECT_TRUE(points.getList(4).empty());
    EXPECT_TRUE(points.hasList(4)); // an empty list still counts
    EXPECT_FALSE(points.hasList(2));
    points.getList(4).push_back({9, 0.5});
    EXPECT_EQ(points.findList(4)->front().vertexId, 9);

    FaceSegmentTableS faces;
    faces.getRecord(10).insert(3);
    EXPECT_EQ(faces.findRecord(10)->count(3), 1u);
    EXPECT_EQ(faces.findRecord(9), nullptr);
    EXPECT_THROW(faces.getRecord(-1), std::out_of_range);
}

TEST(BooleanRecords, FaceIdHashIsFnv1aOfTheLittleEndianBytes) {
    // FNV-1a 64 of the bytes 01 00 00 00.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char byte : {1, 0, 0, 0}) {
        h ^= byte;
        h *= 1099511628211ull;
    }
    EXPECT_EQ(FaceIdHash{}(1), static_cast<std::size_t>(h));
}
