// Distance measurement: nearest points and ray hits of single queries and of
// batches (serial and on forced worker threads) against CGAL's AABB tree, the
// range rules, and the batch's handling of bad input and stop requests.

#include "MeasureCgalPeer.h"
#include "MeasureTestSupport.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/IntersectResultS.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyMeasureDistanceI.h>
#include <facetta/PolyMeasurementFactory.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Facetta;
using measuretest::CgalMesh;
using measuretest::K;
using measuretest::MeshData;
using measuretest::Point3;
using measuretest::randomPoints;
using measuretest::StopAfter;
using measuretest::WorkerOverride;

struct Target : measuretest::MeshWithTree {
    std::unique_ptr<PolyMeasureDistanceI> tool;

    explicit Target(MeshData d) : MeshWithTree(std::move(d), 10) {
        tool.reset(PolyMeasurementFactory::createMeasureDistance());
        tool->setBVHFace(tree.get());
    }
    Point3 normalOf(std::int32_t face) const {
        Point3 n;
        EXPECT_GE(mesh->getNormalOfFace(face, n), 0);
        return n;
    }
};

// A small closed mesh: the unit cube of twelve triangles.
MeshData cube() {
    MeshData m;
    for (int i = 0; i < 8; ++i) m.points.emplace_back(i & 1, (i >> 1) & 1, (i >> 2) & 1);
    const int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : q) {
        m.faces.emplace_back(f[0], f[1], f[2]);
        m.faces.emplace_back(f[0], f[2], f[3]);
    }
    return m;
}

struct PeerCase {
    const char* name;
    MeshData (*make)();
    int workers;  // forced batch worker count; 1 is the serial pass
};

MeshData sphereMesh() { return bvhtest::bumpySphere(30, 40, 7u); }
MeshData quadMesh() { return bvhtest::noisyQuadField(30, 8u); }

class DistanceAgainstCgal : public ::testing::TestWithParam<PeerCase> {};

TEST_P(DistanceAgainstCgal, NearestPointsOfABatch) {
    const PeerCase c = GetParam();
    WorkerOverride force(c.workers);
    Target t(c.make());
    const CgalMesh peer(t.data);
    const double tol = 1e-12 * std::max(1.0, measuretest::diagonalOf(t.data));
    const std::vector<Point3> queries = randomPoints(t.data, 400, 3u);

    std::vector<Point3> points, normals;
    std::vector<bool> found;
    std::vector<std::int32_t> faces;
    ASSERT_EQ(t.tool->execute(queries, points, found, &faces, &normals, nullptr), 0);
    ASSERT_EQ(points.size(), queries.size());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        ASSERT_TRUE(found[i]) << i;
        const K::Point_3 closest = peer.tree.closest_point(measuretest::kpoint(queries[i]));
        const double d = std::sqrt(CGAL::squared_distance(measuretest::kpoint(queries[i]), closest));
        EXPECT_NEAR((points[i] - queries[i]).length(), d, tol) << c.name << " " << i;
        EXPECT_NEAR(points[i][0], closest.x(), tol);
        EXPECT_NEAR(points[i][1], closest.y(), tol);
        EXPECT_NEAR(points[i][2], closest.z(), tol);
        // The named face is one at that distance and its normal is the mesh's.
        EXPECT_NEAR(peer.distanceToFace(queries[i], faces[i]), d, tol);
        EXPECT_EQ(normals[i], t.normalOf(faces[i]));

        Point3 single, n;
        std::int32_t face = -1;
        ASSERT_EQ(t.tool->measureNearestPoint(queries[i], single, &face, &n), 0);
        EXPECT_EQ(single, points[i]);
        EXPECT_EQ(face, faces[i]);
        EXPECT_EQ(n, normals[i]);
    }
}

