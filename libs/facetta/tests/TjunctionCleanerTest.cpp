// T-junction cleaner: detection against a plain scan of every boundary vertex
// against every boundary edge, thread independence, correction of open seams.
#include "StopAfterSink.h"
#include "BVHTestMeshes.h"
#include "OmpThreads.h"
#include <numerix/MathematicalOperator.h>
#include "repair/PolyTjunctionCleaner.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolyTjunctionCleanerI.h>

#include <numerix/UsableThreads.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using bvhtest::MeshData;
using bvhtest::Point3;
using Facetta::LoopEdgeS;
using Facetta::PolyTjunctionCleaner;

// A grid of nx by ny unit cells, each a patch of its own (no shared
// vertices) split into k x k squares of two triangles, k from 1 to 3 at
// random, so that seams between cells of different k carry T-junctions. The
// z of every vertex is moved by up to jitter.
MeshData cellPatches(int nx, int ny, unsigned seed, double jitter) {
    MeshData m;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(1, 3);
    std::uniform_real_distribution<double> dz(-jitter, jitter);
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
            const int k = pick(rng);
            const int base = static_cast<int>(m.points.size());
            for (int j = 0; j <= k; ++j)
                for (int i = 0; i <= k; ++i)
                    m.points.emplace_back(cx + static_cast<double>(i) / k, cy + static_cast<double>(j) / k,
                                          jitter > 0.0 ? dz(rng) : 0.0);
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const int a = base + j * (k + 1) + i;
                    m.faces.emplace_back(a, a + 1, a + k + 2);
                    m.faces.emplace_back(a, a + k + 2, a + k + 1);
                }
        }
    return m;
}

struct Switches {
    bool sameLoop, excludeEnd, singular;
};

struct Reference {
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<LoopEdgeS, std::vector<std::pair<double, std::int32_t>>>>
        junctions;
    std::set<std::int32_t> found;
};

