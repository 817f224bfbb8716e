// The cleaning driver: orders run in turn into one holder, the stop rule,
// the progress band, ownership of orders, tracing, exceptions, and what the
// driver knows of its mesh's shells and loops.
#include "CleanerTestMeshes.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyInspectOrders.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyShellI.h>
#include <facetta/ResultPolyCleanerI.h>

#include "cleaner/PolyCleaner.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

using namespace cleanertest;
using namespace Facetta;

namespace {

using HolderPtr = std::unique_ptr<ResultPolyCleanerI>;
using Orders = std::vector<PolyInspectOrderI*>;

constexpr PolyInspectMode kDetect = PolyInspectMode::Detect;
constexpr PolyInspectMode kCorrect = PolyInspectMode::Correct;

HolderPtr run(PolyCleanerI& cleaner, PolyHedronI* mesh, const Orders& orders) {
    cleaner.setPolyHedron(mesh);
    cleaner.clearOrders();
    cleaner.addOrders(orders);
    return HolderPtr(cleaner.execute());
}

HolderPtr run(PolyHedronI* mesh, const Orders& orders) {
    PolyCleaner cleaner;
    return run(cleaner, mesh, orders);
}

PolyInspectOrderI* holeDetect(int number = -1) { return new PolyHoleOrder(kDetect, false, number, 0.05, false, false); }

// A sphere (80 faces), a cube (12) and a tetrahedron (4), apart.
Soup threeShells() {
    return apart({Sphere(6, 8).build(), nmtest::cube(Point3(3, 0, 0)),
                  nmtest::tetrahedron(Point3(6, 0, 0), Point3(7, 0, 0), Point3(6, 1, 0), Point3(6, 0, 1))});
}

std::vector<int> shellSizes(const PolyInspectResultI& result) {
    std::vector<int> sizes;
    for (const PolyShellI* shell : *result.getShells()) sizes.push_back(shell->getNumberOfFaces());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace

TEST(CleaningDriver, HolderWithoutMeshOrOrders) {
    auto mesh = nmtest::cube().mesh();
    HolderPtr noMesh = run(nullptr, {holeDetect()});
    ASSERT_TRUE(noMesh);
    EXPECT_EQ(noMesh->getStatus(), -14);
    EXPECT_EQ(noMesh->getPolyHedron(), nullptr);
    EXPECT_EQ(noMesh->getNumberOfResults(), 0);

    HolderPtr noOrders = run(mesh.get(), {});
    ASSERT_TRUE(noOrders);
    EXPECT_EQ(noOrders->getStatus(), 0);
    EXPECT_EQ(noOrders->getPolyHedron(), mesh.get());
    EXPECT_EQ(noOrders->getNumberOfResults(), 0);
    EXPECT_EQ(noOrders->getResult(0), nullptr);
}

TEST(CleaningDriver, HolderListsOneResultPerOrder) {
    auto mesh = Sphere(20, 40).cut(5, 0, 1, 3).build().mesh();
    HolderPtr holder =
        run(mesh.get(), {holeDetect(), new PolySmallShellOrder(kDetect, PolySmallShellMethod::KeepLargest, 1)});
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->getNumberOfResults(), 2);
    const std::vector<PolyInspectResultI*> results = holder->getResults();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], holder->getResult(0));
    EXPECT_EQ(results[0]->identity(), PolyInspectionItem::Hole);
    EXPECT_EQ(results[1]->identity(), PolyInspectionItem::SmallShell);
    EXPECT_EQ(holder->getResult(-1), nullptr);
    EXPECT_EQ(holder->getResult(2), nullptr);
    // Only the hole result writes through the extra argument (its open boundaries).
    int extra = -7;
    EXPECT_EQ(results[0]->getNumber(&extra), 1);
    EXPECT_EQ(extra, 0);
    extra = -7;
    EXPECT_EQ(results[1]->getNumber(&extra), 0);
    EXPECT_EQ(extra, -7);
    // Lists a kind does not record are null.
    EXPECT_EQ(results[0]->getShells(), nullptr);
    EXPECT_EQ(results[1]->getLoops(), nullptr);
    ASSERT_TRUE(results[1]->getShells());
    EXPECT_TRUE(results[1]->getShells()->empty());
}