TEST_P(DistanceAgainstCgal, RayHitsOfABatch) {
    const PeerCase c = GetParam();
    WorkerOverride force(c.workers);
    Target t(c.make());
    const CgalMesh peer(t.data);
    const double diagonal = measuretest::diagonalOf(t.data);
    const double tol = 1e-12 * std::max(1.0, diagonal);
    std::vector<Point3> queries = randomPoints(t.data, 400, 4u);
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(queries, 3));
    queries = cloud->getPointArray();
    std::vector<std::int32_t> ids(queries.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int32_t>(i);
    // Not of unit length: ray parameters count in its length.
    const double direction[3] = {0.3, -0.5, 0.8};
    const Point3 dir(direction);

    struct RangeCase {
        bool on;
        double lower, upper;
    };
    for (const RangeCase r : {RangeCase{false, 0, 0}, RangeCase{true, 0.0, 0.4 * diagonal}}) {
        t.tool->setRangeEnabled(r.on ? 1 : 0);
        ASSERT_TRUE(t.tool->setRange(r.lower, r.upper));
        std::vector<Point3> points, normals;
        std::vector<bool> found;
        std::vector<std::int32_t> faces;
        ASSERT_EQ(t.tool->executeIntersection(ids, *cloud, direction, points, found, &faces, &normals, nullptr), 0);
        int hits = 0;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            const auto expected = r.on ? peer.closestHit(queries[i], dir, r.lower, r.upper)
                                       : peer.closestHit(queries[i], dir, -1e300, 1e300);
            ASSERT_EQ(bool(found[i]), expected.has_value()) << c.name << " ray " << i << " range " << r.on;
            if (!expected) continue;
            ++hits;
            EXPECT_NEAR(points[i][0], expected->point[0], tol) << c.name << " ray " << i;
            EXPECT_NEAR(points[i][1], expected->point[1], tol);
            EXPECT_NEAR(points[i][2], expected->point[2], tol);
            EXPECT_EQ(normals[i], t.normalOf(faces[i]));

            Point3 single, n;
            std::int32_t face = -1;
            ASSERT_EQ(t.tool->measureIntersectionPoint(queries[i], dir, single, &face, &n), 0);
            EXPECT_EQ(single, points[i]);
            EXPECT_EQ(face, faces[i]);
            EXPECT_EQ(n, normals[i]);
        }
        EXPECT_GT(hits, 40) << "the rays should mostly meet the mesh";
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, DistanceAgainstCgal,
                         ::testing::Values(PeerCase{"sphere", sphereMesh, 1}, PeerCase{"sphere", sphereMesh, 3},
                                           PeerCase{"quads", quadMesh, 1}, PeerCase{"quads", quadMesh, 3}),
                         [](const auto& info) {
                             return std::string(info.param.name) + "_workers" + std::to_string(info.param.workers);
                         });

// The tool keeps only the nearest hit while tracing and stops looking beyond
// it: its answers must equal a scan of every hit the plain tracer reports
// (smallest |t|, the first of equal ones), on rays that cross many faces,
// graze edges and pass through shared corners.
TEST(MeasureDistanceRays, NearestHitEqualsAScanOfEveryHit) {
    for (const auto make : {sphereMesh, quadMesh}) {
        Target t(make());
        const double diagonal = measuretest::diagonalOf(t.data);
        std::unique_ptr<BVHIntersectTracerI> plain(BVHFactory::createBVHIntersectTracer());
        std::vector<IntersectResultS> hits;
        plain->setResultContainer(&hits);
        plain->setNormalRequired(true);
        std::vector<Point3> origins = randomPoints(t.data, 150, 9u);
        // Rays from corners cross faces at their shared corners and edges.
        for (std::size_t k = 0; k < t.data.points.size(); k += 17) origins.push_back(t.data.points[k]);
        std::mt19937 rng(12u);
        std::normal_distribution<double> gauss(0.0, 1.0);
        std::vector<Point3> directions{Point3(0.0, 0.0, -1.0), Point3(1.0, 0.0, 0.0), Point3(0.0, 2.0, 0.0)};
        for (int k = 0; k < 5; ++k) directions.emplace_back(gauss(rng), gauss(rng), gauss(rng));
        struct RangeCase {
            bool on;
            double lower, upper;
        };
        const RangeCase ranges[] = {{false, 0.0, 0.0}, {true, 0.0, 2.0 * diagonal}, {true, 0.1 * diagonal, 0.3 * diagonal},
                                    {true, 0.0, 0.0}};
        int compared = 0;
        for (const RangeCase r : ranges) {
            t.tool->setRangeEnabled(r.on ? 1 : 0);
            ASSERT_TRUE(t.tool->setRange(r.lower, r.upper));
            plain->setRangeEnabled(r.on);
            // The plain tracer refuses equal bounds: a wider range, filtered below.
            if (r.on) {
                ASSERT_TRUE(plain->setRange(r.lower, r.upper > r.lower ? r.upper : r.lower + 1.0));
            }
            for (const Point3& o : origins)
                for (const Point3& d : directions) {
                    hits.clear();
                    ASSERT_TRUE(plain->setLine(o, d, true));
                    ASSERT_GE(t.tree->search(plain.get(), nullptr), 0);
                    const IntersectResultS* best = nullptr;
                    double bestT = 1.7976931348623157e308;
                    for (const IntersectResultS& h : hits) {
                        if (r.on && !(r.lower <= h.parameter && h.parameter <= r.upper)) continue;
                        if (std::abs(h.parameter) < bestT) {
                            bestT = std::abs(h.parameter);
                            best = &h;
                        }
                    }
                    Point3 point, normal;
                    std::int32_t face = -1;
                    const int status = t.tool->measureIntersectionPoint(o, d, point, &face, &normal);
                    ASSERT_EQ(status == 0, best != nullptr);
                    if (!best) continue;
                    ++compared;
                    EXPECT_EQ(point, Point3(best->point));
                    EXPECT_EQ(face, best->faceId);
                    EXPECT_EQ(normal, Point3(best->normal));
                }
        }
        EXPECT_GT(compared, 1000);
    }
}

