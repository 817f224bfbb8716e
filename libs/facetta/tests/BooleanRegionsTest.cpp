#include "BooleanAssemblyFixtures.h"

#include "boolean/BooleanAssembly.h"

#include <gtest/gtest.h>

using namespace Facetta;
using namespace BooleanFixture;

namespace {

// The region of A (left of x = 1 or right) and of B (inner square or the
// rest) a face belongs to, told apart by the face's centroid.
struct Keeps {
    bool left, right, inner, outer;
    bool operator==(const Keeps&) const = default;
};

std::int32_t regionWhere(const PolyHedronI& mesh, const MeshRegionsS& regions, bool (*pick)(const Point3&)) {
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0)
        if (pick(centroid(mesh, f))) return regions.faceRegion[static_cast<std::size_t>(f)];
    return -1;
}

bool isLeft(const Point3& c) { return c[0] < 1.0; }
bool isRight(const Point3& c) { return c[0] > 1.0 && c[0] < 2.0; }
bool isInner(const Point3& c) { return c[0] == 1.0 && c[1] > 0.0 && c[1] < 2.0 && c[2] > 0.0 && c[2] < 2.0; }
bool isOuter(const Point3& c) { return c[0] > 2.0; }

struct Classified {
    MeshRegionsS a, b;
    std::int32_t left, right, inner, outer;
    Keeps keeps() const {
        auto kept = [](const MeshRegionsS& m, std::int32_t r) { return m.states[static_cast<std::size_t>(r)].keep; };
        return {kept(a, left), kept(a, right), kept(b, inner), kept(b, outer)};
    }
};

Classified classify(const TwoBoxes& boxes, int operation) {
    Classified c;
    boxes.classify(operation, c.a, c.b);
    c.left = regionWhere(*boxes.a, c.a, isLeft);
    c.right = regionWhere(*boxes.a, c.a, isRight);
    c.inner = regionWhere(*boxes.b, c.b, isInner);
    c.outer = regionWhere(*boxes.b, c.b, isOuter);
    return c;
}

} // namespace

TEST(BooleanRegions, LoopSplitsEachBoxInTwoAndCountsCornersOnce) {
    const TwoBoxes boxes;
    const Classified c = classify(boxes, 5);
    ASSERT_EQ(c.a.regions.size(), 2u);
    ASSERT_EQ(c.b.regions.size(), 2u);
    EXPECT_NE(c.left, c.right);
    EXPECT_NE(c.inner, c.outer);
    // Every face in exactly one region, and the map agrees.
    std::size_t faces = 0;
    for (std::size_t r = 0; r < c.a.regions.size(); ++r)
        for (std::int32_t f : c.a.regions[r]) {
            ++faces;
            EXPECT_EQ(c.a.faceRegion[static_cast<std::size_t>(f)], static_cast<std::int32_t>(r));
        }
    EXPECT_EQ(faces, static_cast<std::size_t>(boxes.a->getNumberOfFaces()));
    // Left of A: the four corners at x = 0; the seam corners have no side.
    const PolyBooleanRegionS& left = c.a.states[static_cast<std::size_t>(c.left)];
    EXPECT_EQ(left.outsideCount, 4u);
    EXPECT_EQ(left.insideCount, 0u);
    EXPECT_EQ(c.a.states[static_cast<std::size_t>(c.right)].insideCount, 4u);
    // The ring of B around the square: twelve corners in front of A.
    EXPECT_EQ(c.b.states[static_cast<std::size_t>(c.outer)].outsideCount, 12u);
    EXPECT_EQ(c.b.states[static_cast<std::size_t>(c.inner)].outsideCount +
                  c.b.states[static_cast<std::size_t>(c.inner)].insideCount,
              0u);
}

TEST(BooleanRegions, OperationDecidesTheKeptRegions) {
    struct Case {
        int operation;
        int loopFlag;
        Keeps expected;
    };
    const Case cases[] = {
        {0, 4, {true, false, false, true}},   // union: both outsides
        {1, 4, {true, false, true, false}},   // difference: A outside, B inside
        {2, 4, {false, true, true, false}},   // intersection: both insides
        {7, 4, {true, false, false, true}},   // other: the corner rule alone
        {0, 4 | 1 | 8, {true, false, false, true}}, // other bits beside 4 still separate
        {1, 4 | 2, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << " flag " << c.loopFlag);
        const TwoBoxes boxes(false, c.loopFlag);
        const Classified result = classify(boxes, c.operation);
        ASSERT_EQ(result.a.regions.size(), 2u);
        EXPECT_EQ(result.keeps(), c.expected);
    }
}

TEST(BooleanRegions, WithoutImprintOnlyTheInversionsKeep) {
    // No record: no side, no intersection segment, no pair.
    struct Case {
        int operation;
        bool keepA, keepB;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}}) {
        SCOPED_TRACE(c.operation);
        TwoBoxes boxes;
        boxes.bind(); // fresh tables without the loop
        std::fill(boxes.sidesA.begin(), boxes.sidesA.end(), -1);
        std::fill(boxes.sidesB.begin(), boxes.sidesB.end(), -1);
        boxes.pairs.clear();
        MeshRegionsS a, b;
        boxes.classify(c.operation, a, b);
        ASSERT_EQ(a.regions.size(), 1u);
        ASSERT_EQ(b.regions.size(), 1u);
        EXPECT_EQ(a.states[0].keep, c.keepA);
        EXPECT_EQ(b.states[0].keep, c.keepB);
    }
}

