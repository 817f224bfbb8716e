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
#include <facetta/PolyShellI.h>
#include <facetta/ResultPolyCleanerI.h>
#include <facetta/SelfCrossingRemoverI.h>

#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <set>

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

namespace {

using cleanertest::Ids;
using cleanertest::Point3;
using cleanertest::Soup;

// A sphere with two holes, a slit, a copy of a patch lying just over the
// surface, a folded flap (an equator vertex slid past its neighbour), a
// sliver cap, and two small tetrahedra apart.
Soup defectiveSphere() {
    cleanertest::Sphere sphere(16, 32);
    sphere.cut(3, 2, 1, 2).cut(11, 20, 2, 2);
    Soup s = sphere.build();
    // Slit along the meridian at column 10 from ring 6 to ring 8: the faces
    // east of it use a copy of the middle vertex.
    const std::int32_t middle = sphere.at(7, 10);
    const auto copy = static_cast<std::int32_t>(s.points.size());
    s.points.push_back(s.points[static_cast<std::size_t>(middle)]);
    const std::set<std::int32_t> east = {sphere.at(6, 11), sphere.at(7, 11), sphere.at(8, 11)};
    for (Ids& f : s.faces) {
        const bool touches = std::find(f.begin(), f.end(), middle) != f.end();
        const bool eastern = std::any_of(f.begin(), f.end(), [&](std::int32_t v) { return east.count(v) != 0; });
        if (touches && eastern) std::replace(f.begin(), f.end(), middle, copy);
    }
    // A copy of the faces between rings 12 and 14, columns 26 to 29, turned
    // by a third of a column about the axis: it lies on the sphere, over
    // the faces it was copied from.
    const double turn = 2.0 * std::numbers::pi / 32 / 3;
    std::map<std::int32_t, std::int32_t> lifted;
    std::vector<Ids> patch;
    for (int k = 12; k < 14; ++k)
        for (int j = 26; j < 30; ++j) {
            const std::int32_t a = sphere.at(k, j), b = sphere.at(k + 1, j), c = sphere.at(k + 1, j + 1),
                               d = sphere.at(k, j + 1);
            patch.push_back({a, b, c});
            patch.push_back({a, c, d});
        }
    for (Ids& f : patch) {
        for (std::int32_t& v : f) {
            auto [it, added] = lifted.emplace(v, static_cast<std::int32_t>(s.points.size()));
            if (added) {
                const Point3& p = s.points[static_cast<std::size_t>(v)];
                s.points.emplace_back(p[0] * std::cos(turn) - p[1] * std::sin(turn),
                                      p[0] * std::sin(turn) + p[1] * std::cos(turn), p[2]);
            }
            v = it->second;
        }
        s.faces.push_back(f);
    }
    // The folded flap: equator vertex of column 16 slid 1.6 columns on; and
    // a crossing that is no fold: the one of column 28 slid 2.5 columns on.
    for (const auto& [column, reach] : {std::pair{16, 1.6}, std::pair{28, 2.5}}) {
        const double phi = 2.0 * std::numbers::pi * (column + reach) / 32;
        s.points[static_cast<std::size_t>(sphere.at(8, column))] = Point3(std::cos(phi), std::sin(phi), 0.0);
    }
    // A sliver: the face of quad (9, 4) split at a point just off its long
    // edge.
    {
        const std::int32_t a = sphere.at(9, 4), b = sphere.at(10, 4), c = sphere.at(10, 5);
        for (std::size_t k = 0; k < s.faces.size(); ++k) {
            Ids& f = s.faces[k];
            if (f != Ids{a, b, c}) continue;
            const Point3 p = (s.points[static_cast<std::size_t>(a)] + s.points[static_cast<std::size_t>(c)]) * 0.5;
            const Point3 q = p + (s.points[static_cast<std::size_t>(b)] - p) * 0.01;
            const auto v = static_cast<std::int32_t>(s.points.size());
            s.points.push_back(q);
            f = {a, b, v};
            s.faces.push_back({b, c, v});
            s.faces.push_back({c, a, v});
            break;
        }
    }
    // Two small tetrahedra apart.
    for (double x : {3.0, 4.0}) {
        const auto base = static_cast<std::int32_t>(s.points.size());
        s.points.emplace_back(x, 0.0, 0.0);
        s.points.emplace_back(x + 0.2, 0.0, 0.0);
        s.points.emplace_back(x, 0.2, 0.0);
        s.points.emplace_back(x, 0.0, 0.2);
        for (const Ids& f : std::vector<Ids>{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}})
            s.faces.push_back({base + f[0], base + f[1], base + f[2]});
    }
    return s;
}

} // namespace