TEST(MeasureDistanceRange, NearestPointWithinTheLargerBound) {
    Target t(cube());
    const Point3 far(0.5, 0.5, 4.0);  // 3 above the top face
    Point3 p;
    std::int32_t face = -1;
    ASSERT_EQ(t.tool->measureNearestPoint(far, p, &face, nullptr), 0);  // range off: found however far
    EXPECT_EQ(p, Point3(0.5, 0.5, 1.0));

    t.tool->setRangeEnabled(1);
    ASSERT_TRUE(t.tool->setRange(0.0, 2.0));
    Point3 untouched(7, 7, 7);
    EXPECT_EQ(t.tool->measureNearestPoint(far, untouched, &face, nullptr), -19);
    EXPECT_EQ(untouched, Point3(7, 7, 7));
    // The lower bound does not keep near faces out; the larger bound reaches.
    ASSERT_TRUE(t.tool->setRange(2.5, 3.5));
    ASSERT_EQ(t.tool->measureNearestPoint(Point3(0.5, 0.5, 1.2), p, nullptr, nullptr), 0);
    EXPECT_EQ(p, Point3(0.5, 0.5, 1.0));
    ASSERT_EQ(t.tool->measureNearestPoint(far, p, nullptr, nullptr), 0);
}

TEST(MeasureDistanceRange, RayHitsBehindAndInFront) {
    Target t(cube());
    // From above the cube, pointing up: the only hits lie behind the origin.
    const Point3 origin(0.3, 0.4, 1.5), up(0, 0, 2);  // parameters in units of 2
    Point3 p, n;
    std::int32_t face = -1;
    ASSERT_EQ(t.tool->measureIntersectionPoint(origin, up, p, &face, &n), 0);
    EXPECT_NEAR(p[2], 1.0, 1e-15);  // top face, |t| = 0.25 beats the bottom's 0.75
    EXPECT_EQ(n, Point3(0, 0, 1));

    t.tool->setRangeEnabled(1);
    ASSERT_TRUE(t.tool->setRange(0.0, 10.0));
    EXPECT_EQ(t.tool->measureIntersectionPoint(origin, up, p, &face, &n), -19);
    // Pointing down: the top at t = 0.25, the bottom at t = 0.75.
    ASSERT_EQ(t.tool->measureIntersectionPoint(origin, -up, p, &face, nullptr), 0);
    EXPECT_NEAR(p[2], 1.0, 1e-15);
    ASSERT_TRUE(t.tool->setRange(0.5, 10.0));
    ASSERT_EQ(t.tool->measureIntersectionPoint(origin, -up, p, &face, nullptr), 0);
    EXPECT_NEAR(p[2], 0.0, 1e-15);
    // A range of one parameter accepts exactly that parameter, nothing else.
    ASSERT_TRUE(t.tool->setRange(0.75, 0.75));
    ASSERT_EQ(t.tool->measureIntersectionPoint(origin, -up, p, &face, nullptr), 0);
    EXPECT_NEAR(p[2], 0.0, 1e-15);
    ASSERT_TRUE(t.tool->setRange(0.5, 0.5));
    EXPECT_EQ(t.tool->measureIntersectionPoint(origin, -up, p, &face, nullptr), -19);
}

