// The self-crossing remover: detection and region selection, the
// removability rule, the removal of one region or of all, collapsing, and
// the status rules of a pass.
#include "OmpThreads.h"
#include "SelfCrossingFixtures.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SelfCrossingRemoverI.h>

#include "cleaner/PolySelfIntersectionCleaner.h"
#include "cleaner/SelfCrossingPassResult.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <unordered_set>

using namespace Facetta;
using namespace sctest;

namespace {

using RemoverPtr = std::unique_ptr<SelfCrossingRemoverI>;
using cleanertest::SinkScope;
using cleanertest::TestSink;

// Intersecting pairs left in the mesh.
int crossingPairs(PolyHedronI& mesh) {
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(&mesh);
    cleaner.detect(nullptr);
    EXPECT_EQ(cleaner.getStatus(), 0);
    return static_cast<int>(cleaner.getIntersections().size());
}

RemoverPtr removerOn(PolyHedronI& mesh, int threshold = 120, bool multi = true, int neighbor = 0) {
    RemoverPtr remover(createSelfCrossingRemover());
    remover->setPolyHedron(&mesh);
    remover->setParameters(threshold, multi, neighbor);
    return remover;
}

// The faces of the mesh, in id order, with their vertices.
std::vector<Ids> facesOf(const PolyHedronI& mesh) {
    std::vector<Ids> faces;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        faces.push_back(ids);
    }
    return faces;
}

// A fan of `rim` triangles around a centre: one boundary loop of rim vertices.
Soup disc(int rim) {
    Soup s;
    s.points.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < rim; ++i) {
        const double a = 2.0 * std::numbers::pi * i / rim;
        s.points.emplace_back(std::cos(a), std::sin(a), 0.0);
    }
    for (int i = 0; i < rim; ++i) s.faces.push_back({0, 1 + i, 1 + (i + 1) % rim});
    return s;
}

// A ring of 2 * n triangles between circles of radius 1 and 2: two loops of
// n vertices each.
Soup annulus(int n) {
    Soup s;
    for (int r = 1; r <= 2; ++r)
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * std::numbers::pi * i / n;
            s.points.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
        }
    for (int i = 0; i < n; ++i) {
        const std::int32_t a = i, b = (i + 1) % n, c = n + (i + 1) % n, d = n + i;
        s.faces.push_back({a, b, c});
        s.faces.push_back({a, c, d});
    }
    return s;
}

// A region over every face of the mesh, loops longest first.
SelfCrossingRegion wholeRegion(PolyHedronI& mesh) {
    SelfCrossingRegion region;
    std::vector<std::int32_t> faces;
    mesh.getAllIdOfFace(faces);
    region.shell.reset(PolyShellI::createPolyShell(&mesh, faces, false));
    region.shell->getOutLoops(region.loops, &region.openCount);
    std::sort(region.loops.begin(), region.loops.end(),
              [](const PolyLoopI* a, const PolyLoopI* b) { return a->getNumberOfVertices() > b->getNumberOfVertices(); });
    return region;
}

// Two OpenMP threads, so one worker in the remover's team, while it lives.
struct OneWorker {
    OneWorker() {
        using GetThreads = int (*)();
        auto get = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
        saved = get ? get() : 0;
        set = FacettaQueryTest::setOmpThreads(2);
    }
    ~OneWorker() {
        if (saved > 0) FacettaQueryTest::setOmpThreads(saved);
    }
    int saved = 0;
    bool set = false;
};

} // namespace

