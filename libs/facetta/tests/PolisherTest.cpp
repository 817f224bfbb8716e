// Region polishing in plane and polish mode and the automatic polishing region.

#include "FailingMeshes.h"
#include "MeasureTestSupport.h"
#include "SmoothTestMeshes.h"
#include "SurfaceTestMeshes.h"
#include "polish/PolyHedronPolisher.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronPolisherI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

using Facetta::PolyHedronPolisher;
using Facetta::PolyHedronPolisherI;

namespace {

using Point2 = PolyHedronPolisher::Point2;
using Point3 = Numerix::PointT<double, 3>;

// The smooth surface the bumpy region is polished towards.
double smoothHeight(double x, double y) { return 0.1 * x + 0.05 * y + 0.2 * std::exp(-(x * x + y * y)); }

// Grid of 40 x 40 cells over [-2, 2]^2 on the smooth surface; the vertices
// strictly inside |x|, |y| < 1 get seeded bumps.
std::unique_ptr<Facetta::PolyHedronI> bumpyGrid(double amplitude, unsigned seed) {
    bvhtest::MeshData data = surftest::grid(40, -2.0, -2.0, 0.1, 0.1, smoothHeight);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> bump(-amplitude, amplitude);
    for (Point3& p : data.points)
        if (std::abs(p[0]) < 1.0 - 1e-9 && std::abs(p[1]) < 1.0 - 1e-9) p[2] += bump(rng);
    return data.build();
}

// Faces whose centroid lies inside |x|, |y| < 1.
std::vector<std::int32_t> centralFaces(const Facetta::PolyHedronI& mesh) {
    std::vector<std::int32_t> all, inside;
    mesh.getAllIdOfFace(all);
    for (std::int32_t f : all) {
        Point3 c;
        mesh.getGravityPointOfFace(f, c);
        if (std::abs(c[0]) < 1.0 && std::abs(c[1]) < 1.0) inside.push_back(f);
    }
    return inside;
}

double rmsToSmooth(const std::vector<Point3>& points, double half) {
    double sum = 0.0;
    int count = 0;
    for (const Point3& p : points)
        if (std::abs(p[0]) < half && std::abs(p[1]) < half) {
            const double e = p[2] - smoothHeight(p[0], p[1]);
            sum += e * e;
            ++count;
        }
    return std::sqrt(sum / count);
}

} // namespace