// The detection as a one-thread scan without any filter: every boundary
// vertex against every boundary edge, loop pair by loop pair.
Reference bruteForce(Facetta::PolyHedronI& mesh, double tolerance, const Switches& sw) {
    const double model = Facetta::PolyHedronOperator::getModelTolerance(mesh);
    const double eff = std::max(tolerance, model / 128.0);
    std::vector<Facetta::PolyShellI*> shells;
    EXPECT_EQ(mesh.getShells(shells), 0);
    std::vector<std::vector<std::vector<std::int32_t>>> loops;
    for (Facetta::PolyShellI* s : shells) {
        std::vector<Facetta::PolyLoopI*> out;
        s->getOutLoops(out);
        loops.emplace_back();
        for (Facetta::PolyLoopI* l : out) {
            std::vector<std::int32_t> ids;
            l->getVertexIds(ids);
            loops.back().push_back(ids);
        }
    }
    for (Facetta::PolyShellI* s : shells) delete s;
    auto at = [&](std::int32_t v) {
        Point3 p;
        mesh.getCoordinatesOfPoint(v, p);
        return p;
    };
    Reference ref;
    for (std::size_t J = 0; J < loops.size(); ++J)
        for (std::size_t K = 0; K < loops.size(); ++K)
            for (std::size_t jl = 0; jl < loops[J].size(); ++jl)
                for (std::size_t kl = 0; kl < loops[K].size(); ++kl) {
                    const bool own = J == K && jl == kl;
                    if (own && !sw.sameLoop) continue;
                    const auto& edgeIds = loops[J][jl];
                    const auto n = static_cast<long>(edgeIds.size());
                    for (std::int32_t v : loops[K][kl]) {
                        if (ref.found.count(v)) continue;
                        const Point3 p = at(v);
                        for (long k = 0; k < n; ++k) {
                            const std::int32_t from = edgeIds[static_cast<std::size_t>(k)];
                            const std::int32_t to = edgeIds[static_cast<std::size_t>((k + 1) % n)];
                            if (v == from || v == to) continue;
                            const Point3 a = at(from), b = at(to);
                            double t = 0.0;
                            if (!Numerix::MathematicalOperator::onLineSegment(p.data(), a.data(), b.data(), eff, &t, nullptr))
                                continue;
                            if (t == 0.0 || t == 1.0) {
                                if (sw.excludeEnd) continue;
                                if (own) {
                                    if (!sw.singular) continue;
                                    const long c = t == 0.0 ? k : (k + 1) % n;
                                    auto id = [&](long d) { return edgeIds[static_cast<std::size_t>(((c + d) % n + n) % n)]; };
                                    if (v == id(-1) || v == id(1)) continue;
                                    if (v == id(-2) && p.distance(at(id(-1))) < eff) continue;
                                    if (v == id(2) && p.distance(at(id(1))) < eff) continue;
                                }
                                const double length = a.distance(b);
                                const double s = length > 0.0 ? (p - a).dot(b - a) / length : 0.0;
                                if (s <= -model || s >= length + model) continue;
                                if ((t == 0.0 && s > model) || (t == 1.0 && s < length - model)) t = s / length;
                            }
                            ref.found.insert(v);
                            const auto key = std::make_pair(std::min(from, to), std::max(from, to));
                            auto [it, created] = ref.junctions.try_emplace(key);
                            if (created)
                                it->second.first = LoopEdgeS{key.first, key.second, from, to, static_cast<std::int32_t>(J),
                                                             static_cast<std::int32_t>(jl)};
                            auto& list = it->second.second;
                            // Equal parameters keep their order of finding.
                            list.insert(std::upper_bound(list.begin(), list.end(), t,
                                                         [](double x, const auto& e) { return x < e.first; }),
                                        {t, v});
                        }
                    }
                }
    if (sw.singular) return ref;
    int count = 0;
    double mean = 0.0, maximum = 0.0, minimum = 0.0;
    mesh.getLengthOfEdges(count, mean, maximum, minimum);
    if (!(0.5 * mean > eff)) return ref;
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> ends;
    for (const auto& [key, entry] : ref.junctions) {
        ends[key.first].push_back(key);
        ends[key.second].push_back(key);
    }
    auto check = [&](std::int32_t x) {
        for (const auto& key : ends[x]) {
            if (ref.found.count(key.first == x ? key.second : key.first)) return true;
            for (const auto& [t, v] : ref.junctions[key].second)
                if (t != 0.0 && t != 1.0) return true;
        }
        return false;
    };
    for (auto& [key, entry] : ref.junctions) {
        auto& list = entry.second;
        for (std::size_t i = 0; i < list.size();) {
            const auto [t, v] = list[i];
            const bool keep = (t != 0.0 && t != 1.0) || (check(t == 0.0 ? key.first : key.second) && check(v));
            if (keep) {
                ++i;
                continue;
            }
            ref.found.erase(v);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::erase_if(ref.junctions, [](const auto& e) { return e.second.second.empty(); });
    return ref;
}

::testing::AssertionResult sameAsReference(PolyTjunctionCleaner& cleaner, const Reference& ref) {
    const auto& data = cleaner.getJunctionData();
    if (data.size() != ref.junctions.size())
        return ::testing::AssertionFailure() << data.size() << " junction edges, expected " << ref.junctions.size();
    auto r = ref.junctions.begin();
    for (const Facetta::TJEdgeDataS& d : data) {
        const LoopEdgeS& e = d.edge;
        const LoopEdgeS& x = r->second.first;
        if (e.smaller != x.smaller || e.larger != x.larger || e.from != x.from || e.to != x.to || e.shell != x.shell ||
            e.loop != x.loop)
            return ::testing::AssertionFailure() << "edge " << e.from << "-" << e.to << " differs";
        std::vector<std::pair<double, std::int32_t>> got(d.junctions.begin(), d.junctions.end());
        if (got != r->second.second)
            return ::testing::AssertionFailure() << "junctions on " << e.smaller << "-" << e.larger << " differ";
        ++r;
    }
    std::vector<std::int32_t> expected(ref.found.begin(), ref.found.end());
    if (*cleaner.getTJVertices() != expected) return ::testing::AssertionFailure() << "vertex lists differ";
    return ::testing::AssertionSuccess();
}

struct Detection {
    std::unique_ptr<PolyTjunctionCleaner> cleaner = std::make_unique<PolyTjunctionCleaner>();
    ~Detection() {
        for (Facetta::PolyLoopI* l : *cleaner->getLoops()) delete l;
    }
    void run(Facetta::PolyHedronI* mesh, double tolerance, const Switches& sw) {
        for (Facetta::PolyLoopI* l : *cleaner->getLoops()) delete l;
        cleaner->getLoops()->clear();
        cleaner->setPolyHedron(mesh);
        cleaner->setTolerance(tolerance);
        cleaner->detect(sw.sameLoop, sw.excludeEnd, sw.singular);
    }
};

class TjunctionDetection : public ::testing::TestWithParam<Switches> {};

TEST_P(TjunctionDetection, MatchesBruteForceOnPatchGrids) {
    const Switches sw = GetParam();
    for (unsigned seed : {3u, 17u}) {
        for (double jitter : {0.0, 2e-4}) {
            auto mesh = cellPatches(12, 10, seed, jitter).build();
            ASSERT_TRUE(mesh);
            Detection d;
            d.run(mesh.get(), 1e-4, sw);
            ASSERT_EQ(d.cleaner->getStatus(), 0);
            const Reference ref = bruteForce(*mesh, 1e-4, sw);
            EXPECT_TRUE(sameAsReference(*d.cleaner, ref)) << "seed " << seed << " jitter " << jitter;
            if (jitter == 0.0 && !sw.excludeEnd) {
                EXPECT_FALSE(ref.junctions.empty());
            }
            std::int32_t shells = 0, loops = 0;
            d.cleaner->getNumberOfShellsAndLoops(&shells, &loops);
            EXPECT_EQ(shells, 120);
            EXPECT_EQ(loops, 120);
            std::set<std::pair<std::int32_t, std::int32_t>> carrying;
            for (const auto& e : d.cleaner->getJunctionData()) carrying.emplace(e.edge.shell, e.edge.loop);
            EXPECT_EQ(d.cleaner->getNumberOfLoops(), carrying.size());
        }
    }
}

TEST_P(TjunctionDetection, OneThreadAndManyThreadsAgree) {
    const Switches sw = GetParam();
    auto mesh = cellPatches(20, 20, 5u, 2e-4).build();
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(FacettaQueryTest::setOmpThreads(1));
    Detection one;
    one.run(mesh.get(), 1e-4, sw);
    FacettaQueryTest::setOmpThreads(8);
    Detection many;
    many.run(mesh.get(), 1e-4, sw);
    FacettaQueryTest::setOmpThreads(static_cast<int>(Numerix::usableThreadCount()));
    const auto& a = one.cleaner->getJunctionData();
    const auto& b = many.cleaner->getJunctionData();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].edge.from, b[i].edge.from);
        EXPECT_EQ(a[i].edge.to, b[i].edge.to);
        EXPECT_EQ(a[i].edge.loop, b[i].edge.loop);
        EXPECT_TRUE(std::equal(a[i].junctions.begin(), a[i].junctions.end(), b[i].junctions.begin(),
                               b[i].junctions.end()));
    }
    EXPECT_EQ(*one.cleaner->getTJVertices(), *many.cleaner->getTJVertices());
}

