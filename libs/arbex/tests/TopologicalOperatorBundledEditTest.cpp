// Shortening and splitting bundled edges of a closed box.

#include <gtest/gtest.h>

#include <arbex/TopologicalOperator.h>
#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

struct Fixture {
    ManagerPtr m = makeManager();
    std::vector<TplFaceI*> faces;
    TplBundledEdgeI* edge = nullptr;
    std::vector<TplFaceI*> memberFaces;
    std::vector<TplEdgeI*> members;

    Fixture() {
        TplShellI* cube = boxShell(*m);
        if (!cube || cube->getFaces(faces, nullptr) < 0) return;
        std::vector<TplEdgeI*> entries;
        if (faces[0]->getEdges(entries, nullptr, nullptr) < 0) return;
        edge = dynamic_cast<TplBundledEdgeI*>(entries[0]);
        if (edge) edge->getAllRelations(memberFaces, members, nullptr);
    }
    Numerix::RangeT<double> range(std::size_t k) const {
        Numerix::RangeT<double> r;
        members[k]->getParameterArea(r);
        return r;
    }
    std::size_t loopSize(TplFaceI& face) const {
        std::vector<int> ids;
        face.getEdges(ids, nullptr, nullptr);
        return ids.size();
    }
};

P3 onFace(TplFaceI& face, TplEdgeI& uv, double t) {
    P3 p(0, 0, 0), q;
    uv.evalPoint(t, p);
    face.evalPoint(p[0], p[1], q);
    return q;
}

} // namespace

TEST(TopologicalOperatorBundledEdit, ShortenCarriesTheRangeToTheOtherMember) {
    Fixture f;
    ASSERT_NE(f.edge, nullptr);
    ASSERT_EQ(f.members.size(), 2u);
    const auto key = f.range(0), other = f.range(1);
    const double r0 = key.getLower() + 0.25 * (key.getUpper() - key.getLower());
    const double r1 = key.getLower() + 0.75 * (key.getUpper() - key.getLower());
    // Errors first: nothing may change.
    EXPECT_EQ(TopologicalOperator::shortenBundledEdge(*f.edge, 999999, {r0, r1}, 1e-9, false), eTplOutOfRange);
    EXPECT_EQ(TopologicalOperator::shortenBundledEdge(*f.edge, f.members[0]->getId(), {r0, r0}, 1e-9, false),
              eTplDegenerate);
    EXPECT_EQ(f.range(1).getLower(), other.getLower());
    EXPECT_EQ(f.range(1).getUpper(), other.getUpper());

    ASSERT_EQ(TopologicalOperator::shortenBundledEdge(*f.edge, f.members[0]->getId(), {r0, r1}, 1e-12, false),
              eTplSuccess);
    EXPECT_EQ(f.range(0).getLower(), key.getLower()); // the named member keeps its range
    const auto now = f.range(1);
    const P3 a = onFace(*f.memberFaces[0], *f.members[0], r0), b = onFace(*f.memberFaces[0], *f.members[0], r1);
    const P3 c = onFace(*f.memberFaces[1], *f.members[1], now.getLower());
    const P3 d = onFace(*f.memberFaces[1], *f.members[1], now.getUpper());
    EXPECT_LT(std::min(a.distance(c) + b.distance(d), a.distance(d) + b.distance(c)), 1e-9);
}

TEST(TopologicalOperatorBundledEdit, SplitPutsThePiecesIntoBothLoops) {
    Fixture f;
    ASSERT_NE(f.edge, nullptr);
    const auto key = f.range(0);
    const double t1 = key.getLower() + 0.3 * (key.getUpper() - key.getLower());
    const double t2 = key.getLower() + 0.6 * (key.getUpper() - key.getLower());
    std::vector<TplBundledEdgeI*> pieces;
    ASSERT_EQ(TopologicalOperator::splitBundledEdge(*f.edge, f.members[0]->getId(), {{t2, -1}, {t1, -1}}, 1e-9, pieces,
                                                    false, true),
              eTplSuccess);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], f.edge);
    for (TplFaceI* face : f.memberFaces) {
        EXPECT_EQ(f.loopSize(*face), 6u);
        EXPECT_EQ(TopologicalVerificationOperator::verifyFace(*face, 1e-9, true, true), eTplSuccess);
    }
    // The pieces join end to start at shared bundled vertices.
    for (std::size_t p = 0; p + 1 < pieces.size(); ++p)
        EXPECT_EQ(pieces[p]->getEndVertexId(), pieces[p + 1]->getStartVertexId());
    for (TplBundledEdgeI* piece : pieces) EXPECT_EQ(piece->getRelationCount(), 2);
}

TEST(TopologicalOperatorBundledEdit, BadSplitsChangeNothing) {
    Fixture f;
    ASSERT_NE(f.edge, nullptr);
    const auto key = f.range(0);
    const double mid = 0.5 * (key.getLower() + key.getUpper());
    struct Case {
        int member;
        double t;
        int vertex;
        ETplReturn expected;
    };
    const Case cases[] = {{999999, mid, -1, eTplOutOfRange},
                          {f.members[0]->getId(), key.getUpper() + 1.0, -1, eTplOutOfRange},
                          {f.members[0]->getId(), mid, f.faces[0]->getId(), eTplMissingPart}};
    for (const Case& c : cases) {
        std::vector<TplBundledEdgeI*> pieces{nullptr};
        EXPECT_EQ(TopologicalOperator::splitBundledEdge(*f.edge, c.member, {{c.t, c.vertex}}, 1e-9, pieces, false,
                                                        false),
                  c.expected);
        EXPECT_TRUE(pieces.empty());
        EXPECT_EQ(f.edge->getRelationCount(), 2);
        for (TplFaceI* face : f.memberFaces) EXPECT_EQ(f.loopSize(*face), 4u);
    }
}
