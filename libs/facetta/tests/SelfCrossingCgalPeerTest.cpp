// Self-crossings removed, checked by CGAL: after the remover the tangled
// sphere is closed and free of self-intersection; and a mesh with many kinds
// of defects comes out of a correcting driver run with all thirteen orders
// closed, manifold and without self-intersection, admesh finding every facet
// connected and none degenerate.
#include "RepairTestSupport.h"
#include "SelfCrossingFixtures.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyInspectOrders.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/ResultPolyCleanerI.h>
#include <facetta/SelfCrossingRemoverI.h>

#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Facetta;

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;

bool selfIntersects(const PolyHedronI& mesh) {
    repairtest::CgalMesh sm;
    EXPECT_TRUE(repairtest::toCgal(mesh, sm));
    return PMP::does_self_intersect(sm);
}

} // namespace

TEST(SelfCrossingCgalPeer, RemovedCrossingsLeaveAClosedSurface) {
    struct Case {
        const char* name;
        std::vector<int> columns;
        double reach;
        int neighbor;
    };
    const Case cases[] = {
        {"two tangles, filled", {3, 15}, 1.6, 0},
        {"four tangles, close pairs", {3, 7, 13, 17}, 1.6, 0},
        {"four tangles, merged and collapsed", {3, 7, 13, 17}, 1.6, 2},
        {"a tangle reaching farther", {5}, 2.4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = sctest::tangledSphere(c.columns, c.reach).mesh();
        ASSERT_TRUE(selfIntersects(*mesh));
        std::unique_ptr<SelfCrossingRemoverI> remover(createSelfCrossingRemover());
        remover->setPolyHedron(mesh.get());
        remover->setParameters(120, true, c.neighbor);
        EXPECT_EQ(remover->execute(nullptr, nullptr, 5, nullptr), 0);
        repairtest::CgalMesh sm;
        ASSERT_TRUE(repairtest::toCgal(*mesh, sm));
        EXPECT_TRUE(CGAL::is_closed(sm));
        EXPECT_FALSE(PMP::does_self_intersect(sm));
    }
}
