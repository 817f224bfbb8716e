// Trimming a face along a uv edge across it.

#include <gtest/gtest.h>

#include <arbex/TopologicalHealingOperator.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplPointI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

struct SquareFace {
    ManagerPtr m = makeManager();
    TplFaceI* face = nullptr;
    std::vector<TplEdgeI*> entries; // bottom, right, top, left

    SquareFace() {
        UVLoop loop = uvPolygon(*m, square(0, 1));
        face = TopologicalFactory::createTplFace(*m, xyPlane(), loop.edges, loop.directions, eFaceSideTop);
        // Loose uv edges: join them at shared vertices first.
        if (face && TopologicalHealingOperator::removeClunchedEdges(*face, nullptr) >= 0)
            face->getEdges(entries, nullptr, nullptr);
    }
    // The uv points of the face's first loop.
    std::vector<UV> outline() const {
        std::vector<TplBoundaryI*> loops;
        face->getBoundaries(loops);
        std::vector<TplEdgeI*> members;
        loops[0]->getUVEdges(members, face->getId(), nullptr);
        std::vector<UV> points;
        for (TplEdgeI* e : members)
            for (double r : {0.0, 0.5, 1.0}) {
                UV p;
                e->getCoordinatesOfPoint(r, p);
                points.push_back(p);
            }
        return points;
    }
};

// A straight uv edge with its own vertices.
TplEdgeI* cut(TopologicalManagerI& m, UV a, UV b) { return uvSegment(m, a, b); }

} // namespace

TEST(TopologicalOperatorTrim, KeepsTheNamedSideAndNothingTemporary) {
    SquareFace s;
    ASSERT_NE(s.face, nullptr);
    ASSERT_EQ(s.entries.size(), 4u);
    TplEdgeI* trimming = cut(*s.m, UV(0.5, -0.5), UV(0.5, 1.5));
    const int before = TopologicalFactory::createTplPoint(*s.m)->getId();
    ASSERT_EQ(TopologicalOperator::trimFace(*s.face, *trimming, s.entries[3]->getId(), 1e-6, nullptr), eTplSuccess);
    const int after = TopologicalFactory::createTplPoint(*s.m)->getId();
    // The left half stays: every point of the new loop has u <= 0.5.
    for (const UV& p : s.outline()) EXPECT_LE(p[0], 0.5 + 1e-9);
    std::vector<TplEdgeI*> entries;
    ASSERT_GE(s.face->getEdges(entries, nullptr, nullptr), 0);
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(TopologicalVerificationOperator::verifyFace(*s.face, 1e-6, true, true), eTplSuccess);
    Numerix::AreaS outer;
    std::vector<Numerix::AreaS> inner;
    ASSERT_GE(TopologicalOperator::getUVArea(*s.face, 1e-6, outer, inner, nullptr, 30, true), 0);
    EXPECT_NEAR(outer.getBox().getMax()[0], 0.5, 1e-9);
    // Whatever the call made is either kept or gone.
    for (int id = before + 1; id < after; ++id) EXPECT_FALSE(s.m->isTemporary(id)) << id;

    // The other side, named by its edge.
    SquareFace t;
    TplEdgeI* other = cut(*t.m, UV(0.5, -0.5), UV(0.5, 1.5));
    ASSERT_EQ(TopologicalOperator::trimFace(*t.face, *other, t.entries[1]->getId(), 1e-6, nullptr), eTplSuccess);
    for (const UV& p : t.outline()) EXPECT_GE(p[0], 0.5 - 1e-9);
}

TEST(TopologicalOperatorTrim, NoCutAndRefusedKeptEdges) {
    SquareFace s;
    ASSERT_NE(s.face, nullptr);
    // Wholly inside: the face stays as it was.
    TplEdgeI* inside = cut(*s.m, UV(0.2, 0.2), UV(0.8, 0.7));
    ASSERT_EQ(TopologicalOperator::trimFace(*s.face, *inside, s.entries[0]->getId(), 1e-6, nullptr), eTplSuccess);
    std::vector<TplEdgeI*> entries;
    ASSERT_GE(s.face->getEdges(entries, nullptr, nullptr), 0);
    EXPECT_EQ(entries, s.entries);
    // Kept ids that name nothing usable.
    TplEdgeI* across = cut(*s.m, UV(0.5, -0.5), UV(0.5, 1.5));
    EXPECT_EQ(TopologicalOperator::trimFace(*s.face, *across, 999999, 1e-6, nullptr), eTplMissingPart);
    EXPECT_EQ(TopologicalOperator::trimFace(*s.face, *across, s.face->getId(), 1e-6, nullptr), eTplOutOfRange);
    ASSERT_GE(s.face->getEdges(entries, nullptr, nullptr), 0);
    EXPECT_EQ(entries, s.entries);
}