TEST(SelfCrossingRemover, DetectionSelectsOneRegionPerCrossing) {
    auto mesh = tangledSphere({3, 15}).mesh();
    RemoverPtr remover = removerOn(*mesh);
    int count = -1;
    ASSERT_EQ(remover->detectIntersecton(&count, 1), 0);
    EXPECT_EQ(remover->getNumberOfCrossLines(), 2);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(remover->getNumberOfRegions(), 2);
    for (int i = 0; i < count; ++i) {
        const SelfCrossingRegion& region = remover->getRegion(i);
        ASSERT_TRUE(region.shell);
        EXPECT_EQ(region.lines.size(), 1u);
        ASSERT_EQ(region.loops.size(), 1u);
        EXPECT_EQ(region.openCount, 0);
        EXPECT_FALSE(region.done);
        EXPECT_FALSE(region.dilated);
        EXPECT_TRUE(remover->isRemovable(i));
        // The region holds the slid vertex with all its faces.
        std::unordered_set<std::int32_t> vertices;
        region.shell->getAllVertex(vertices);
        std::vector<std::int32_t> loop;
        region.loops[0]->getVertexIds(loop);
        const std::int32_t slid = equatorVertex(i == 0 ? 3 : 15);
        const std::int32_t other = equatorVertex(i == 0 ? 15 : 3);
        EXPECT_TRUE(vertices.count(slid) || vertices.count(other));
        EXPECT_EQ(std::count(loop.begin(), loop.end(), slid) + std::count(loop.begin(), loop.end(), other), 0);
    }
    // The points of a line are those of the line through its region.
    EXPECT_EQ(remover->getCrossLinePoints(0).size() + remover->getCrossLinePoints(1).size(),
              remover->getRegion(0).lines[0].size() + remover->getRegion(1).lines[0].size());
    EXPECT_TRUE(remover->getCrossLinePoints(2).empty());
    EXPECT_TRUE(remover->getCrossLinePoints(-1).empty());

    // Out of range: the empty region, never removable.
    const SelfCrossingRegion& none = remover->getRegion(-1);
    EXPECT_FALSE(none.shell);
    EXPECT_TRUE(none.loops.empty() && none.lines.empty());
    EXPECT_EQ(&remover->getRegion(2), &none);
    EXPECT_FALSE(remover->isRemovable(-1));
    EXPECT_FALSE(remover->isRemovable(2));
}