TEST(Polisher, SettersAndRefusedRuns) {
    std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
    ASSERT_TRUE(polisher);
    EXPECT_EQ(-1, polisher->execute(nullptr, nullptr));

    struct Case {
        const char* name;
        bool accepted;
        bool expected;
    } cases[] = {
        {"empty region", polisher->setTargetPolygon(Facetta::SubPolyS{}), false},
        {"negative tolerance", polisher->setFittingTolerance(-1.0), false},
        {"grid number 2", polisher->setGridNumber(2), false},
        {"grid number 3", polisher->setGridNumber(3), true},
        {"RBF parameter 0", polisher->setRBFParameter(0.0), false},
        {"negative weight", polisher->setWeightE3(-1.0), false},
        {"weight 0", polisher->setWeightE3(0.0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.accepted) << c.name;
    // The empty region left the polisher without a target.
    EXPECT_EQ(-1, polisher->execute(nullptr, nullptr));

    auto mesh = bumpyGrid(0.02, 3);
    const std::vector<Point3> before = smoothtest::positions(*mesh);
    // Whole mesh without a face list or fitting vertices: nothing to fit.
    ASSERT_TRUE(polisher->setTargetPolygon(mesh.get()));
    EXPECT_EQ(-9, polisher->execute(nullptr, nullptr));

    // A stop request at the first check ends the run before anything moves.
    std::unique_ptr<PolyHedronPolisherI> stopped(PolyHedronPolisherI::createPolyHedronPolisher());
    ASSERT_TRUE(stopped->setTargetPolygon(Facetta::SubPolyS{nullptr, centralFaces(*mesh), mesh.get()}));
    stopped->setInsideOnly(false);
    measuretest::StopAfter stop(0);
    EXPECT_EQ(256, stopped->execute(&stop, nullptr));

    EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
}

TEST(Polisher, PolishModeSmoothsTheBumpyRegion) {
    struct Case {
        const char* name;
        bool subMesh;
        int strength;
    } cases[] = {
        {"selected faces", true, 1},
        {"whole mesh", false, 0},
        // Out of range: the manifold surface refuses it and keeps strength 0.
        {"selected faces, strength 5", true, 5},
        {"selected faces, strength -1", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = bumpyGrid(0.03, 5);
        const std::vector<Point3> before = smoothtest::positions(*mesh);
        std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
        if (c.subMesh) {
            ASSERT_TRUE(polisher->setTargetPolygon(Facetta::SubPolyS{nullptr, centralFaces(*mesh), mesh.get()}));
        } else {
            ASSERT_TRUE(polisher->setTargetPolygon(mesh.get()));
        }
        ASSERT_TRUE(polisher->setPolishMode());
        polisher->setStrength(c.strength);
        measuretest::StopAfter never(1000);
        ASSERT_EQ(0, polisher->execute(&never, nullptr));
        EXPECT_EQ(4, never.reports());

        const std::vector<Point3> after = smoothtest::positions(*mesh);
        // Within 0.5 of the centre the fade towards the selection's border
        // (five mean edges) no longer holds the vertices back.
        const double rmsBefore = rmsToSmooth(before, 0.5), rmsAfter = rmsToSmooth(after, 0.5);
        EXPECT_LT(rmsAfter, 0.6 * rmsBefore) << rmsBefore << " -> " << rmsAfter;
        if (!c.subMesh) continue;
        int moved = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool changed = !smoothtest::identical({before[i]}, {after[i]});
            moved += changed ? 1 : 0;
            // Outside the selection and on its border nothing moves.
            const bool inner = std::abs(before[i][0]) < 1.0 - 1e-9 && std::abs(before[i][1]) < 1.0 - 1e-9;
            if (!inner) {
                EXPECT_FALSE(changed) << "vertex " << i;
            }
        }
        EXPECT_GT(moved, 300);
    }
}

TEST(Polisher, PolishModeRefusesWhatItCannotDo) {
    const bvhtest::MeshData data = surftest::grid(8, 0.0, 0.0, 0.25, 0.25);
    // No point tree can be built over this cloud: the covering fails, and so
    // does the run, with nothing moved.
    {
        auto mesh = FacettaFailingMesh::meshOverFailingCloud(data.points, data.faces);
        const std::vector<Point3> before = smoothtest::positions(*mesh);
        std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
        ASSERT_TRUE(polisher->setTargetPolygon(mesh.get()));
        ASSERT_TRUE(polisher->setPolishMode());
        measuretest::StopAfter never(1000);
        EXPECT_EQ(-9, polisher->execute(&never, nullptr));
        EXPECT_EQ(1, never.reports());  // bound, never covered
        EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
    }
    // The selection's border cannot be found: that status comes back.
    {
        auto mesh = std::make_unique<FacettaFailingMesh::FaceReadFails>(data.points, data.faces, 3, -7);
        std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
        ASSERT_TRUE(polisher->setTargetPolygon(Facetta::SubPolyS{nullptr, {0, 1, 2, 3, 4, 5}, mesh.get()}));
        ASSERT_TRUE(polisher->setPolishMode());
        EXPECT_EQ(-7, polisher->execute(nullptr, nullptr));
    }
    // A stop request after the covering keeps the mesh as it was.
    {
        auto mesh = bumpyGrid(0.03, 6);
        const std::vector<Point3> before = smoothtest::positions(*mesh);
        std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
        ASSERT_TRUE(polisher->setTargetPolygon(Facetta::SubPolyS{nullptr, centralFaces(*mesh), mesh.get()}));
        ASSERT_TRUE(polisher->setPolishMode());
        measuretest::StopAfter stop(2);
        EXPECT_EQ(256, polisher->execute(&stop, nullptr));
        EXPECT_EQ(2, stop.reports());
        EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
    }
}

TEST(Polisher, InsideOnlyWithoutBoundaryMovesNothing) {
    auto mesh = bumpyGrid(0.02, 4);
    const std::vector<Point3> before = smoothtest::positions(*mesh);
    std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
    ASSERT_TRUE(polisher->setTargetPolygon(Facetta::SubPolyS{nullptr, centralFaces(*mesh), mesh.get()}));
    measuretest::StopAfter never(1000);
    EXPECT_EQ(0, polisher->execute(&never, nullptr));
    EXPECT_EQ(4, never.reports());
    EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
}

TEST(Polisher, BumpyRegionGetsSmootherAndTheRestStays) {
    struct Case {
        const char* name;
        bool insideOnly;
        bool blending;
    } cases[] = {
        {"whole region", false, false},
        {"inside the loop", true, false},
        {"inside the loop, blended", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = bumpyGrid(0.03, 5);
        const std::vector<Point3> before = smoothtest::positions(*mesh);
        std::unique_ptr<PolyHedronPolisherI> polisher(PolyHedronPolisherI::createPolyHedronPolisher());
        ASSERT_TRUE(polisher->setTargetPolygon(Facetta::SubPolyS{nullptr, centralFaces(*mesh), mesh.get()}));
        // The callers' settings.
        polisher->setFittingTolerance(0.1);
        polisher->setGridNumber(20);
        polisher->setRBFParameter(0.03);
        polisher->setWeightE3(100000.0);
        polisher->setStrength(2);
        polisher->setInsideOnly(c.insideOnly);
        polisher->setBoundaryBlending(c.blending);
        // The region's border, slightly inside so that its own vertices are
        // plainly outside.
        const double e = 0.95;
        std::vector<Point3> loop;
        for (auto [x, y] : {std::pair{-e, -e}, std::pair{e, -e}, std::pair{e, e}, std::pair{-e, e}})
            loop.emplace_back(x, y, smoothHeight(x, y));
        ASSERT_TRUE(polisher->setBoundary(loop, Point3(0, 0, 1)));
        ASSERT_EQ(0, polisher->execute(nullptr, nullptr));

        const std::vector<Point3> after = smoothtest::positions(*mesh);
        const double rmsBefore = rmsToSmooth(before, 0.6), rmsAfter = rmsToSmooth(after, 0.6);
        EXPECT_LT(rmsAfter, 0.5 * rmsBefore) << rmsBefore << " -> " << rmsAfter;
        int moved = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool changed = !smoothtest::identical({before[i]}, {after[i]});
            moved += changed ? 1 : 0;
            const bool inRegion = std::abs(before[i][0]) <= 1.0 + 1e-9 && std::abs(before[i][1]) <= 1.0 + 1e-9;
            if (!inRegion) {
                EXPECT_FALSE(changed) << "vertex " << i;
            }
            // The region's own border lies outside the loop.
            if (c.insideOnly && (std::abs(before[i][0]) > e || std::abs(before[i][1]) > e)) {
                EXPECT_FALSE(changed) << "vertex " << i;
            }
        }
        EXPECT_GT(moved, 300);
    }
}

TEST(Polisher, PolygonInsideAndDistance) {
    const std::vector<Point2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        double u, v;
        bool inside;
        double distance;
    } cases[] = {
        {1, 1, true, 1},     {0.5, 1, true, 0.5},  {3, 1, false, 1},   {-1, 1, false, 1},
        {1, 0, true, 0},     {1, 2, false, 0},     {3, 3, false, std::sqrt(2.0)},
        {1, -0.5, false, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, PolyHedronPolisher::isInside(square, c.u, c.v)) << c.u << "," << c.v;
        EXPECT_NEAR(c.distance, PolyHedronPolisher::distanceToPolygon(square, c.u, c.v), 1e-15) << c.u << "," << c.v;
    }
    // A vertex of the polygon at the query height is counted once.
    const std::vector<Point2> diamond{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_TRUE(PolyHedronPolisher::isInside(diamond, 0.5, 0.0));
    EXPECT_FALSE(PolyHedronPolisher::isInside(diamond, -2.0, 0.0));
    EXPECT_FALSE(PolyHedronPolisher::isInside({}, 0.0, 0.0));
    EXPECT_EQ(1e10, PolyHedronPolisher::distanceToPolygon({}, 0.0, 0.0));
}

TEST(PolisherAutoRegion, FlatRegionAroundTheSeed) {
    // A 10 x 10 cell plane at z = 0 over x in [0, 2], folded up into a wall at
    // x = 2 (8 more columns along z).
    bvhtest::MeshData data;
    const int columns = 18, rows = 10;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const double s = 0.2 * i, y = 0.2 * j;
            data.points.emplace_back(s <= 2.0 + 1e-9 ? s : 2.0, y, s <= 2.0 + 1e-9 ? 0.0 : s - 2.0);
        }
    std::set<long> flat;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int a = j * (columns + 1) + i, b = a + 1, c = a + columns + 2, d = a + columns + 1;
            if (i < 10) {
                flat.insert(static_cast<long>(data.faces.size()));
                flat.insert(static_cast<long>(data.faces.size()) + 1);
            }
            data.faces.emplace_back(a, b, c);
            data.faces.emplace_back(a, c, d);
        }
    auto mesh = data.build();
    ASSERT_TRUE(mesh);

    // The smoothed tensors differ from the seed's for about three vertex
    // rings next to the fold; growth stops there and the widening covers
    // part of that band. No face of the wall joins.
    for (long seed : {0L, 42L, (5L * columns + 4) * 2}) {
        std::vector<long> faces{-7};
        ASSERT_TRUE(PolyHedronPolisherI::autoRegion(mesh.get(), seed, faces));
        const std::set<long> found(faces.begin(), faces.end());
        EXPECT_EQ(faces.size(), found.size()) << "each face once";
        EXPECT_TRUE(found.count(seed));
        for (long f : found) EXPECT_TRUE(flat.count(f)) << "face " << f << " seed " << seed;
        for (long f : flat) {
            if ((f / 2) % columns <= 6) {
                EXPECT_TRUE(found.count(f)) << "face " << f << " seed " << seed;
            }
        }
    }

    // A plane alone is one region.
    auto plane = surftest::grid(12, 0.0, 0.0, 0.1, 0.1).build();
    std::vector<long> faces;
    ASSERT_TRUE(PolyHedronPolisherI::autoRegion(plane.get(), 77, faces));
    EXPECT_EQ(static_cast<std::size_t>(plane->getNumberOfFaces()), faces.size());

    EXPECT_FALSE(PolyHedronPolisherI::autoRegion(nullptr, 0, faces));
    EXPECT_TRUE(faces.empty());
    EXPECT_FALSE(PolyHedronPolisherI::autoRegion(plane.get(), 100000, faces));
}