TEST(MeasureDistanceRange, SettersRefuseBadBounds) {
    Target t(cube());
    t.tool->setRangeEnabled(1);
    ASSERT_TRUE(t.tool->setRange(0.0, 0.5));
    struct Bad {
        double lower, upper;
    };
    for (const Bad b : {Bad{2, 1}, Bad{-1, 5}}) EXPECT_FALSE(t.tool->setRange(b.lower, b.upper));
    EXPECT_FALSE(t.tool->setRange(Numerix::RangeT<double>(-1, 5)));
    // The range kept is still [0, 0.5]: a face 0.8 away is out of reach.
    Point3 p;
    EXPECT_EQ(t.tool->measureNearestPoint(Point3(0.5, 0.5, 1.8), p, nullptr, nullptr), -19);
    // The range form stores an upper bound below the lower one.
    EXPECT_TRUE(t.tool->setRange(Numerix::RangeT<double>(0.1, 0.05)));
    EXPECT_EQ(t.tool->measureNearestPoint(Point3(0.5, 0.5, 1.08), p, nullptr, nullptr), 0);  // within 0.1
}

TEST(MeasureDistanceFaces, TieAndTinyFaceNormal) {
    // Two triangles sharing the diagonal of the unit square, and far away a
    // triangle too small for a unit normal.
    MeshData m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}, {5 + 1e-9, 5, 0}, {5, 5 + 1e-9, 0}};
    m.faces.emplace_back(0, 1, 2);
    m.faces.emplace_back(0, 2, 3);
    m.faces.emplace_back(4, 5, 6);
    Target t(m);
    Point3 p, n;
    std::int32_t face = -1;
    // A ray down through the shared edge meets both faces at the same |t|.
    ASSERT_EQ(t.tool->measureIntersectionPoint(Point3(0.5, 0.5, 1), Point3(0, 0, -1), p, &face, &n), 0);
    EXPECT_TRUE(face == 0 || face == 1);
    EXPECT_EQ(p, Point3(0.5, 0.5, 0));

    ASSERT_EQ(t.tool->measureNearestPoint(Point3(5 + 1e-10, 5 + 1e-10, 1), p, &face, &n), 0);
    EXPECT_EQ(face, 2);
    Point3 cross;
    EXPECT_EQ(t.mesh->getNormalOfFace(2, cross), 1);  // not normalisable
    EXPECT_EQ(n, cross);
    EXPECT_GT(n[2], 0.0);
    EXPECT_LT(n.length(), 1e-15);
}

TEST(MeasureDistanceBatch, SerialAndParallelGiveTheSameOutputs) {
    Target t(bvhtest::bumpySphere(20, 24, 5u));
    const std::vector<Point3> all = randomPoints(t.data, 101, 9u);
    const std::vector<Point3> first(all.begin(), all.begin() + 100);
    std::vector<Point3> origins = all;
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(origins, 3));
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < 101; ++i) ids.push_back(i);
    const double direction[3] = {0.2, 0.1, -1.0};

    struct Outputs {
        std::vector<Point3> points, normals, rayPoints;
        std::vector<bool> found, rayFound;
        std::vector<std::int32_t> faces, rayFaces;
    };
    auto run = [&](const std::vector<Point3>& queries, std::size_t n) {
        Outputs o;
        EXPECT_EQ(t.tool->execute(queries, o.points, o.found, &o.faces, &o.normals, nullptr), 0);
        const std::vector<std::int32_t> someIds(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(t.tool->executeIntersection(someIds, *cloud, direction, o.rayPoints, o.rayFound, &o.rayFaces,
                                              nullptr, nullptr),
                  0);
        return o;
    };
    WorkerOverride force(3);  // 101 items run on three workers, 100 serially
    const Outputs serial = run(first, 100);
    const Outputs parallel = run(all, 101);
    Outputs oneWorker;
    {
        WorkerOverride single(1);
        oneWorker = run(all, 101);
    }
    for (std::size_t i = 0; i < 101; ++i) {
        EXPECT_EQ(parallel.points[i], oneWorker.points[i]);
        EXPECT_EQ(parallel.faces[i], oneWorker.faces[i]);
        EXPECT_EQ(parallel.normals[i], oneWorker.normals[i]);
        EXPECT_EQ(parallel.found[i], oneWorker.found[i]);
        EXPECT_EQ(parallel.rayFound[i], oneWorker.rayFound[i]);
        if (parallel.rayFound[i]) {
            EXPECT_EQ(parallel.rayPoints[i], oneWorker.rayPoints[i]);
            EXPECT_EQ(parallel.rayFaces[i], oneWorker.rayFaces[i]);
        }
        if (i == 100) continue;
        EXPECT_EQ(parallel.points[i], serial.points[i]);
        EXPECT_EQ(parallel.faces[i], serial.faces[i]);
        EXPECT_EQ(parallel.rayFound[i], serial.rayFound[i]);
        if (parallel.rayFound[i]) {
            EXPECT_EQ(parallel.rayPoints[i], serial.rayPoints[i]);
        }
    }
}