TEST(CleaningDriver, FirstFailureOrStopEndsTheRun) {
    struct Case {
        const char* name;
        bool stopAfterFirst;
        PolyInspectOrderI* second;
        int status;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"stop seen by the second order", true, holeDetect(), 256, nullptr},
        {"second order fails", false, new PolyShortEdgeOrder(kCorrect, -1.0), -1,
         L"PolyCleaner::chkShortEdge->PolyHedronOperator::removeSmallEdge. status= -1"},
    };
    for (const Case& c : cases) {
        auto mesh = threeShells().mesh();
        const int faces = mesh->getNumberOfFaces();
        TestSink sink;
        sink.stopAfterReport = c.stopAfterFirst;
        SinkScope scope(&sink);
        Numerix::LogCapture capture(nullptr, 0);
        PolyCleaner cleaner;
        cleaner.setProgressRange(0.0, 90.0);
        // The third order would delete two shells.
        HolderPtr holder =
            run(cleaner, mesh.get(),
                {holeDetect(), c.second, new PolySmallShellOrder(kCorrect, PolySmallShellMethod::KeepLargest, 1)});
        ASSERT_TRUE(holder) << c.name;
        EXPECT_EQ(holder->getStatus(), c.status) << c.name;
        EXPECT_EQ(holder->getNumberOfResults(), 1) << c.name;
        EXPECT_EQ(mesh->getNumberOfFaces(), faces) << c.name;
        EXPECT_EQ(sink.reports, std::vector<int>{30}) << c.name;
        if (c.logged) {
            EXPECT_TRUE(capture.contains(c.logged)) << c.name;
        }
    }
}

TEST(CleaningDriver, ProgressBand) {
    struct Case {
        double start, end;
        std::vector<int> reports;
    };
    const Case cases[] = {
        {20, 60, {30, 40, 50, 60}}, {60, 20, {}}, {-1, 50, {}}, {0, 120, {}}, {0, 100, {25, 50, 75, 100}},
    };
    auto mesh = Sphere(20, 40).cut(5, 0, 1, 3).build().mesh();
    for (const Case& c : cases) {
        TestSink sink;
        SinkScope scope(&sink);
        PolyCleaner cleaner;
        cleaner.setProgressRange(c.start, c.end);
        HolderPtr holder = run(cleaner, mesh.get(), {holeDetect(), holeDetect(), holeDetect(), holeDetect()});
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->getNumberOfResults(), 4);
        EXPECT_EQ(sink.reports, c.reports) << c.start << " " << c.end;
    }
}

namespace {

// Counts the orders alive.
struct CountedOrder final : PolyHoleOrder {
    static inline int alive = 0;
    CountedOrder() { ++alive; }
    ~CountedOrder() override { --alive; }
};

// An order of no kind the driver knows.
struct StrangeOrder final : PolyOuterLoopOrder {
    PolyInspectionItem identity() const override { return static_cast<PolyInspectionItem>(42); }
};

} // namespace

TEST(CleaningDriver, OwnsItsOrders) {
    auto mesh = nmtest::cube().mesh();
    {
        std::unique_ptr<PolyCleanerI> cleaner(createCleaner());
        const Orders orders{new CountedOrder, new CountedOrder, new CountedOrder};
        cleaner->addOrders(orders);
        cleaner->addOrder(new CountedOrder);
        EXPECT_EQ(CountedOrder::alive, 4);
    }
    EXPECT_EQ(CountedOrder::alive, 0);
    {
        std::unique_ptr<PolyCleanerI> cleaner(createCleaner());
        cleaner->addOrders({new CountedOrder, new CountedOrder});
        cleaner->clearOrders();
        EXPECT_EQ(CountedOrder::alive, 0);
        // Runs twice on the same orders; an unknown kind runs nothing and adds no result.
        cleaner->setPolyHedron(mesh.get());
        cleaner->addOrders({new CountedOrder, new StrangeOrder});
        for (int i = 0; i < 2; ++i) {
            HolderPtr holder(cleaner->execute());
            ASSERT_TRUE(holder);
            EXPECT_EQ(holder->getStatus(), 0);
            EXPECT_EQ(holder->getNumberOfResults(), 1);
        }
    }
    EXPECT_EQ(CountedOrder::alive, 0);
}