INSTANTIATE_TEST_SUITE_P(Switches, TjunctionDetection,
                         ::testing::Values(Switches{true, false, true}, Switches{true, false, false},
                                           Switches{true, true, false}, Switches{false, false, true}));

TEST(TjunctionCorrection, ClosesSeamsThatOnlyHadTjunctions) {
    for (unsigned seed : {1u, 2u, 9u}) {
        auto mesh = cellPatches(8, 1, seed, 0.0).build();
        ASSERT_TRUE(mesh);
        Detection d;
        d.run(mesh.get(), 1e-6, {true, false, true});
        ASSERT_EQ(d.cleaner->getStatus(), 0);
        ASSERT_GT(d.cleaner->getNumberOfTJVertices(), 0u);
        std::int32_t counter = -1;
        d.cleaner->correct(&counter);
        EXPECT_EQ(d.cleaner->getStatus(), 0);
        EXPECT_GT(counter, 0);
        std::set<Facetta::PolyEdgeS> exterior;
        ASSERT_EQ(mesh->getExteriorEdges(exterior), 0);
        for (const Facetta::PolyEdgeS& e : exterior) {
            Point3 a, b;
            mesh->getCoordinatesOfPoint(e[0], a);
            mesh->getCoordinatesOfPoint(e[1], b);
            auto onBorder = [](const Point3& p) { return p[0] == 0.0 || p[0] == 8.0 || p[1] == 0.0 || p[1] == 1.0; };
            const Point3 mid = (a + b) * 0.5;
            EXPECT_TRUE(onBorder(mid)) << "open seam edge " << e[0] << "-" << e[1] << " seed " << seed;
        }
        Detection again;
        again.run(mesh.get(), 1e-6, {true, false, true});
        EXPECT_EQ(again.cleaner->getNumberOfTJVertices(), 0u);
    }
}

// Triangle (a, b, x) and, below its edge a-b, a triangle whose edge carries
// p at a quarter and q at the half of a-b.
std::unique_ptr<Facetta::PolyHedronI> splitCase() {
    MeshData m;
    m.points = {Point3(0, 0, 0), Point3(4, 0, 0), Point3(2, 2, 0), Point3(1, 0, 0), Point3(2, 0, 0), Point3(1.5, -1, 0)};
    m.faces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(3, 5, 4)};
    return m.build();
}