TEST(MeasureDistanceBatch, BadInputLeavesOutputsAndOtherPoints) {
    Target t(cube());
    std::vector<Point3> points{{9, 9, 9}}, normals{{8, 8, 8}};
    std::vector<bool> found{true, true};
    std::vector<std::int32_t> faces{5};
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(*t.mesh->getPointCloudI(), false));

    // Empty lists.
    EXPECT_EQ(t.tool->execute(std::vector<Point3>{}, points, found, &faces, &normals, nullptr), -1);
    EXPECT_EQ(t.tool->execute(std::vector<std::int32_t>{}, *cloud, points, found, &faces, &normals, nullptr), -1);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(points.size(), 1u);

    // No tree yet: nothing measured, nothing touched.
    std::unique_ptr<PolyMeasureDistanceI> bare(PolyMeasurementFactory::createMeasureDistance());
    Point3 p(4, 4, 4);
    EXPECT_EQ(bare->measureNearestPoint(Point3(0, 0, 2), p, nullptr, nullptr), -1);
    EXPECT_EQ(bare->measureIntersectionPoint(Point3(0, 0, 2), Point3(0, 0, 1), p, nullptr, nullptr), -1);
    EXPECT_EQ(p, Point3(4, 4, 4));
    EXPECT_EQ(bare->execute(std::vector<Point3>{{0, 0, 2}}, points, found, &faces, &normals, nullptr), -1);
    EXPECT_EQ(found.size(), 2u);

    // Ids out of range or deleted are not found; the rest are, and entries
    // already there keep their values where nothing was found.
    ASSERT_EQ(cloud->deletePoint(3, true), 0);
    const std::vector<std::int32_t> ids{0, 3, 1000, -1, 7};
    ASSERT_EQ(t.tool->execute(ids, *cloud, points, found, &faces, &normals, nullptr), 0);
    const std::vector<bool> expected{true, false, false, false, true};
    EXPECT_EQ(found, expected);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0], Point3(0, 0, 0));
    EXPECT_EQ(points[4], Point3(1, 1, 1));
    EXPECT_EQ(normals[1], Point3(0, 0, 0));  // new entries start at zero
}

TEST(MeasureDistanceBatch, StopRequestEndsTheBatch) {
    Target t(cube());
    const std::vector<Point3> queries = randomPoints(t.data, 303, 12u);
    struct StopCase {
        int workers;
        std::size_t measuredPerRange;  // points before the first stop query: range / 10 + 1
    };
    for (const StopCase c : {StopCase{1, 31}, StopCase{3, 11}}) {
        WorkerOverride force(c.workers);
        StopAfter sink(0);
        std::vector<Point3> points;
        std::vector<bool> found;
        ASSERT_EQ(t.tool->execute(queries, points, found, nullptr, nullptr, &sink), 256) << c.workers;
        const std::size_t range = queries.size() / static_cast<std::size_t>(c.workers);
        for (std::size_t i = 0; i < queries.size(); ++i)
            EXPECT_EQ(found[i], i % range < c.measuredPerRange) << c.workers << " " << i;
    }
    // A sink that never stops sees reports and a full run.
    StopAfter never(1 << 30);
    std::vector<Point3> points;
    std::vector<bool> found;
    ASSERT_EQ(t.tool->execute(queries, points, found, nullptr, nullptr, &never), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), true), 303);
    EXPECT_GT(never.reports(), 0);
}

} // namespace