TEST(CleaningDriver, SmallShells) {
    struct Case {
        const char* name;
        PolyInspectMode mode;
        PolySmallShellMethod method;
        int number;
        int status;
        int count;
        std::vector<int> listed;
        int facesLeft;
    };
    const Case cases[] = {
        {"keep largest 1", kDetect, PolySmallShellMethod::KeepLargest, 1, 0, 2, {4, 12}, 96},
        {"keep largest 1, removed", kCorrect, PolySmallShellMethod::KeepLargest, 1, 0, 2, {}, 80},
        {"keep largest 3 of 3", kCorrect, PolySmallShellMethod::KeepLargest, 3, 0, 0, {}, 96},
        {"by face count 12", kCorrect, PolySmallShellMethod::ByFaceCount, 12, 0, 2, {}, 80},
        // Every shell would go: declined, the mesh stays, the run goes on.
        {"by face count of all", kCorrect, PolySmallShellMethod::ByFaceCount, 80, 1, 3, {4, 12, 80}, 96},
        {"unknown method", kCorrect, static_cast<PolySmallShellMethod>(0), 80, 0, 0, {}, 96},
        {"negative number to keep", kCorrect, PolySmallShellMethod::KeepLargest, -1, -1, -1, {}, 96},
    };
    for (const Case& c : cases) {
        auto mesh = threeShells().mesh();
        ASSERT_EQ(mesh->getNumberOfFaces(), 96);
        HolderPtr holder = run(mesh.get(), {new PolySmallShellOrder(c.mode, c.method, c.number), holeDetect()});
        ASSERT_TRUE(holder) << c.name;
        EXPECT_EQ(holder->getStatus(), c.status) << c.name;
        EXPECT_EQ(mesh->getNumberOfFaces(), c.facesLeft) << c.name;
        if (c.status < 0) {
            EXPECT_EQ(holder->getNumberOfResults(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(holder->getNumberOfResults(), 2) << c.name;
        EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), c.count) << c.name;
        EXPECT_EQ(shellSizes(*holder->getResult(0)), c.listed) << c.name;
    }
}

TEST(CleaningDriver, CountsBelongToTheMeshTheyWereTakenOn) {
    auto closedCube = nmtest::cube().mesh();
    auto holedSphere = Sphere(20, 40).cut(5, 0, 1, 3).build().mesh();
    auto lapped = apart({nmtest::cube(), nmtest::cube()}).mesh();
    PolyCleaner cleaner;
    auto count = [](const HolderPtr& holder, int i) { return holder->getResult(i)->getNumber(nullptr); };

    // Closed cube: one shell, no loop; the hole and lapped-shell checks skip.
    HolderPtr first =
        run(cleaner, closedCube.get(),
            {new PolyTJunctionOrder(kDetect, 0.01), holeDetect(), new PolyLappedShellOrder(kDetect, 0.01)});
    ASSERT_TRUE(first);
    ASSERT_EQ(first->getStatus(), 0);
    EXPECT_EQ(count(first, 1), 0);
    EXPECT_EQ(count(first, 2), 0);
    EXPECT_EQ(cleaner.shellCount(), 1);
    EXPECT_EQ(cleaner.loopCount(), 0);

    // Another mesh: the cube's counts say nothing about it.
    HolderPtr holes = run(cleaner, holedSphere.get(), {holeDetect()});
    ASSERT_TRUE(holes);
    EXPECT_EQ(count(holes, 0), 1);
    HolderPtr overlap = run(cleaner, lapped.get(), {new PolyLappedShellOrder(kDetect, 0.01)});
    ASSERT_TRUE(overlap);
    EXPECT_EQ(count(overlap, 0), 1);

    // The same mesh, edited by the caller between two runs.
    run(cleaner, closedCube.get(), {new PolyTJunctionOrder(kDetect, 0.01)});
    ASSERT_EQ(cleaner.loopCount(), 0);
    ASSERT_EQ(closedCube->deleteFace(0, false, nullptr, true), 0);
    cleaner.clearOrders();
    cleaner.addOrder(holeDetect());
    HolderPtr opened(cleaner.execute());
    ASSERT_TRUE(opened);
    EXPECT_EQ(count(opened, 0), 1);

    // A repair in the run: what was counted before it is forgotten.
    HolderPtr repaired = run(cleaner, holedSphere.get(),
                             {new PolyTJunctionOrder(kDetect, 0.01),
                              new PolySmallShellOrder(kCorrect, PolySmallShellMethod::KeepLargest, 1)});
    ASSERT_TRUE(repaired);
    EXPECT_EQ(cleaner.shellCount(), -1);
    EXPECT_EQ(cleaner.loopCount(), -1);
}

TEST(CleaningDriver, TraceLines) {
    auto mesh = threeShells().mesh();
    // A vertex without face at a place that is not finite.
    std::int32_t bad = -1;
    ASSERT_EQ(mesh->createVertex(Point3(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0), bad, -1), 0);
    Numerix::LogCapture capture("Facetta::PolyCleaner::execute", 0);
    HolderPtr holder =
        run(mesh.get(), {holeDetect(10), new PolySmallShellOrder(kDetect, PolySmallShellMethod::KeepLargest, 2),
                         new PolyTJunctionOrder(kCorrect, 0.01)});
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->getStatus(), 0);
    const std::vector<std::wstring> prefixes{
        L"PolyCleaner::execute: iteration 0 detect Hole, f0 e0 s0, enum=10 tol=0.05 ply= ",
        L"PolyCleaner::execute: iteration 1 detect SmallShell, mtd1 num=2 ply= ",
        L"PolyCleaner::execute: iteration 2 correct TJunction, tol=0.01 ply= ",
        L"Infinite vertices (" + std::to_wstring(bad) + L")",
        L"exit PolyCleaner::execute: stat= 0, num[0]= 0",
    };
    std::vector<std::wstring> lines;
    for (const std::wstring& line : capture.texts())
        if (line.rfind(L"PolyCleaner::execute", 0) == 0 || line.rfind(L"Infinite", 0) == 0 ||
            line.rfind(L"exit PolyCleaner", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), prefixes.size());
    for (std::size_t i = 0; i < prefixes.size(); ++i)
        EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << std::string(lines[i].begin(), lines[i].end());
}

TEST(CleaningDriver, AllocationAndLengthErrorsGiveNoHolder) {
    auto mesh = Sphere(20, 40).cut(5, 0, 1, 3).build().mesh();
    struct Case {
        const char* name;
        std::function<void()> thrower;
    };
    const Case cases[] = {
        {"allocation", [] { throw std::bad_alloc(); }},
        {"length", [] { throw std::length_error("too long"); }},
    };
    for (const Case& c : cases) {
        TestSink sink;
        sink.thrower = c.thrower;
        SinkScope scope(&sink);
        Numerix::LogCapture capture(nullptr, 0);
        EXPECT_EQ(run(mesh.get(), {holeDetect()}), nullptr) << c.name;
        EXPECT_TRUE(capture.contains(L"PolyCleaner::execute. !! ")) << c.name;
    }
    // Anything else passes out unchanged.
    TestSink sink;
    sink.thrower = [] { throw std::runtime_error("cancel"); };
    SinkScope scope(&sink);
    EXPECT_THROW(run(mesh.get(), {holeDetect()}), std::runtime_error);
}
