// Hole loop collection: which boundary loops are holes, slits, outer borders
// or too large, in which order, for shells on and off and both keys.
#include "StopAfterSink.h"
#include "NonManifoldFixtures.h"

#include <facetta/PolyCleanerLoops.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using nmtest::Ids;
using nmtest::Point3;
using nmtest::Soup;

// A plate of n x n unit squares (two triangles each), vertex (x, y) at y * (n + 1) + x.
Soup plate(int n) {
    Soup s;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) s.points.emplace_back(x, y, 0.0);
    auto at = [n](int x, int y) { return static_cast<std::int32_t>(y * (n + 1) + x); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            s.faces.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
            s.faces.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    return s;
}

// The 4 x 4 plate cut along y = 2 from x = 1 to x = 3: the squares below the
// cut use a copy (25) of the middle vertex (12), so the cut is a loop
// 11, 12, 13, 25 without area.
Soup slitPlate() {
    Soup s = plate(4);
    s.points.push_back(s.points[12]);
    for (std::size_t k : {2u * (1 * 4 + 1), 2u * (1 * 4 + 1) + 1, 2u * (1 * 4 + 2), 2u * (1 * 4 + 2) + 1})
        std::replace(s.faces[k].begin(), s.faces[k].end(), 12, 25);
    return s;
}

// Side wall between a unit square at z = 0 (ids 0-3: area 1, length 4) and
// a 4 x 0.1 rectangle at z = 1 (ids 4-7: area 0.4, length 8.2).
Soup tube() {
    Soup s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1.5, 0.45, 1}, {2.5, 0.45, 1}, {2.5, 0.55, 1}, {-1.5, 0.55, 1}};
    for (std::int32_t i = 0; i < 4; ++i) {
        const std::int32_t j = (i + 1) % 4;
        s.faces.push_back({i, j, j + 4});
        s.faces.push_back({i, j + 4, i + 4});
    }
    return s;
}

// Vertex sets of loops, in list order.
using LoopSets = std::vector<Ids>;
const Ids kBorder3{0, 1, 2, 3, 5, 6, 7, 8};  // plate(2)
const Ids kSquare{0, 1, 2, 3};
const Ids kRectangle{4, 5, 6, 7};
const Ids kSlit{11, 12, 13, 25};
Ids border4() {
    Ids ids;
    for (std::int32_t v = 0; v < 25; ++v)
        if (v % 5 == 0 || v % 5 == 4 || v < 5 || v >= 20) ids.push_back(v);
    return ids;
}

struct LoopCase {
    const char* name;
    std::function<Soup()> shape;
    bool shell;
    bool byLength;
    std::optional<int> edgeLimit;
    bool withLargeList;
    bool stop;
    int status;
    LoopSets holes, slits, outmosts, large;
};

TEST(LoopsToFill, SortsBoundaryLoopsByShellKeyAndLimit) {
    const LoopCase cases[] = {
        {"closed cube", [] { return nmtest::cube(); }, true, false, {}, false, false, 0, {}, {}, {}, {}},
        {"disc, shell off", [] { return plate(2); }, false, false, {}, false, false, 0, {kBorder3}, {}, {}, {}},
        {"disc, shell on", [] { return plate(2); }, true, false, {}, false, false, 0, {}, {}, {kBorder3}, {}},
        {"tube by area", tube, true, false, {}, false, false, 0, {kRectangle}, {}, {kSquare}, {}},
        {"tube by length", tube, true, true, {}, false, false, 0, {kSquare}, {}, {kRectangle}, {}},
        {"tube, shell off, by area", tube, false, false, {}, false, false, 0, {kSquare, kRectangle}, {}, {}, {}},
        {"tube, shell off, by length", tube, false, true, {}, false, false, 0, {kRectangle, kSquare}, {}, {}, {}},
        {"slit is never the border", slitPlate, true, false, {}, false, false, 0, {}, {kSlit}, {border4()}, {}},
        {"limit 3 drops long loops", slitPlate, false, false, 3, false, false, 0, {}, {}, {}, {}},
        {"limit 3 fills the large list, slits first", slitPlate, false, false, 3, true, false, 0, {}, {}, {},
         {kSlit, border4()}},
        {"limit 3 leaves the border to the shell", slitPlate, true, false, 3, true, false, 0, {}, {}, {border4()},
         {kSlit}},
        {"limit 8 keeps loops of 8", [] { return plate(2); }, false, false, 8, true, false, 0, {kBorder3}, {}, {}, {}},
        {"stop request", tube, true, false, {}, true, true, 256, {}, {}, {}, {}},
        {"empty mesh", [] { return Soup{}; }, false, false, {}, false, false, -1, {}, {}, {}, {}},
    };
    FacettaTestSinks::StopAtOnce stopper;
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const nmtest::MeshPtr mesh = c.shape().mesh();
        ASSERT_TRUE(mesh);
        std::vector<Facetta::PolyLoopI*> holes{nullptr}, slits, outmosts, large;
        std::optional<int> limit = c.edgeLimit;
        int open = -1;
        if (c.stop) Facetta::setPolyProgressManager(&stopper);
        const int status = Facetta::getLoopsToFill(*mesh, c.shell, holes, slits, &outmosts, limit ? &*limit : nullptr,
                                                   c.withLargeList ? &large : nullptr, &open, c.byLength);
        Facetta::setPolyProgressManager(nullptr);
        EXPECT_EQ(status, c.status);
        if (status == 0) {
            EXPECT_EQ(open, 0);
        }

        auto sets = [&](const std::vector<Facetta::PolyLoopI*>& loops) {
            LoopSets out;
            for (Facetta::PolyLoopI* loop : loops) {
                EXPECT_EQ(loop->getPolyHedronI(), mesh.get()) << "a copy on the same mesh";
                Ids ids;
                loop->getVertexIds(ids);
                std::sort(ids.begin(), ids.end());
                out.push_back(ids);
            }
            return out;
        };
        EXPECT_EQ(sets(holes), c.holes);
        EXPECT_EQ(sets(slits), c.slits);
        EXPECT_EQ(sets(outmosts), c.outmosts);
        EXPECT_EQ(sets(large), c.large);
        for (auto* list : {&holes, &slits, &outmosts, &large})
            for (Facetta::PolyLoopI* loop : *list) delete loop;
    }
}

} // namespace
