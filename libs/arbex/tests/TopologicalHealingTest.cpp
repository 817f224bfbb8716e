// Boundary healing: gapped loops made to meet, degenerate loops and entries
// dropped, stray uv edges removed, and nothing changed when a step fails.

#include <gtest/gtest.h>

#include <algorithm>

#include <arbex/TopologicalHealingOperator.h>
#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;
using H = TopologicalHealingOperator;

namespace {

// Pieces of a loop, each from its own start to its own end.
UVLoop pieces(TopologicalManagerI& m, const std::vector<std::pair<UV, UV>>& list) {
    UVLoop loop;
    for (const auto& [a, b] : list) {
        loop.edges.push_back(uvSegment(m, a, b));
        loop.directions.push_back(Numerix::eForward);
    }
    return loop;
}

// The unit square with its right side starting `gap` above the corner.
UVLoop gappedSquare(TopologicalManagerI& m, double lo, double hi, double gap) {
    return pieces(m, {{{lo, lo}, {hi, lo}}, {{hi, lo + gap}, {hi, hi}}, {{hi, hi}, {lo, hi}}, {{lo, hi}, {lo, lo}}});
}

std::vector<Numerix::RangeT<double>> rangesOf(TplFaceI& face) {
    std::vector<TplEdgeI*> edges;
    face.getUVEdges(edges, nullptr, nullptr);
    std::vector<Numerix::RangeT<double>> ranges;
    for (TplEdgeI* e : edges) {
        Numerix::RangeT<double> r;
        e->getParameterArea(r);
        ranges.push_back(r);
    }
    return ranges;
}

bool sameRanges(const std::vector<Numerix::RangeT<double>>& a, const std::vector<Numerix::RangeT<double>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].getLower() != b[i].getLower() || a[i].getUpper() != b[i].getUpper()) return false;
    return true;
}

} // namespace

TEST(TopologicalHealing, GappedLoopIsClosedClosedLoopIsLeftAlone) {
    ManagerPtr m = makeManager();
    UVLoop loop = gappedSquare(*m, 0, 1, 0.05);
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), loop.edges, loop.directions, eFaceSideTop);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(TopologicalVerificationOperator::verifyFace(*face, 0.01, false, false), static_cast<ETplReturn>(-106));
    EXPECT_EQ(H::healBoundary(*face, 0.0), eTplOutOfRange);
    ASSERT_EQ(H::healBoundary(*face, 0.01), eTplSuccess);
    EXPECT_EQ(TopologicalVerificationOperator::verifyFace(*face, 0.01, false, true), eTplSuccess);

    // Closed now: nothing changes; the loop form says so with 8.
    const auto before = rangesOf(*face);
    EXPECT_EQ(H::healBoundary(*face, 0.01), eTplSuccess);
    EXPECT_TRUE(sameRanges(rangesOf(*face), before));
    std::vector<TplBoundaryI*> loops;
    ASSERT_GE(face->getBoundaries(loops), 0);
    EXPECT_EQ(H::healBoundary(*loops[0], *face, 0.01), eTplManagerInformative);

    // The loop form repairs in place as well.
    UVLoop other = gappedSquare(*m, 0, 1, 0.03);
    TplFaceI* second = TopologicalFactory::createTplFace(*m, xyPlane(), other.edges, other.directions, eFaceSideTop);
    ASSERT_GE(second->getBoundaries(loops), 0);
    EXPECT_EQ(H::healBoundary(*loops[0], *second, 0.0), eTplOutOfRange);
    ASSERT_EQ(H::healBoundary(*loops[0], *second, 0.01), eTplSuccess);
    EXPECT_EQ(TopologicalVerificationOperator::verifyFace(*second, 0.01, false, true), eTplSuccess);
}

TEST(TopologicalHealing, AFailingLoopLeavesEveryLoopAsItWas) {
    ManagerPtr m = makeManager();
    UVLoop outer = gappedSquare(*m, 0, 1, 0.05);
    UVLoop inner = gappedSquare(*m, 0.25, 0.75, 0.05);
    std::reverse(inner.edges.begin(), inner.edges.end());
    inner.directions.assign(inner.edges.size(), Numerix::eBackward);
    std::vector<std::vector<TplEdgeI*>> edges{outer.edges, inner.edges};
    std::vector<std::vector<Numerix::EDirection>> dirs{outer.directions, inner.directions};
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), edges, dirs, eFaceSideTop);
    ASSERT_NE(face, nullptr);
    // The inner loop's first uv edge loses its curve geometry.
    std::vector<TplBoundaryI*> loops;
    ASSERT_GE(face->getBoundaries(loops), 0);
    std::vector<TplEdgeI*> innerMembers;
    ASSERT_GE(loops[1]->getUVEdges(innerMembers, face->getId(), nullptr), 0);
    TplCurveI* empty = TopologicalFactory::createTplCurve(*m);
    Numerix::EDirection sense;
    ASSERT_TRUE(innerMembers[0]->getDirection(sense));
    ASSERT_GE(innerMembers[0]->setCurveReference(*empty, sense, false, true), 0);
    const auto before = rangesOf(*face);
    std::vector<int> curveIds;
    for (TplEdgeI* e : outer.edges) curveIds.push_back(e->getCurveId());

    EXPECT_EQ(H::healBoundary(*face, 0.01), eTplMissingPart);
    // The outer loop, handled first, was not touched.
    EXPECT_TRUE(sameRanges(rangesOf(*face), before));
    for (std::size_t i = 0; i < outer.edges.size(); ++i) EXPECT_EQ(outer.edges[i]->getCurveId(), curveIds[i]);
}

