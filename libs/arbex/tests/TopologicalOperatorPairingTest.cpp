// Pairing two edge lists by their samples, and breaking a bundled edge up
// into one edge per face use.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <system_error>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"
#include "operators/TplPairingWorkers.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
using Positions = std::vector<std::size_t>;

struct Segment {
    P3 a, b;
};

TplEdgeI* straightEdge(TopologicalManagerI& m, const Segment& s) {
    return TopologicalFactory::createTplEdge(m, 3, &s.a[0], &s.b[0], eCellEdge, false);
}

std::vector<TplEdgeI*> edgesOf(TopologicalManagerI& m, const std::vector<Segment>& segments) {
    std::vector<TplEdgeI*> edges;
    for (const Segment& s : segments) edges.push_back(straightEdge(m, s));
    return edges;
}

Segment along(double x0, double x1, double y, double z) { return {P3(x0, y, z), P3(x1, y, z)}; }

// Restores the worker settings whatever a test changed.
class TopologicalOperatorPairingWorkers : public ::testing::Test {
protected:
    void TearDown() override {
        setPairingWorkerStarter({});
        setPairingWorkerCount(0);
    }
};

} // namespace

TEST(TopologicalOperatorPairing, PairsBySampleDistance) {
    struct Case {
        const char* name;
        std::vector<Segment> first, second;
        std::size_t samples;
        Pairs pairs;
        Positions unpairedFirst, unpairedSecond;
    };
    const std::vector<Case> cases = {
        {"same edges in another order",
         {along(0, 4, 0, 0), along(0, 4, 3, 0), along(0, 4, 6, 0)},
         {along(0, 4, 6, 0.1), along(0, 4, 0, 0.1), along(0, 4, 3, 0.1)},
         7,
         {{0, 1}, {1, 2}, {2, 0}},
         {},
         {}},
        {"partner running against its twin",
         {along(0, 4, 0, 0), along(0, 4, 3, 0)},
         {along(4, 0, 3, 0.05), along(4, 0, 0, 0.05)},
         5,
         {{0, 1}, {1, 0}},
         {},
         {}},
        // Every first edge has samples nearest to both halves: nothing
        // settles in the first phase; the middle edge loses both rivals.
        {"three left over against two",
         {along(0, 10, 0, 0), along(0, 10, 1, 0), along(0, 10, 2, 0)},
         {along(0, 5, 0, 0), along(5, 10, 2, 0)},
         6,
         {{0, 0}, {2, 1}},
         {1},
         {}},
        // One first edge covered by two second edges: the nearer half wins
        // in the matching, the other is left over.
        {"edge covered by two halves",
         {along(0, 10, 0, 0)},
         {along(0, 5, 0.1, 0), along(5, 10, 0.3, 0)},
         6,
         {{0, 0}},
         {},
         {1}},
        // The clear pair settles first; the two others are matched after it.
        {"first phase before the matching",
         {along(0, 10, 0, 0), along(0, 4, 20, 0)},
         {along(0, 4, -3, 0), along(0, 10, 0, 0.01)},
         5,
         {{0, 1}, {1, 0}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerPtr m = makeManager();
        const std::vector<TplEdgeI*> first = edgesOf(*m, c.first), second = edgesOf(*m, c.second);
        Pairs pairs{{9, 9}};
        Positions unpairedFirst{42}, unpairedSecond{42};
        ASSERT_EQ(TopologicalOperator::pairEdges(first, second, pairs, &unpairedFirst, &unpairedSecond, c.samples),
                  eTplSuccess);
        EXPECT_EQ(pairs, c.pairs);
        EXPECT_EQ(unpairedFirst, c.unpairedFirst);
        EXPECT_EQ(unpairedSecond, c.unpairedSecond);
        // The unpaired outputs are optional.
        ASSERT_EQ(TopologicalOperator::pairEdges(first, second, pairs, nullptr, nullptr, c.samples), eTplSuccess);
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST(TopologicalOperatorPairing, RefusesBadInput) {
    ManagerPtr m = makeManager();
    const std::vector<TplEdgeI*> some = edgesOf(*m, {along(0, 1, 0, 0), along(0, 1, 1, 0)});
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge); // no curve, no polyline
    ASSERT_TRUE(bare);
    struct Case {
        const char* name;
        std::vector<TplEdgeI*> first, second;
        std::size_t samples;
        ETplReturn status;
    };
    const std::vector<Case> cases = {
        {"no sample", some, some, 0, eTplOtherFailure},
        {"empty first list", {}, some, 4, eTplOtherFailure},
        {"empty second list", some, {}, 4, eTplOtherFailure},
        {"null edge first", {some[0], nullptr}, some, 4, eTplOutOfRange},
        {"null edge second", some, {nullptr}, 4, eTplOutOfRange},
        {"edge without curve", some, {bare}, 4, eTplMissingPart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs pairs{{7, 7}};
        Positions unpaired{42};
        EXPECT_EQ(TopologicalOperator::pairEdges(c.first, c.second, pairs, &unpaired, &unpaired, c.samples),
                  c.status);
        EXPECT_TRUE(pairs.empty()) << "cleared first";
        EXPECT_EQ(unpaired, Positions{42}) << "left untouched on failure";
    }
}

// Random twins and strays against a brute-force reference: the first-phase
// pairs follow from exact nearest samples, the rest form a stable matching
// of the summed distances. 40 edges of 8 samples take the threaded path.
TEST_F(TopologicalOperatorPairingWorkers, AgreesWithBruteForceReference) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-20.0, 20.0), jitter(-0.05, 0.05);
    std::vector<Segment> first, second;
    for (int i = 0; i < 30; ++i) {
        const Segment s{P3(coordinate(random), coordinate(random), coordinate(random)),
                        P3(coordinate(random), coordinate(random), coordinate(random))};
        first.push_back(s);
        const P3 shift(jitter(random), jitter(random), jitter(random));
        second.push_back(i % 3 == 0 ? Segment{s.b + shift, s.a + shift} : Segment{s.a + shift, s.b + shift});
    }
    for (int i = 0; i < 10; ++i) {
        first.push_back({P3(coordinate(random), coordinate(random), 0), P3(coordinate(random), 0, coordinate(random))});
        if (i < 6)
            second.push_back(
                {P3(0, coordinate(random), coordinate(random)), P3(coordinate(random), coordinate(random), 0)});
    }
    std::shuffle(second.begin(), second.end(), random);
    const std::size_t s = 8;

    // Straight edges are sampled at equal fractions of their length.
    const auto samplesOf = [s](const std::vector<Segment>& list) {
        std::vector<P3> out;
        for (const Segment& g : list)
            for (std::size_t k = 1; k <= s; ++k) {
                const double f = static_cast<double>(k) / static_cast<double>(s + 1);
                out.push_back(g.a * (1.0 - f) + g.b * f);
            }
        return out;
    };
    const std::vector<P3> p1 = samplesOf(first), p2 = samplesOf(second);
    const auto nearestOf = [](const std::vector<P3>& queries, const std::vector<P3>& points) {
        std::vector<std::size_t> map;
        for (const P3& q : queries) {
            std::size_t best = 0;
            for (std::size_t j = 1; j < points.size(); ++j)
                if ((points[j] - q).squaredLength() < (points[best] - q).squaredLength()) best = j;
            map.push_back(best);
        }
        return map;
    };
    const std::vector<std::size_t> n1 = nearestOf(p1, p2), n2 = nearestOf(p2, p1);
    Pairs expectedFirstPhase;
    std::set<std::size_t> taken1, taken2;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::size_t k = n1[i * s] / s;
        bool agreed = true;
        for (std::size_t j = 0; j < s; ++j) agreed = agreed && n1[i * s + j] / s == k && n2[k * s + j] / s == i;
        if (!agreed) continue;
        expectedFirstPhase.emplace_back(i, k);
        taken1.insert(i);
        taken2.insert(k);
    }
    ASSERT_GE(expectedFirstPhase.size(), 20u) << "the twins should mostly settle at once";

    ManagerPtr m = makeManager();
    const std::vector<TplEdgeI*> e1 = edgesOf(*m, first), e2 = edgesOf(*m, second);
    setPairingWorkerCount(4);
    Pairs pairs;
    Positions unpaired1, unpaired2;
    ASSERT_EQ(TopologicalOperator::pairEdges(e1, e2, pairs, &unpaired1, &unpaired2, s), eTplSuccess);
    ASSERT_GE(pairs.size(), expectedFirstPhase.size());
    EXPECT_EQ(Pairs(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(expectedFirstPhase.size())),
              expectedFirstPhase);

    // The matching: as many pairs as the smaller left-over list, no edge
    // twice, and no blocking pair.
    const auto cost = [&](std::size_t a, std::size_t b) {
        double forward = 0.0, reverse = 0.0;
        for (std::size_t k = 0; k < s; ++k) {
            forward += (p1[a * s + k] - p2[b * s + k]).length();
            reverse += (p1[a * s + k] - p2[b * s + s - 1 - k]).length();
        }
        return std::min(forward, reverse);
    };
    std::map<std::size_t, std::size_t> partnerOf1, partnerOf2;
    for (std::size_t p = expectedFirstPhase.size(); p < pairs.size(); ++p) {
        EXPECT_FALSE(taken1.count(pairs[p].first) || taken2.count(pairs[p].second));
        EXPECT_TRUE(partnerOf1.emplace(pairs[p].first, pairs[p].second).second);
        EXPECT_TRUE(partnerOf2.emplace(pairs[p].second, pairs[p].first).second);
    }
    const std::size_t left1 = first.size() - taken1.size(), left2 = second.size() - taken2.size();
    EXPECT_EQ(partnerOf1.size(), std::min(left1, left2));
    EXPECT_EQ(unpaired1.size() + partnerOf1.size(), left1);
    EXPECT_EQ(unpaired2.size() + partnerOf2.size(), left2);
    for (std::size_t a = 0; a < first.size(); ++a) {
        if (taken1.count(a)) continue;
        for (std::size_t b = 0; b < second.size(); ++b) {
            if (taken2.count(b)) continue;
            const bool aPrefers = !partnerOf1.count(a) || cost(a, b) < cost(a, partnerOf1[a]);
            const bool bPrefers = !partnerOf2.count(b) || cost(a, b) < cost(partnerOf2[b], b);
            EXPECT_FALSE(aPrefers && bPrefers) << "blocking pair " << a << ", " << b;
        }
    }
}

// Workers that cannot start leave their share to the calling thread: the
// answer is the one of a serial run, and nothing escapes the call.
TEST_F(TopologicalOperatorPairingWorkers, WorkerStartFailureFallsBackToCaller) {
    ManagerPtr m = makeManager();
    std::vector<Segment> first, second;
    for (int i = 0; i < 12; ++i) {
        first.push_back(along(0, 5, 2.0 * i, 0));
        second.push_back(along(0, 5, 2.0 * ((i * 5) % 12), 0.1));
    }
    const std::vector<TplEdgeI*> e1 = edgesOf(*m, first), e2 = edgesOf(*m, second);
    const std::size_t s = 20; // 240 samples per list

    setPairingWorkerCount(1);
    Pairs serial;
    ASSERT_EQ(TopologicalOperator::pairEdges(e1, e2, serial, nullptr, nullptr, s), eTplSuccess);
    ASSERT_EQ(serial.size(), 12u);

    struct Case {
        const char* name;
        int startsAllowed; // starts that succeed before every further one fails
        bool throws;       // fail by throwing, or by handing back no thread
    };
    const Case cases[] = {{"every start throws", 0, true},
                          {"second start throws", 1, true},
                          {"third start gives no thread", 2, false},
                          {"all start", 1000, true}};
    setPairingWorkerCount(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        setPairingWorkerStarter([&](std::function<void()> job) {
            if (calls++ >= c.startsAllowed) {
                if (c.throws) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                return std::thread();
            }
            return std::thread(std::move(job));
        });
        Pairs pairs;
        Positions unpaired1{1}, unpaired2{2};
        ASSERT_EQ(TopologicalOperator::pairEdges(e1, e2, pairs, &unpaired1, &unpaired2, s), eTplSuccess);
        EXPECT_EQ(pairs, serial);
        EXPECT_TRUE(unpaired1.empty() && unpaired2.empty());
        EXPECT_GT(calls, 0) << "the threaded path was taken";
    }
}

namespace {

// A manager that registers through a real one and refuses registrations
// once its budget is spent (negative: unlimited), to make creation fail
// part-way.
class RationedManager final : public TopologicalManagerI {
public:
    RationedManager() : m_inner(makeManager().release()) {}
    // The objects still held are deleted while this wrapper is whole, since
    // they talk to it on their way out.
    ~RationedManager() override { delete m_inner; }
    void log(LoggerI& logger, ELogLevel level) const override { m_inner->log(logger, level); }
    ETplReturn onUpdate(int id, bool propagate) override { return m_inner->onUpdate(id, propagate); }
    ETplReturn addObjectInfo(int kind, int type, TplObjectI* object, int& id) override {
        if (budget == 0) return static_cast<ETplReturn>(-4);
        if (budget > 0) --budget;
        return m_inner->addObjectInfo(kind, type, object, id);
    }
    ETplReturn onRemove(int id, bool propagate) override { return m_inner->onRemove(id, propagate); }
    ETplReturn onReference(int id, TplObjectI*& object) override { return m_inner->onReference(id, object); }
    ETplReturn markUpdated(int id, int otherId) override { return m_inner->markUpdated(id, otherId); }
    ETplReturn setTemporary(int id) override { return m_inner->setTemporary(id); }
    bool isTemporary(int id) const override { return m_inner->isTemporary(id); }
    ETplReturn fixTemporary(int id) override { return m_inner->fixTemporary(id); }
    TplObjectI* getTplObject(int id) override { return m_inner->getTplObject(id); }
    ETplReturn addReference(int id, int referringId) override { return m_inner->addReference(id, referringId); }
    ETplReturn removeReference(int id, int referringId) override {
        return m_inner->removeReference(id, referringId);
    }
    ETplReturn getReferenceObjects(int id, std::vector<TplObjectI*>& objects) override {
        return m_inner->getReferenceObjects(id, objects);
    }
    ETplReturn getReferenceIds(int id, std::vector<int>& ids) override { return m_inner->getReferenceIds(id, ids); }
    double getCoarseTolerance() const override { return m_inner->getCoarseTolerance(); }
    bool setCoarseTolerance(double tolerance) override { return m_inner->setCoarseTolerance(tolerance); }
    double getTolerance() const override { return m_inner->getTolerance(); }
    void logObject(int id, LoggerI& logger, ELogLevel level) const override { m_inner->logObject(id, logger, level); }

    int budget = -1;

private:
    TopologicalManagerI* m_inner;
};

// Three plane faces sharing the side x in [0, 1] on the x axis, like pages
// of a book, sewn so that the spine is one bundled edge with three members
// and bundled vertices at its ends.
struct BookFixture {
    std::unique_ptr<RationedManager> m = std::make_unique<RationedManager>();
    std::vector<TplFaceI*> pages;
    TplBundledEdgeI* spine = nullptr;

    BookFixture() {
        const P3 o(0, 0, 0), x(1, 0, 0);
        pages.push_back(planeFace(*m, o, P3(0, 0, 1), x, 1.0, P3(0, 1, 0), 1.0));
        pages.push_back(planeFace(*m, o, P3(0, -1, 0), x, 1.0, P3(0, 0, 1), 1.0));
        pages.push_back(planeFace(*m, o, P3(0, 0, -1), x, 1.0, P3(0, -1, 0), 1.0));
        for (TplFaceI* f : pages)
            if (!f) return;
        if (!sewFaces(*m, pages)) return;
        std::vector<TplEdgeI*> edges;
        pages[0]->getEdges(edges, nullptr, nullptr);
        for (TplEdgeI* e : edges) {
            auto* bundled = dynamic_cast<TplBundledEdgeI*>(e);
            if (bundled && bundled->getRelationCount() == 3) spine = bundled;
        }
    }

    std::vector<int> edgeIdsOf(const TplFaceI& face) const {
        std::vector<int> ids;
        face.getEdges(ids, nullptr, nullptr);
        return ids;
    }
    static bool holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

    // Everything a breakup may touch, for before/after comparisons.
    struct Snapshot {
        std::vector<int> faceIds, uvIds, directions;
        std::vector<std::vector<int>> loops;
        std::vector<std::vector<int>> vertexEdges, vertexSides, vertexReferrers;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        Snapshot s;
        spine->getAllRelations(s.faceIds, s.uvIds, &s.directions);
        for (const TplFaceI* f : pages) s.loops.push_back(edgeIdsOf(*f));
        for (int end = 0; end < 2; ++end) {
            auto* v = dynamic_cast<TplBundledVertexI*>(spine->getVertex(end == 1));
            std::vector<int> edges, sides, referrers;
            if (v) {
                v->getAllRelations(edges, &sides);
                m->getReferenceIds(v->getId(), referrers);
                std::sort(referrers.begin(), referrers.end());
            }
            s.vertexEdges.push_back(edges);
            s.vertexSides.push_back(sides);
            s.vertexReferrers.push_back(referrers);
        }
        return s;
    }
};

TplEdgeI::Payload payloadOf(std::uint8_t seed) {
    TplEdgeI::Payload p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(seed + i);
    return p;
}

} // namespace

TEST(TopologicalOperatorBreakup, GivesEveryFurtherFaceUseItsOwnEdge) {
    for (bool copyFaceUses : {false, true}) {
        SCOPED_TRACE(copyFaceUses ? "copying face uses" : "without face uses");
        BookFixture book;
        ASSERT_TRUE(book.spine);
        TplBundledEdgeI& spine = *book.spine;
        const int spineId = spine.getId();
        std::vector<int> faceIds, uvIds, directions;
        spine.getAllRelations(faceIds, uvIds, &directions);
        ASSERT_EQ(faceIds.size(), 3u);
        for (std::size_t i = 0; i < faceIds.size(); ++i)
            ASSERT_GE(spine.setAttribute(faceIds[i], payloadOf(static_cast<std::uint8_t>(10 * i)), true), 0);
        const int startId = spine.getStartVertexId(), endId = spine.getEndVertexId();

        std::vector<int> newIds{-5};
        ASSERT_EQ(TopologicalOperator::breakupEdge(spine, &newIds, copyFaceUses), eTplSuccess);
        ASSERT_EQ(newIds.size(), 2u);

        // The given edge keeps the first member only, and the first face.
        std::vector<int> keptFaces, keptUvs, keptDirections;
        spine.getAllRelations(keptFaces, keptUvs, &keptDirections);
        EXPECT_EQ(keptFaces, std::vector<int>{faceIds[0]});
        EXPECT_EQ(keptUvs, std::vector<int>{uvIds[0]});
        EXPECT_EQ(keptDirections, std::vector<int>{directions[0]});
        auto* face0 = dynamic_cast<TplFaceI*>(book.m->getTplObject(faceIds[0]));
        ASSERT_TRUE(face0);
        EXPECT_TRUE(BookFixture::holds(book.edgeIdsOf(*face0), spineId));

        for (std::size_t i = 1; i < 3; ++i) {
            SCOPED_TRACE(i);
            auto* made = dynamic_cast<TplBundledEdgeI*>(book.m->getTplObject(newIds[i - 1]));
            ASSERT_TRUE(made);
            std::vector<int> f, u, d;
            made->getAllRelations(f, u, &d);
            EXPECT_EQ(f, std::vector<int>{faceIds[i]});
            EXPECT_EQ(u, std::vector<int>{uvIds[i]});
            EXPECT_EQ(d, std::vector<int>{directions[i]});
            EXPECT_EQ(made->getStartVertexId(), startId);
            EXPECT_EQ(made->getEndVertexId(), endId);
            auto* face = dynamic_cast<TplFaceI*>(book.m->getTplObject(faceIds[i]));
            ASSERT_TRUE(face);
            const std::vector<int> loop = book.edgeIdsOf(*face);
            EXPECT_TRUE(BookFixture::holds(loop, newIds[i - 1]));
            EXPECT_FALSE(BookFixture::holds(loop, spineId));
            // The bundled ends list the new edge at the matching side.
            for (int end = 0; end < 2; ++end) {
                auto* v = dynamic_cast<TplBundledVertexI*>(book.m->getTplObject(end == 0 ? startId : endId));
                ASSERT_TRUE(v);
                std::vector<int> edges, sides;
                v->getAllRelations(edges, &sides);
                bool listed = false;
                for (std::size_t r = 0; r < edges.size(); ++r)
                    listed = listed || (edges[r] == newIds[i - 1] && sides[r] == end);
                EXPECT_TRUE(listed) << "end " << end;
            }
            // Face uses travel only when asked for.
            for (std::size_t k = 0; k < faceIds.size(); ++k) {
                TplEdgeI::Payload p{};
                if (copyFaceUses) {
                    ASSERT_EQ(made->getAttribute(faceIds[k], p), eTplSuccess);
                    EXPECT_EQ(p, payloadOf(static_cast<std::uint8_t>(10 * k)));
                } else {
                    EXPECT_FALSE(made->hasAttribute(faceIds[k]));
                }
            }
        }
    }
}

TEST(TopologicalOperatorBreakup, SingleMemberIsLeftAlone) {
    BookFixture book;
    ASSERT_TRUE(book.spine);
    std::vector<int> faceIds, uvIds;
    book.spine->getAllRelations(faceIds, uvIds, nullptr);
    ASSERT_GE(book.spine->dropAllRelations(true), 0);
    ASSERT_GE(book.spine->addEdgeAssociatedWithFace(uvIds[0], faceIds[0], Numerix::eForward, true), 0);
    const BookFixture::Snapshot before = book.snapshot();
    std::vector<int> newIds{3};
    EXPECT_EQ(TopologicalOperator::breakupEdge(*book.spine, &newIds, true), eTplSuccess);
    EXPECT_TRUE(newIds.empty());
    EXPECT_TRUE(book.snapshot() == before);
}

// The last member's face is gone, found only after the second face could
// already have moved: nothing may have changed, and no new edge may remain.
TEST(TopologicalOperatorBreakup, FailureLeavesModelUnchanged) {
    BookFixture book;
    ASSERT_TRUE(book.spine);
    const int gone = book.pages[2]->getId();
    book.pages.pop_back();
    ASSERT_GE(book.m->setTemporary(gone), 0);
    ASSERT_GE(book.m->onRemove(gone, false), 0);
    ASSERT_EQ(book.m->getTplObject(gone), nullptr);
    const BookFixture::Snapshot before = book.snapshot();
    // Ids handed out between two probes belong to objects the call made.
    TplBundledEdgeI* probeBefore = TopologicalFactory::createTplBundledEdge(*book.m);
    ASSERT_TRUE(probeBefore);
    std::vector<int> newIds{3};
    EXPECT_EQ(TopologicalOperator::breakupEdge(*book.spine, &newIds, true), eTplMissingPart);
    EXPECT_TRUE(newIds.empty());
    EXPECT_TRUE(book.snapshot() == before);
    TplBundledEdgeI* probeAfter = TopologicalFactory::createTplBundledEdge(*book.m);
    ASSERT_TRUE(probeAfter);
    for (int id = probeBefore->getId() + 1; id < probeAfter->getId(); ++id)
        EXPECT_EQ(dynamic_cast<TplBundledEdgeI*>(book.m->getTplObject(id)), nullptr) << "edge " << id << " left behind";
}

// The second new edge cannot be registered: the first one, already made and
// filled, goes again, and the model is as before.
TEST(TopologicalOperatorBreakup, CreationFailureLeavesModelUnchanged) {
    // Even budgets: whole edges (edge and curve) are registered or refused.
    for (int allowed : {0, 2}) {
        SCOPED_TRACE(allowed);
        BookFixture book;
        ASSERT_TRUE(book.spine);
        const BookFixture::Snapshot before = book.snapshot();
        TplBundledEdgeI* probeBefore = TopologicalFactory::createTplBundledEdge(*book.m);
        ASSERT_TRUE(probeBefore);
        book.m->budget = allowed; // registrations left (an edge and its curve each)
        std::vector<int> newIds{3};
        EXPECT_EQ(TopologicalOperator::breakupEdge(*book.spine, &newIds, true), eTplNoScratch);
        EXPECT_TRUE(newIds.empty());
        EXPECT_TRUE(book.snapshot() == before);
        book.m->budget = -1;
        TplBundledEdgeI* probeAfter = TopologicalFactory::createTplBundledEdge(*book.m);
        ASSERT_TRUE(probeAfter);
        for (int id = probeBefore->getId() + 1; id < probeAfter->getId(); ++id)
            EXPECT_EQ(dynamic_cast<TplBundledEdgeI*>(book.m->getTplObject(id)), nullptr)
                << "edge " << id << " left behind";
    }
}

// A bundled edge or vertex whose own curve or point cannot be registered is
// taken out of the manager again (deleted once), not left half made.
TEST(TopologicalFactoryComposites, BundledEntityWithoutItsPartLeavesNothingRegistered) {
    RationedManager m;
    TplVertexI* probe = TopologicalFactory::createTplVertex(m, P3(0, 0, 0), eCellVertex);
    ASSERT_NE(probe, nullptr);
    // Ids are handed out in order and never reused: whatever the failed
    // creations registered lies just above the probe.
    const auto nothingAbove = [&] {
        for (int id = probe->getId() + 1; id <= probe->getId() + 4; ++id)
            if (m.getTplObject(id) != nullptr) return false;
        return true;
    };
    m.budget = 1;
    EXPECT_EQ(TopologicalFactory::createTplBundledEdge(m), nullptr);
    EXPECT_TRUE(nothingAbove());
    m.budget = 1;
    EXPECT_EQ(TopologicalFactory::createTplBundledVertex(m), nullptr);
    EXPECT_TRUE(nothingAbove());
    m.budget = -1;
    EXPECT_NE(TopologicalFactory::createTplBundledEdge(m), nullptr);
}