TEST(TjunctionCorrection, SplitsTheLongEdgeAtEachJunction) {
    auto mesh = splitCase();
    Detection d;
    d.run(mesh.get(), 1e-6, {true, true, false});
    ASSERT_EQ(d.cleaner->getStatus(), 0);
    const auto& data = d.cleaner->getJunctionData();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].edge.from, 0);
    EXPECT_EQ(data[0].edge.to, 1);
    const std::vector<std::pair<double, std::int32_t>> expected{{0.25, 3}, {0.5, 4}};
    const std::vector<std::pair<double, std::int32_t>> got(data[0].junctions.begin(), data[0].junctions.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(*d.cleaner->getTJVertices(), (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(d.cleaner->getNumberOfLoops(), 1u);

    const std::vector<Facetta::PolyEdgeS> edges = d.cleaner->getNewEdges();
    EXPECT_EQ(edges, (std::vector<Facetta::PolyEdgeS>{Facetta::PolyEdgeS(3, 2), Facetta::PolyEdgeS(4, 2)}));
    EXPECT_EQ(edges[0][0], 3);
    EXPECT_EQ(mesh->getNumberOfFaces(), 2);

    std::int32_t counter = -1;
    d.cleaner->correct(&counter);
    EXPECT_EQ(d.cleaner->getStatus(), 0);
    EXPECT_EQ(counter, 2);
    std::set<std::set<std::int32_t>> triangles;
    std::int32_t f = -1;
    while (mesh->getNextFace(f) == 0) {
        std::vector<std::int32_t> ids;
        mesh->getVerticesOfFace(f, ids, true);
        triangles.emplace(ids.begin(), ids.end());
    }
    const std::set<std::set<std::int32_t>> want{{0, 3, 2}, {3, 4, 2}, {4, 1, 2}, {3, 5, 4}};
    EXPECT_EQ(triangles, want);
}

TEST(TjunctionCleanerStatus, RefusalsAndResets) {
    auto mesh = splitCase();
    std::unique_ptr<Facetta::PolyTjunctionCleanerI> cleaner(Facetta::createTjunctionCleaner());
    ASSERT_TRUE(cleaner);
    std::int32_t counter = 77;
    cleaner->correct(&counter);
    EXPECT_EQ(cleaner->getStatus(), -14);
    EXPECT_EQ(counter, 77);
    std::int32_t shells = 0, loops = 0;
    cleaner->getNumberOfShellsAndLoops(&shells, &loops);
    EXPECT_EQ(shells, -1);
    EXPECT_EQ(loops, -1);

    cleaner->detect(true, false, true);
    EXPECT_EQ(cleaner->getStatus(), -1);  // no mesh

    // A stop, then a run without one: the second run reports itself.
    FacettaTestSinks::StopAtOnce stopper(true);
    cleaner->setPolyHedron(mesh.get());
    cleaner->setTolerance(1e-6);
    Facetta::setPolyProgressManager(&stopper);
    cleaner->detect(true, true, false);
    Facetta::setPolyProgressManager(nullptr);
    EXPECT_EQ(cleaner->getStatus(), 256);
    cleaner->correct(&counter);
    EXPECT_EQ(cleaner->getStatus(), -14);  // the stopped run did not complete
    cleaner->detect(true, true, false);
    EXPECT_EQ(cleaner->getStatus(), 0);
    EXPECT_EQ(cleaner->getNumberOfTJVertices(), 2u);
    for (Facetta::PolyLoopI* l : *cleaner->getLoops()) delete l;

    auto empty = MeshData{}.build();
    if (empty) {
        cleaner->setPolyHedron(empty.get());
        cleaner->detect(true, false, true);
        EXPECT_EQ(cleaner->getStatus(), -9);
    }
}

TEST(TjunctionCleanerStatus, GivenLoopsOnly) {
    auto mesh = splitCase();
    std::vector<Facetta::PolyLoopI*> all;
    mesh->getOutLoops(all);
    ASSERT_EQ(all.size(), 2u);
    // The loop of the upper triangle alone holds no vertex of the other.
    std::vector<Facetta::PolyLoopI*> upper;
    for (Facetta::PolyLoopI* l : all) {
        std::int32_t id = -1;
        l->getVertexId(0, id);
        if (id == 0 || id == 1 || id == 2) upper.push_back(l);
    }
    Detection d;
    d.cleaner->setLoops(upper);
    d.run(mesh.get(), 1e-6, {true, true, false});
    EXPECT_EQ(d.cleaner->getStatus(), 0);
    EXPECT_EQ(d.cleaner->getNumberOfTJVertices(), 0u);
    d.cleaner->setLoops(all);
    d.run(mesh.get(), 1e-6, {true, true, false});
    EXPECT_EQ(d.cleaner->getNumberOfTJVertices(), 2u);
    std::int32_t shells = 0, loops = 0;
    d.cleaner->getNumberOfShellsAndLoops(&shells, &loops);
    EXPECT_EQ(shells, -1);  // only whole-mesh runs count
    for (Facetta::PolyLoopI* l : all) delete l;
}

} // namespace