TEST(TopologicalHealing, ClunchedLoopsAndEntries) {
    ManagerPtr m = makeManager();
    UVLoop square4 = uvPolygon(*m, square(0, 1));
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), square4.edges, square4.directions, eFaceSideTop);
    ASSERT_NE(face, nullptr);
    // An empty loop goes; a loop listing one bundled edge twice keeps one.
    TplBoundaryI* empty = TopologicalFactory::createTplBoundary(*m);
    ASSERT_GE(face->addBoundary(*empty, true), 0);
    std::vector<TplBoundaryI*> loops;
    ASSERT_GE(face->getBoundaries(loops), 0);
    std::vector<TplEdgeI*> entries;
    std::vector<Numerix::EDirection> directions;
    ASSERT_GE(loops[0]->getEdges(entries, &directions), 0);
    ASSERT_GE(loops[0]->addEdge(*entries[1], directions[1], true), 0);
    std::unordered_set<int> removed{12345};
    ASSERT_GE(H::removeClunchedEdges(*face, &removed), 0);
    EXPECT_EQ(face->getBoundaryCount(), 1);
    std::vector<TplEdgeI*> after;
    ASSERT_GE(loops[0]->getEdges(after, nullptr), 0);
    EXPECT_EQ(after, entries);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(TopologicalVerificationOperator::verifyFace(*face, 1e-9, true, true), eTplSuccess);
    std::vector<TplEdgeI*> members;
    std::vector<Numerix::EDirection> memberDirs;
    ASSERT_GE(loops[0]->getUVEdges(members, face->getId(), &memberDirs), 0);
    // Reconnected: the uv edges now share their vertices in loop order.
    EXPECT_EQ(TopologicalVerificationOperator::verifyTopologyOfCycle(members, memberDirs), eTplSuccess);
}

TEST(TopologicalHealing, StrayUVEdgesOfListedFaces) {
    ManagerPtr m = makeManager();
    TplShellI* cube = boxShell(*m);
    ASSERT_NE(cube, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(cube->getFaces(faces, nullptr), 0);
    std::vector<TplEdgeI*> entries;
    ASSERT_GE(faces[0]->getEdges(entries, nullptr, nullptr), 0);
    auto* bundled = dynamic_cast<TplBundledEdgeI*>(entries[0]);
    ASSERT_NE(bundled, nullptr);
    std::vector<int> faceIds, uvIds;
    bundled->getAllRelations(faceIds, uvIds, nullptr);
    ASSERT_EQ(faceIds.size(), 2u);
    // The top face does not use this edge of the bottom face: a member on
    // it is a stray.
    const int otherFace = faces[1]->getId();
    ASSERT_EQ(std::count(faceIds.begin(), faceIds.end(), otherFace), 0);
    TplEdgeI* stray = uvSegment(*m, UV(0.2, 0.2), UV(0.4, 0.2));
    ASSERT_GE(bundled->addEdgeAssociatedWithFace(stray->getId(), otherFace, Numerix::eForward, true), 0);
    const int strayId = stray->getId();
    // Temporary, so that its removal deletes it at once.
    ASSERT_GE(stray->setTemporary(), 0);

    // The other face outside the list: the stray stays.
    std::vector<TplFaceI*> justFirst{faces[0]};
    EXPECT_EQ(H::removeUVEdgesNotBelongBoundaries(justFirst), eTplSuccess);
    EXPECT_NE(m->getTplObject(strayId), nullptr);
    // Both listed: it goes.
    std::vector<TplFaceI*> listed{faces[0]};
    for (TplFaceI* f : faces)
        if (f->getId() == otherFace) listed.push_back(f);
    EXPECT_EQ(H::removeUVEdgesNotBelongBoundaries(listed), eTplSuccess);
    EXPECT_EQ(m->getTplObject(strayId), nullptr);
}