TEST(SelfCrossingCgalPeer, AllOrdersRepairAMeshOfManyDefects) {
    auto mesh = defectiveSphere().mesh();
    ASSERT_TRUE(selfIntersects(*mesh));
    ASSERT_FALSE(mesh->getOutLoops().empty());
    constexpr PolyInspectMode kCorrect = PolyInspectMode::Correct;
    std::unique_ptr<PolyCleanerI> cleaner(createCleaner());
    cleaner->setPolyHedron(mesh.get());
    cleaner->addOrders({
        new PolySmallShellOrder(kCorrect, PolySmallShellMethod::ByFaceCount, 4),
        new PolyLappedShellOrder(kCorrect, 0.01),
        new PolyNonManifoldOrder(kCorrect, 1e-6, PolyNonManifoldAdjustMode::NmAdjustNone),
        new PolyTJunctionOrder(kCorrect, 1e-6),
        new PolyHoleOrder(kCorrect, false, -1, 0.05, false, false),
        new PolyFoldedFaceOrder(kCorrect, 120.0),
        new PolyShortEdgeOrder(kCorrect, 0.005),
        new PolySmallFaceOrder(kCorrect, 0.005),
        new PolySkewedFaceOrder(kCorrect, 0.05),
        new PolySelfIntersectionOrder(kCorrect, 120, true),
        new PolyNrmOrientationOrder(kCorrect),
        new PolySharpFoldOrder(kCorrect, 2, 150.0, true),
        new PolyOuterLoopOrder(),
    });
    std::unique_ptr<ResultPolyCleanerI> holder(cleaner->execute());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->getStatus(), 0);
    EXPECT_EQ(holder->getNumberOfResults(), 13);
    // Each defect was found by the order meant for it.
    auto found = [&](int i) { return holder->getResult(i) ? holder->getResult(i)->getNumber(nullptr) : -1; };
    EXPECT_EQ(found(0), 2);  // the tetrahedra
    EXPECT_EQ(found(1), 1);  // the patch copy
    EXPECT_GE(found(3), 1);  // the slit
    EXPECT_EQ(found(4), 2);  // the holes
    EXPECT_GT(found(5), 0);  // the flap
    EXPECT_GT(found(7), 0);  // the sliver
    EXPECT_GT(found(9), 0);  // the crossing
    std::vector<PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    EXPECT_EQ(shells.size(), 1u);
    for (PolyShellI* shell : shells) delete shell;

    repairtest::CgalMesh sm;
    ASSERT_TRUE(repairtest::toCgal(*mesh, sm));
    EXPECT_TRUE(CGAL::is_closed(sm));
    EXPECT_FALSE(PMP::does_self_intersect(sm));
    // Manifold: every edge has two faces, every vertex one fan.
    for (const auto& [edge, use] : nmtest::edgeUse(*mesh)) EXPECT_EQ(use, 2);
    std::vector<repairtest::CgalMesh::Halfedge_index> pinched;
    PMP::non_manifold_vertices(sm, std::back_inserter(pinched));
    EXPECT_TRUE(pinched.empty());
    const repairtest::AdmeshReport report = repairtest::admeshReport(*mesh);
    EXPECT_EQ(report.degenerate, 0);
    EXPECT_EQ(report.fullyConnected, report.facets);
    EXPECT_EQ(report.facets, mesh->getNumberOfFaces());
}