TEST(SelfCrossingRemover, OptionsReachFartherAndNeighboursMerge) {
    struct Case {
        const char* name;
        std::vector<int> columns;
        int option;
        int neighbor;
        int regions;
        bool dilated;
    };
    const Case cases[] = {
        {"crossed faces only: two pieces per crossing", {3, 15}, 0, 0, 4, false},
        {"faces on two crossed edges, far apart", {3, 15}, 1, 0, 2, false},
        {"faces on two crossed edges, close", {3, 7}, 1, 0, 2, false},
        {"faces at crossed vertices join close crossings", {3, 7}, 4, 0, 1, false},
        {"two rings of neighbours merge close crossings", {3, 7}, 1, 2, 1, true},
        {"far crossings never merge", {3, 15}, 1, 2, 2, false},
        {"an unknown option selects nothing", {3, 15}, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = tangledSphere(c.columns).mesh();
        RemoverPtr remover = removerOn(*mesh, 120, true, c.neighbor);
        int count = -1;
        ASSERT_EQ(remover->detectIntersecton(&count, c.option), 0);
        EXPECT_EQ(count, c.regions);
        std::size_t lines = 0;
        for (const SelfCrossingRegion& region : remover->getRegions()) {
            lines += region.lines.size();
            EXPECT_EQ(region.dilated, c.dilated);
        }
        if (c.regions > 0 && c.option != 0) {
            EXPECT_EQ(lines, 2u);
        }
        // The selection alone, again from the same detection.
        count = -1;
        EXPECT_EQ(remover->selectRegion(c.option, &count), 0);
        EXPECT_EQ(count, c.regions);
    }
}

TEST(SelfCrossingRemover, NothingToDoAndNoMesh) {
    auto mesh = cleanertest::Sphere(kBands, kSegments).build().mesh();
    const std::vector<Ids> before = facesOf(*mesh);
    RemoverPtr remover = removerOn(*mesh);
    int count = -1;
    EXPECT_EQ(remover->detectIntersecton(&count, 1), 2);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(remover->getNumberOfCrossLines(), 0);
    EXPECT_EQ(remover->selectRegion(1, &count), 2);
    // Without a detection of its own, execute detects and finds nothing.
    RemoverPtr fresh = removerOn(*mesh);
    EXPECT_EQ(fresh->execute(nullptr, nullptr, 5, nullptr), 2);
    EXPECT_EQ(facesOf(*mesh), before);

    RemoverPtr idle(createSelfCrossingRemover());
    EXPECT_EQ(idle->setPolyHedron(nullptr), 0.0);
    EXPECT_EQ(idle->detectIntersecton(&count, 1), -14);
    EXPECT_EQ(idle->selectRegion(1, &count), -14);
    EXPECT_EQ(idle->execute(nullptr, nullptr, 5, nullptr), -14);
}

TEST(SelfCrossingRemover, RemovabilityRule) {
    struct Case {
        const char* name;
        Soup soup;
        int threshold;
        bool multi;
        bool removable;
    };
    const Case cases[] = {
        {"loop of 119 under the default threshold", disc(119), 120, true, true},
        {"loop of 120 at the default threshold", disc(120), 120, true, false},
        {"loop of 120 under a threshold of 121", disc(120), 121, true, true},
        {"two loops allowed", annulus(16), 120, true, true},
        {"two loops refused", annulus(16), 120, false, false},
        {"closed shell without loops", nmtest::cube(Point3(0, 0, 0)), 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.soup.mesh();
        RemoverPtr remover = removerOn(*mesh, c.threshold, c.multi);
        const SelfCrossingRegion region = wholeRegion(*mesh);
        EXPECT_EQ(remover->isRemovable(region), c.removable);
    }
}

TEST(SelfCrossingRemover, OneRegionIsCutOutAndFilled) {
    auto mesh = tangledSphere({3, 15}).mesh();
    RemoverPtr remover = removerOn(*mesh);
    int count = 0;
    ASSERT_EQ(remover->detectIntersecton(&count, 1), 0);
    ASSERT_EQ(count, 2);
    const int pairs = crossingPairs(*mesh);

    const std::vector<Ids> before = facesOf(*mesh);
    const int index = 0;
    EXPECT_EQ(remover->execute(&index, nullptr, 1, nullptr), 0);
    EXPECT_TRUE(remover->getRegion(0).done);
    EXPECT_FALSE(remover->getRegion(1).done);
    EXPECT_TRUE(mesh->getOutLoops().empty());
    const int left = crossingPairs(*mesh);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, pairs);

    // Done already: nothing changes.
    const std::vector<Ids> after = facesOf(*mesh);
    EXPECT_NE(after, before);
    EXPECT_EQ(remover->execute(&index, nullptr, 1, nullptr), 0);
    EXPECT_EQ(facesOf(*mesh), after);

    const int outside = 2, negative = -1;
    EXPECT_EQ(remover->execute(&outside, nullptr, 1, nullptr), -1);
    EXPECT_EQ(remover->execute(&negative, nullptr, 1, nullptr), -1);
    EXPECT_EQ(facesOf(*mesh), after);
}

TEST(SelfCrossingRemover, RegionsThatAreNotRemovableStay) {
    auto mesh = tangledSphere({3, 15}).mesh();
    const std::vector<Ids> before = facesOf(*mesh);
    // Every region's loop has more than 3 vertices.
    RemoverPtr remover = removerOn(*mesh, 3);
    int count = 0;
    ASSERT_EQ(remover->detectIntersecton(&count, 1), 0);
    const int index = 1;
    EXPECT_EQ(remover->execute(&index, nullptr, 1, nullptr), 1);
    EXPECT_EQ(remover->execute(nullptr, nullptr, 5, nullptr), 1);
    EXPECT_EQ(facesOf(*mesh), before);
    EXPECT_EQ(remover->getNumberOfRegions(), 2);
}

TEST(SelfCrossingRemover, ZeroIterationsAreRefused) {
    auto mesh = tangledSphere({3, 15}).mesh();
    const std::vector<Ids> before = facesOf(*mesh);
    RemoverPtr remover = removerOn(*mesh);
    const int index = 0;
    EXPECT_EQ(remover->execute(nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(remover->execute(&index, nullptr, -3, nullptr), -1);
    EXPECT_EQ(facesOf(*mesh), before);
}

TEST(SelfCrossingRemover, AllRegionsAreFilledOrCollapsed) {
    struct Case {
        const char* name;
        int neighbor;
        bool collapsed;
    };
    const Case cases[] = {{"filled without merging", 0, false}, {"collapsed onto their boundary", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = tangledSphere({3, 15}).mesh();
        const int slots = mesh->getPointCloudI()->getNumberOfPointSlots();
        const int faces = mesh->getNumberOfFaces();
        RemoverPtr remover = removerOn(*mesh, 120, true, c.neighbor);
        Numerix::LogCapture capture("Facetta::SelfCrossingRemover::collapseRegion", 0);
        EXPECT_EQ(remover->execute(nullptr, nullptr, 5, nullptr), 0);
        EXPECT_EQ(capture.contains(L"enter SelfCrossingRemover::collapseRegion: region has"), c.collapsed);
        EXPECT_EQ(capture.contains(L"collapse v"), c.collapsed);
        EXPECT_EQ(crossingPairs(*mesh), 0);
        EXPECT_TRUE(mesh->getOutLoops().empty());
        EXPECT_EQ(remover->getNumberOfRegions(), 0);
        EXPECT_LT(mesh->getNumberOfFaces(), faces);
        // A collapse adds no vertex; the filler's patches bring their own.
        if (c.collapsed) {
            EXPECT_EQ(mesh->getPointCloudI()->getNumberOfPointSlots(), slots);
        }
    }
}

TEST(SelfCrossingRemover, AMeshGivenToExecuteIsTheOneWorkedOn) {
    auto set = tangledSphere({3}).mesh();
    auto given = tangledSphere({3, 15}).mesh();
    const std::vector<Ids> untouched = facesOf(*set);
    RemoverPtr remover = removerOn(*set);
    int count = 0;
    ASSERT_EQ(remover->detectIntersecton(&count, 1), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(remover->execute(nullptr, given.get(), 5, nullptr), 0);
    EXPECT_EQ(crossingPairs(*given), 0);
    EXPECT_EQ(facesOf(*set), untouched);
}

TEST(SelfCrossingRemover, DetectionsBetweenPassesUseTheirOptions) {
    struct Case {
        const char* name;
        std::vector<int> options;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"defaults", {}, {L"opt=1, 2 cross lines", L"opt=2, 0 cross lines"}},
        {"given", {4, 3}, {L"opt=4, 2 cross lines", L"opt=3, 0 cross lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = tangledSphere({3, 15}).mesh();
        RemoverPtr remover = removerOn(*mesh);
        Numerix::LogCapture capture("Facetta::SelfCrossingRemover::*", 0);
        EXPECT_EQ(remover->execute(nullptr, nullptr, 2, c.options.empty() ? nullptr : c.options.data()), 0);
        for (const std::wstring& line : c.lines) {
            EXPECT_TRUE(capture.contains(line));
        }
        EXPECT_TRUE(capture.contains(L"exit SelfCrossingRemover::execute, satus= 0, size= 0"));
    }
}

TEST(SelfCrossingRemover, FailureOrStopWinsOverRegionsLeft) {
    struct Step {
        char kind; // 'n' not removable, 'f' failure or stop
        int status;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int result;
    };
    const Case cases[] = {
        {"nothing written", {}, 0},
        {"a region left", {{'n', 0}}, 1},
        {"a failure after a region left", {{'n', 0}, {'f', -9}}, -9},
        {"a region left after a failure", {{'f', -10}, {'n', 0}}, -10},
        {"a region left after a stop", {{'f', 256}, {'n', 0}}, 256},
        {"the first failure stays", {{'f', -9}, {'f', 256}, {'f', -10}}, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelfCrossingPassResult result;
        for (const Step& step : c.steps) {
            if (step.kind == 'n')
                result.notRemovable();
            else
                result.fail(step.status);
        }
        EXPECT_EQ(result.get(), c.result);
    }
    // Threads racing: many regions left, one failure; the failure wins.
    SelfCrossingPassResult shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t == 0 && i == 1000) shared.fail(-9);
                shared.notRemovable();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared.get(), -9);
}

TEST(SelfCrossingRemover, AStopKeepsTheRegionsAlreadyFilled) {
    // One worker: the regions go in order; the stop comes with the progress
    // report after the first region, so the second region's filler sees it.
    OneWorker worker;
    ASSERT_TRUE(worker.set);
    auto mesh = tangledSphere({3, 15}).mesh();
    RemoverPtr remover = removerOn(*mesh);
    int count = 0;
    ASSERT_EQ(remover->detectIntersecton(&count, 1), 0);
    ASSERT_EQ(count, 2);
    {
        TestSink sink;
        sink.stopAfterReport = true;
        SinkScope scope(&sink);
        EXPECT_EQ(remover->execute(nullptr, nullptr, 5, nullptr), 256);
    }
    // The first region's patch is in; the second region's faces are gone
    // and its hole stays open.
    EXPECT_EQ(cleanertest::boundaryLoopSizes(*mesh).size(), 1u);
}