TEST(BooleanRegions, CornerSidesDecideByMajority) {
    // A corner judged against a crossing face's plane can be wrong near a
    // fold of the other mesh: a lone stray vote must not drop the region
    // (it did, and the touching rule then kept the wrong side of a box
    // union). A tie keeps nothing.
    struct Case {
        int turnedInside; // corners of A's left region at x = 0 marked behind
        std::uint64_t inside, outside;
        bool keep, keepAfterIntersection;
    };
    for (const Case& c : {Case{1, 1, 3, true, false}, Case{2, 2, 2, false, true}, Case{3, 3, 1, false, true}}) {
        SCOPED_TRACE(c.turnedInside);
        TwoBoxes boxes;
        int turned = 0;
        for (std::size_t v = 0; v < boxes.sidesA.size() && turned < c.turnedInside; ++v)
            if (boxes.a->getPointerOfPoint(static_cast<std::int32_t>(v))[0] == 0.0) {
                boxes.sidesA[v] = 0;
                ++turned;
            }
        ASSERT_EQ(turned, c.turnedInside);
        const Classified rule = classify(boxes, 7);
        const PolyBooleanRegionS& left = rule.a.states[static_cast<std::size_t>(rule.left)];
        EXPECT_EQ(left.insideCount, c.inside);
        EXPECT_EQ(left.outsideCount, c.outside);
        EXPECT_EQ(left.keep, c.keep);
        const Classified both = classify(boxes, 2);
        EXPECT_EQ(both.a.states[static_cast<std::size_t>(both.left)].keep, c.keepAfterIntersection);
    }
}

TEST(BooleanRegions, TouchingRulePairsTheLoneKeptSideWithTheOtherMesh) {
    // Unclassified corners stand for a touching part: the touching rule
    // decides it. Normals are set so that the face to pick is unambiguous.
    struct Case {
        const char* name;
        bool leftUnclassified; // else the ring of B is
        int operation;
        Keeps expected;
    };
    const Case cases[] = {
        // Only B's ring is kept around the loop: A's face best aligned with it
        // (the left one) pairs with B's inner square.
        {"union keeps A's partner", true, 0, {true, false, false, true}},
        {"difference drops both", true, 1, {false, false, false, false}},
        {"intersection keeps A's partner", true, 2, {true, true, true, false}},
        // Only A's left is kept: B's face best aligned with it (the ring)
        // pairs with A's other side.
        {"union, kept face in A", false, 0, {true, true, false, false}},
        {"difference, kept face in A", false, 1, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBoxes boxes;
        if (c.leftUnclassified) {
            for (std::size_t v = 0; v < boxes.sidesA.size(); ++v)
                if (boxes.sidesA[v] == 1) boxes.sidesA[v] = -1;
            // Right half of A faces away from B's x = 1 face.
            for (std::size_t f = 0; f < boxes.normalsA.size(); ++f)
                if (isRight(centroid(*boxes.a, static_cast<std::int32_t>(f)))) boxes.normalsA[f] = {1.0, 0.0, 0.0};
        } else {
            for (std::size_t v = 0; v < boxes.sidesB.size(); ++v) boxes.sidesB[v] = -1;
            // B's inner square faces away from A's side faces.
            for (std::size_t f = 0; f < boxes.normalsB.size(); ++f)
                if (isInner(centroid(*boxes.b, static_cast<std::int32_t>(f)))) boxes.normalsB[f] = {0.0, 0.0, 0.0};
            for (std::size_t f = 0; f < boxes.normalsA.size(); ++f) boxes.normalsA[f] = {-1.0, 0.0, 0.0};
        }
        const Classified result = classify(boxes, c.operation);
        EXPECT_EQ(result.keeps(), c.expected);
    }
}

TEST(BooleanRegions, UncutFaceJoinsTheRegionsOnBothSides) {
    // A strip of three unit squares crossed at x = 1.5 by an intersection
    // segment p-q; divided, square 1 falls apart along p-q.
    for (const bool divided : {false, true}) {
        SCOPED_TRACE(divided ? "divided" : "uncut");
        const MeshPtr mesh = makeMesh(strip(3));
        PolyOverlayS overlay(mesh.get());
        std::int32_t p = -1, q = -1, f = -1;
        overlay.appendVertex({1.5, 0.0, 0.0}, p);
        overlay.appendVertex({1.5, 1.0, 0.0}, q);
        if (divided) {
            overlay.replaceFace(2, 2, p, q);
            overlay.replaceFace(3, 2, q, 3);
            overlay.appendFace(p, 4, 5, f, 2);
            overlay.appendFace(p, 5, q, f, 3);
        }
        SegmentTableS segments;
        FaceEdgeIds edges;
        buildEdges(overlay, segments, edges);
        segments.flags[static_cast<std::size_t>(segments.findOrAddSegment(p, q, 0))] |= SegmentTableS::kIntersectionFlag;
        std::vector<std::int32_t> faceIds;
        ASSERT_EQ(overlay.getAllFaceIds(faceIds), 0);
        EXPECT_EQ(faceIds.size(), divided ? 8u : 6u); // replaced faces once, appended ones after
        std::vector<std::vector<std::int32_t>> incidence(static_cast<std::size_t>(segments.getNumberOfSegments()));
        for (std::int32_t g : faceIds)
            for (std::int32_t s : edges[static_cast<std::size_t>(g)]) incidence[static_cast<std::size_t>(s)].push_back(g);
        std::vector<std::vector<std::int32_t>> regions;
        collectRegions(faceIds, overlay, edges, incidence, segments, regions);
        if (divided)
            EXPECT_EQ(regions, (std::vector<std::vector<std::int32_t>>{{0, 3, 1, 2}, {4, 5, 6, 7}}));
        else
            EXPECT_EQ(regions.size(), 1u);
    }
}
