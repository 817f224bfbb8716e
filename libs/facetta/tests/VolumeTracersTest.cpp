// The circle, pipe, cone and cylinder tracers: their edge cases on small
// hand-made inputs, and every search checked against a brute-force pass with
// predicates written here on a 100k-face sphere.

#include "BVHTestMeshes.h"
#include "TracerHits.h"

#include <facetta/BVHCircleTracerI.h>
#include <facetta/BVHConeTracerI.h>
#include <facetta/BVHCylinderTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPipeTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <utility>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;
using bvhtest::hitIds;
using bvhtest::sortedHits;
using Hit = std::pair<std::int32_t, std::int32_t>;

constexpr int kNoDepthLimit = 2147483647;

std::unique_ptr<PointCloudI> cloudOf(std::vector<Point3> points) {
    return std::unique_ptr<PointCloudI>(PointCloudFactory::createPointCloud(points, 3));
}

std::unique_ptr<BVHPointI> pointTree(PointCloudI* cloud, int leafSize) {
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(cloud));
    EXPECT_EQ(tree->create(leafSize, kNoDepthLimit, 0), 0);
    return tree;
}

// One face per case, each from its own three or four points.
struct FaceCases {
    MeshData data;
    void tri(Point3 a, Point3 b, Point3 c) {
        const int base = static_cast<int>(data.points.size());
        data.points.insert(data.points.end(), {a, b, c});
        data.faces.emplace_back(base, base + 1, base + 2);
    }
    void quad(Point3 a, Point3 b, Point3 c, Point3 d) {
        const int base = static_cast<int>(data.points.size());
        data.points.insert(data.points.end(), {a, b, c, d});
        PolygonFaceS f;
        for (int k = 0; k < 4; ++k) f.mVtxId[k] = base + k;
        data.faces.push_back(f);
    }
};

// ---- Circle tracer --------------------------------------------------------

TEST(CircleTracer, SquareSearchAndDiscJudgeInEachPlane) {
    struct Case {
        int plane;
        Point3 point;
        bool found, judged;
    };
    // Radius 1 around the origin. Plane 0 compares y and z, plane 1 x and z,
    // any other plane x and y.
    const Case cases[] = {
        {2, {0.99, -0.99, 50}, true, false},  // in the square, outside the disc
        {2, {1, 0, 0}, false, false},         // on the square's edge: strict
        {2, {0.5, 0.5, -7}, true, true},
        {7, {0.5, 0.5, 7}, true, true},
        {0, {100, 0.5, 0.5}, true, true},  // x is ignored, also by the node test
        {0, {0.5, 100, 0}, false, false},
        {1, {0.5, 100, 0.5}, true, true},
        {1, {0.5, 0, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plane " << c.plane << " point " << c.point[0] << ' ' << c.point[1] << ' '
                                        << c.point[2]);
        // The far point gets a leaf of its own, whose box lies away from the
        // centre along the ignored coordinate.
        auto cloud = cloudOf({c.point, Point3(0.1, 0.1, 0.1)});
        auto tree = pointTree(cloud.get(), 1);
        std::unique_ptr<BVHCircleTracerI> tracer(createBVHCircleTracer());
        std::vector<CircleResultS> hits;
        tracer->setResultContainer(&hits);
        tracer->setPlane(c.plane);
        tracer->setCenter(0, 0, 0);
        ASSERT_TRUE(tracer->setRadius(1.0));
        ASSERT_EQ(tree->search(tracer.get()), 0);
        std::vector<std::int32_t> ids;
        for (const auto& h : hits) {
            EXPECT_FALSE(h.flag);
            ids.push_back(h.id);
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (c.found ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{1}));
        std::vector<bool> passed;
        ASSERT_EQ(tracer->setTarget(cloud.get()), 0);
        tracer->judge({0, 1}, passed);
        EXPECT_EQ(passed, (std::vector<bool>{c.judged, true}));
    }
}

TEST(CircleTracer, RefusesANegativeRadiusAndASearchWithoutContainer) {
    auto cloud = cloudOf({Point3(0.5, 0, 0), Point3(1.5, 0, 0)});
    auto tree = pointTree(cloud.get(), 1);
    std::unique_ptr<BVHCircleTracerI> tracer(createBVHCircleTracer());
    tracer->setCenter(Point3(0, 0, 0));
    ASSERT_TRUE(tracer->setRadius(1.0));
    EXPECT_EQ(tree->search(tracer.get()), -9);
    EXPECT_FALSE(tracer->setRadius(-1.0));
    EXPECT_FALSE(tracer->setRadius(std::nan("")));
    std::vector<CircleResultS> hits;
    tracer->setResultContainer(&hits);
    ASSERT_EQ(tree->search(tracer.get()), 0);
    ASSERT_EQ(hits.size(), 1u);  // the radius is still 1
    EXPECT_EQ(hits[0].id, 0);
    EXPECT_EQ(tracer->traceAll({0, 1}), -9);
    EXPECT_EQ(hits.size(), 1u);
}

// ---- Pipe tracer ----------------------------------------------------------

std::vector<std::int32_t> pipeSearch(BVHPipeTracerI& tracer, BVHPointI& tree, int* status = nullptr) {
    std::vector<VolumeResultS> hits;
    tracer.setResultContainer(&hits);
    const int s = tree.search(&tracer);
    if (status) *status = s;
    else EXPECT_EQ(s, 0);
    return hitIds(hits, 0);
}

TEST(PipeTracer, RoundAndFlatEnds) {
    // An L along x then y, radius 1.
    const std::vector<Point3> line{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    struct Case {
        Point3 point;
        bool round, flat;
    };
    const Case cases[] = {
        {{5, 1, 0}, true, true},             // exactly the radius from the segment
        {{5, 0, -1.0001}, false, false},
        {{-0.9, 0, 0}, true, false},         // beyond the open end, 0.9 radius
        {{-1.1, 0, 0}, false, false},        // 1.1 radius, on the line's extension
        {{10.5, -0.5, 0}, true, false},      // the wedge outside the corner
        {{10, 10.9, 0}, true, false},
        {{9.5, 5, 0.5}, true, true},
    };
    std::vector<Point3> points;
    for (const Case& c : cases) points.push_back(c.point);
    auto cloud = cloudOf(points);
    auto tree = pointTree(cloud.get(), 1);
    for (bool round : {true, false}) {
        std::unique_ptr<BVHPipeTracerI> tracer(BVHFactory::createBVHPipeTracer());
        ASSERT_TRUE(tracer->setPipe(line, 1.0, round));
        std::vector<std::int32_t> expected;
        for (std::size_t k = 0; k < std::size(cases); ++k)
            if (round ? cases[k].round : cases[k].flat) expected.push_back(static_cast<std::int32_t>(k));
        EXPECT_EQ(pipeSearch(*tracer, *tree), expected) << "round ends " << round;

        std::vector<bool> passed;
        ASSERT_EQ(tracer->setTarget(cloud.get()), 0);
        tracer->judge({0, 1, 2}, passed);
        EXPECT_EQ(passed, (std::vector<bool>{true, false, round}));
    }
}

TEST(PipeTracer, PipeSettersAndDegenerateSegments) {
    // Points near each side of a square ring of side 10.
    auto cloud = cloudOf({Point3(5, -0.5, 0), Point3(10.5, 5, 0), Point3(5, 10.5, 0), Point3(-0.5, 5, 0)});
    auto tree = pointTree(cloud.get(), 1);
    const std::vector<Point3> ring{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::unique_ptr<BVHPipeTracerI> tracer(BVHFactory::createBVHPipeTracer());

    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    EXPECT_EQ(tree->search(tracer.get()), -21);  // no pipe yet
    tracer->setResultContainer(nullptr);
    ASSERT_TRUE(tracer->setPipe(ring, 1.0, true));
    EXPECT_EQ(tree->search(tracer.get()), -9);

    // Given as points the ring stays open: three segments.
    EXPECT_EQ(pipeSearch(*tracer, *tree), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_FALSE(tracer->setPipe(ring, 0.0, true));
    EXPECT_FALSE(tracer->setPipe(ring, -1.0, true));
    EXPECT_FALSE(tracer->setPipe(std::vector<Point3>{Point3(0, 0, 0)}, 1.0, true));
    EXPECT_EQ(pipeSearch(*tracer, *tree), (std::vector<std::int32_t>{0, 1, 2}));

    // A closed polyline gets its closing segment.
    const double tolerance[2] = {1e-9, 0.0};
    std::unique_ptr<PolyLineI> closed(PolyLineFactory::createPolyLine(tolerance, 3));
    for (const Point3& p : ring) ASSERT_EQ(closed->addPoint(p.data(), false), 0);
    ASSERT_TRUE(closed->close());
    ASSERT_TRUE(tracer->setPipe(*closed, 1.0, true));
    EXPECT_EQ(pipeSearch(*tracer, *tree), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_FALSE(tracer->setPipe(*closed, 0.0, true));

    // A polyline that cannot be read leaves the previous pipe whole.
    std::vector<Point3> slots{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const std::vector<std::int32_t> deleted{1};
    std::unique_ptr<PointCloudI> holed(PointCloudFactory::createPointCloud(slots, 3, &deleted));
    std::unique_ptr<PolyLineI> unreadable(
        PolyLineFactory::createPointCloudReferencePolyLine(tolerance, holed.get(), {0, 1, 2}));
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(tracer->setPipe(*unreadable, 1.0, true));
    EXPECT_EQ(pipeSearch(*tracer, *tree), (std::vector<std::int32_t>{0, 1, 2, 3}));

    // Zero-length segments add nothing; only such segments fail the search.
    ASSERT_TRUE(tracer->setPipe({Point3(0, 0, 0), Point3(10, 0, 0), Point3(10, 0, 0), Point3(10, 10, 0)}, 1.0, true));
    EXPECT_EQ(pipeSearch(*tracer, *tree), (std::vector<std::int32_t>{0, 1}));
    ASSERT_TRUE(tracer->setPipe({Point3(3, 3, 3), Point3(3, 3, 3)}, 1.0, true));
    int status = 0;
    EXPECT_TRUE(pipeSearch(*tracer, *tree, &status).empty());
    EXPECT_EQ(status, -21);
}

// ---- Cone and cylinder tracers ---------------------------------------------

template <class Tracer>
std::vector<Hit> faceSearch(Tracer& tracer, BVHFaceI& tree) {
    std::vector<VolumeResultS> hits;
    tracer.setResultContainer(&hits);
    EXPECT_EQ(tree.search(&tracer, nullptr), 0);
    return sortedHits(hits);
}

template <class Tracer>
std::vector<Hit> pointSearch(Tracer& tracer, BVHPointI& tree) {
    std::vector<VolumeResultS> hits;
    tracer.setResultContainer(&hits);
    EXPECT_EQ(tree.search(&tracer), 0);
    return sortedHits(hits);
}

TEST(ConeTracer, PointsInTheOpenConeAndItsRange) {
    struct Case {
        Point3 point;
        bool uncut, cut;  // inside with the range off, with the range [1, 5]
    };
    const Case cases[] = {
        {{1, 0, 2}, true, true},       {{2, 0, 2}, false, false},        // on the surface
        {{0, 0, -1}, false, false},    {{0, 0, 5}, true, true},
        {{0, 0, 5.0001}, true, false}, {{0.1, 0, 0.9}, true, false},
        {{0, 0, 0}, false, false},  // the apex itself
    };
    std::vector<Point3> points;
    for (const Case& c : cases) points.push_back(c.point);
    auto cloud = cloudOf(points);
    auto tree = pointTree(cloud.get(), 1);
    std::unique_ptr<BVHConeTracerI> tracer(BVHFactory::createBVHConeTracer());
    const double apex[3] = {0, 0, 0}, up[3] = {0, 0, 2};
    ASSERT_TRUE(tracer->setCone(apex, up, 90.0, false));
    for (bool range : {false, true}) {
        tracer->setRangeEnabled(range);
        ASSERT_TRUE(tracer->setRange(1.0, 5.0));
        std::vector<Hit> expected;
        for (std::size_t k = 0; k < std::size(cases); ++k)
            if (range ? cases[k].cut : cases[k].uncut) expected.emplace_back(static_cast<std::int32_t>(k), 0);
        EXPECT_EQ(pointSearch(*tracer, *tree), expected) << "range " << range;
    }
}

TEST(ConeTracer, FacesAgainstTheUncutCone) {
    FaceCases f;
    f.tri({-5, -5, 1}, {5, -5, 1}, {0, 5, 1});                 // 0: surrounds the axis, corners outside
    f.tri({-5, 0, -1}, {5, 0, -1}, {0, 0, 10});                // 1: crosses the apex plane: never reported
    f.tri({-0.1, -0.1, 10}, {0.1, -0.1, 10}, {0, 0.1, 10});    // 2: beyond the range, in the uncut cone
    f.tri({3, 3, 1}, {4, 3, 1}, {3, 4, 1});                    // 3: beside the cone
    f.tri({0.9, 0, 1}, {3, 0, 1}, {3, 1, 1});                  // 4: one corner in the disc
    f.tri({1.5, -2, 1}, {1.5, 2, 1}, {3, 0, 1});               // 5: an edge passes beside the disc
    f.tri({0.8, -2, 1}, {0.8, 2, 1}, {3, 0, 1});               // 6: an edge cuts the disc
    f.quad({3, 3, 1}, {4, 3, 1}, {4, 4, 1}, {0, 0, 1});        // 7: only its fourth corner inside
    auto mesh = f.data.build();
    const std::vector<Hit> expected{{0, 1}, {2, 1}, {4, 1}, {6, 1}};
    std::unique_ptr<BVHConeTracerI> tracer(BVHFactory::createBVHConeTracer());
    const double apex[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    ASSERT_TRUE(tracer->setCone(apex, up, 3.141592653589793 / 2, true));
    ASSERT_TRUE(tracer->setRange(1e-14, 5.0));
    for (int leafSize : {1, 8}) {
        std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
        ASSERT_EQ(tree->create(leafSize, kNoDepthLimit, 0), 0);
        EXPECT_EQ(faceSearch(*tracer, *tree), expected) << "leaf size " << leafSize;
    }
    std::vector<bool> passed;
    BVHCompositableFaceTracerI* faces = tracer.get();
    ASSERT_EQ(faces->setTarget(mesh.get(), mesh->getPointCloudI()), 0);
    faces->judge({0, 1, 2, 3, 4, 5, 6, 7}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST(ConeTracer, SettersRefuseWithoutChangingTheCone) {
    auto cloud = cloudOf({Point3(0, 0, 3), Point3(2, 0, 3), Point3(0, 0, -3)});
    auto tree = pointTree(cloud.get(), 1);
    std::unique_ptr<BVHConeTracerI> tracer(BVHFactory::createBVHConeTracer());
    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    EXPECT_EQ(tree->search(tracer.get()), -9);  // never given an axis
    tracer->setResultContainer(nullptr);

    const double apex[3] = {0, 0, 0}, up[3] = {0, 0, 1}, down[3] = {0, 0, -1}, none[3] = {0, 0, 0};
    ASSERT_TRUE(tracer->setCone(apex, up, 30.0, false));
    tracer->setRangeEnabled(false);
    EXPECT_EQ(tree->search(tracer.get()), -9);  // no container
    EXPECT_EQ(pointSearch(*tracer, *tree), (std::vector<Hit>{{0, 0}}));

    EXPECT_FALSE(tracer->setCone(apex, none, 120.0, false));
    EXPECT_FALSE(tracer->setCone(apex, down, -1.0, false));
    EXPECT_FALSE(tracer->setCone(apex, down, std::nan(""), true));
    EXPECT_FALSE(tracer->setCone(apex, down, 200.0, false));  // would act as a 160 degree cone
    EXPECT_EQ(pointSearch(*tracer, *tree), (std::vector<Hit>{{0, 0}}));  // still 30 degrees, upwards
    ASSERT_TRUE(tracer->setCone(apex, down, 0.0, false));
    EXPECT_TRUE(pointSearch(*tracer, *tree).empty());  // a closed cone holds nothing

    tracer->setRangeEnabled(true);
    ASSERT_TRUE(tracer->setCone(apex, down, 30.0, false));
    EXPECT_TRUE(pointSearch(*tracer, *tree).empty());  // the default range holds nothing
    for (const auto& range : {std::array<double, 2>{-1, 5}, {3, 3}, {4, 3}})
        EXPECT_FALSE(tracer->setRange(range[0], range[1]));
    ASSERT_TRUE(tracer->setRange(0, 3));
    EXPECT_EQ(pointSearch(*tracer, *tree), (std::vector<Hit>{{2, 0}}));
}

TEST(CylinderTracer, PointsFacesAndTheRange) {
    auto cloud = cloudOf({Point3(0.999, 0, 100), Point3(1, 0, 0), Point3(0, 0.5, -2), Point3(0, 0, 3),
                          Point3(0, 0, 3.001), Point3(0, 0, -3.5)});
    auto tree = pointTree(cloud.get(), 1);
    std::unique_ptr<BVHCylinderTracerI> tracer(BVHFactory::createBVHCylinderTracer());
    const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 5}, none[3] = {0, 0, 0};
    ASSERT_TRUE(tracer->setCylinder(origin, up, 1.0));
    EXPECT_EQ(pointSearch(*tracer, *tree), (std::vector<Hit>{{0, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));

    EXPECT_FALSE(tracer->setCylinder(origin, up, 0.0));
    EXPECT_FALSE(tracer->setCylinder(Point3(9, 9, 9), Point3(0, 0, 0), 3.0));
    EXPECT_FALSE(tracer->setCylinder(origin, none, 3.0));
    EXPECT_FALSE(tracer->setRange(3, 3));
    ASSERT_TRUE(tracer->setRange(-2, 3));
    tracer->setRangeEnabled(true);
    EXPECT_EQ(pointSearch(*tracer, *tree), (std::vector<Hit>{{2, 0}, {3, 0}}));

    // Nodes are culled along the axis, on both sides of the range.
    Numerix::BVHTracerIT<double, 3>& nodes = *tracer;
    EXPECT_EQ(nodes.checkBox(Box(Point3(-1, -1, -5), Point3(1, 1, -3.5))), 0);
    EXPECT_EQ(nodes.checkBox(Box(Point3(-1, -1, 3.5), Point3(1, 1, 5))), 0);
    EXPECT_EQ(nodes.checkBox(Box(Point3(-1, -1, -2.5), Point3(1, 1, -1))), 1);
    EXPECT_EQ(nodes.checkBox(Box(Point3(1.1, -1, -1), Point3(2, 1, 1))), 0);
    EXPECT_EQ(nodes.checkBox(Box(Point3(0.6, 0.6, -1), Point3(2, 2, 1))), 1);  // a corner reaches in

    // Faces meet the uncut cylinder, whether or not the range is on and
    // however the tree groups them.
    FaceCases f;
    f.tri({-5, -5, 1000}, {5, -5, 1000}, {0, 5, 1000});  // 0: far along the axis, across it
    f.tri({2, 2, 0}, {3, 2, 0}, {2, 3, 0});              // 1: beside the cylinder
    f.tri({0.5, 0, 0}, {0.6, 0, 0}, {0.5, 0.1, 0});       // 2: inside, within the range
    f.tri({0.5, 0, 1}, {0.5, 0, 50}, {3, 0, 30});         // 3: along the axis, partly inside
    auto mesh = f.data.build();
    const std::vector<Hit> expected{{0, 1}, {2, 1}, {3, 1}};
    for (bool range : {false, true}) {
        tracer->setRangeEnabled(range);
        for (int leafSize : {1, 4}) {
            std::unique_ptr<BVHFaceI> faces(BVHFactory::createBVHFace(mesh.get()));
            ASSERT_EQ(faces->create(leafSize, kNoDepthLimit, 0), 0);
            EXPECT_EQ(faceSearch(*tracer, *faces), expected) << "range " << range << " leaf size " << leafSize;
        }
    }
}

// ---- Against brute force on a 100k-face sphere -----------------------------

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) { return (1.0 / std::sqrt(dot(a, a))) * a; }
V3 v3(const Point3& p) { return {p[0], p[1], p[2]}; }

// Some unit vector across the axis and the one completing the frame.
std::pair<V3, V3> across(V3 axis) {
    const V3 helper = std::abs(axis.x) < 0.6 ? V3{1, 0, 0} : V3{0, 1, 0};
    const V3 u = unit(cross(axis, helper));
    return {u, cross(axis, u)};
}

// Whether the 2D triangle comes closer to the origin than r.
bool triangleNearOrigin(const std::array<std::array<double, 2>, 3>& t, double r) {
    auto side = [&](int i) {
        const auto& a = t[i];
        const auto& b = t[(i + 1) % 3];
        return (b[0] - a[0]) * (-a[1]) - (b[1] - a[1]) * (-a[0]);
    };
    const double s0 = side(0), s1 = side(1), s2 = side(2);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;  // holds the origin
    for (int i = 0; i < 3; ++i) {
        const auto& a = t[i];
        const auto& b = t[(i + 1) % 3];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double s = std::clamp(-(a[0] * dx + a[1] * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double px = a[0] + s * dx, py = a[1] + s * dy;
        if (px * px + py * py < r * r) return true;
    }
    return false;
}

class VolumeTracersOnSphere : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const MeshData data = bvhtest::bumpySphere(225, 224, 7);
        s_mesh = data.build().release();
        s_faces = BVHFactory::createBVHFace(s_mesh);
        ASSERT_EQ(s_faces->create(8, kNoDepthLimit, 1), 0);
        s_points = BVHFactory::createBVHPoint(s_mesh->getPointCloudI());
        ASSERT_EQ(s_points->create(8, kNoDepthLimit, 1), 0);
        s_coordinates = new std::vector<V3>();
        for (const Point3& p : s_mesh->getPointCloudI()->getPointArray()) s_coordinates->push_back(v3(p));
        s_corners = new std::vector<std::array<V3, 3>>();
        std::vector<std::int32_t> faceIds;
        s_mesh->getAllIdOfFace(faceIds);
        ASSERT_EQ(faceIds.size(), data.faces.size());
        for (std::int32_t id : faceIds) {
            ASSERT_EQ(id, static_cast<std::int32_t>(s_corners->size()));
            std::vector<std::int32_t> vids;
            ASSERT_EQ(s_mesh->getVerticesOfFace(id, vids, true), 0);
            s_corners->push_back({(*s_coordinates)[vids[0]], (*s_coordinates)[vids[1]], (*s_coordinates)[vids[2]]});
        }
    }
    static void TearDownTestSuite() {
        delete s_faces;
        delete s_points;
        delete s_mesh;
        delete s_coordinates;
        delete s_corners;
    }

    static std::vector<Hit> brutePoints(const std::function<bool(V3)>& inside) {
        std::vector<Hit> out;
        for (std::size_t k = 0; k < s_coordinates->size(); ++k)
            if (inside((*s_coordinates)[k])) out.emplace_back(static_cast<std::int32_t>(k), 0);
        return out;
    }
    static std::vector<Hit> bruteFaces(const std::function<bool(const std::array<V3, 3>&)>& meets) {
        std::vector<Hit> out;
        for (std::size_t k = 0; k < s_corners->size(); ++k)
            if (meets((*s_corners)[k])) out.emplace_back(static_cast<std::int32_t>(k), 1);
        return out;
    }

    static inline PolyHedronI* s_mesh = nullptr;
    static inline BVHFaceI* s_faces = nullptr;
    static inline BVHPointI* s_points = nullptr;
    static inline std::vector<V3>* s_coordinates = nullptr;
    static inline std::vector<std::array<V3, 3>>* s_corners = nullptr;
    std::mt19937 m_rng{20261217};
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_rng); }
    V3 randomDirection() {
        for (;;) {
            const V3 d{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            if (dot(d, d) > 0.01 && dot(d, d) <= 1) return d;
        }
    }
};

TEST_F(VolumeTracersOnSphere, CircleMatchesBruteForce) {
    std::unique_ptr<BVHCircleTracerI> tracer(createBVHCircleTracer());
    std::size_t total = 0;
    for (int q = 0; q < 24; ++q) {
        const int plane = q % 3;
        const V3 c{uniform(-1.1, 1.1), uniform(-1.1, 1.1), uniform(-1.1, 1.1)};
        const double r = uniform(0.02, 0.3);
        tracer->setPlane(plane);
        tracer->setCenter(c.x, c.y, c.z);
        ASSERT_TRUE(tracer->setRadius(r));
        std::vector<CircleResultS> hits;
        tracer->setResultContainer(&hits);
        ASSERT_EQ(s_points->search(tracer.get()), 0);
        std::vector<Hit> got;
        for (const auto& h : hits) got.emplace_back(h.id, 0);
        std::sort(got.begin(), got.end());
        auto planar = [&](V3 p) {
            const V3 d = p - c;
            return plane == 0 ? std::array<double, 2>{d.y, d.z}
                   : plane == 1 ? std::array<double, 2>{d.x, d.z}
                                : std::array<double, 2>{d.x, d.y};
        };
        const std::vector<Hit> expected = brutePoints([&](V3 p) {
            const auto d = planar(p);
            return std::abs(d[0]) < r && std::abs(d[1]) < r;
        });
        ASSERT_EQ(got, expected) << "query " << q;
        total += got.size();

        // The disc of judge over the found points.
        std::vector<std::int32_t> ids;
        for (const Hit& h : got) ids.push_back(h.first);
        std::vector<bool> passed;
        tracer->judge(ids, passed);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const auto d = planar((*s_coordinates)[static_cast<std::size_t>(ids[k])]);
            ASSERT_EQ(passed[k], d[0] * d[0] + d[1] * d[1] < r * r);
        }
    }
    EXPECT_GT(total, 1000u);
}

TEST_F(VolumeTracersOnSphere, PipeMatchesBruteForce) {
    std::unique_ptr<BVHPipeTracerI> tracer(BVHFactory::createBVHPipeTracer());
    std::size_t total = 0;
    for (int q = 0; q < 16; ++q) {
        std::vector<Point3> line;
        std::vector<V3> walk;
        V3 p{uniform(-1.2, 1.2), uniform(-1.2, 1.2), uniform(-1.2, 1.2)};
        for (int k = 0; k < 5; ++k) {
            walk.push_back(p);
            line.emplace_back(p.x, p.y, p.z);
            p = p + 0.4 * randomDirection();
        }
        const double r = uniform(0.01, 0.15);
        const bool round = q % 2 == 0;
        ASSERT_TRUE(tracer->setPipe(line, r, round));
        std::vector<Hit> got = pointSearch(*tracer, *s_points);
        const std::vector<Hit> expected = brutePoints([&](V3 x) {
            for (std::size_t k = 0; k + 1 < walk.size(); ++k) {
                const V3 a = walk[k], d = walk[k + 1] - a;
                const double s = dot(x - a, d) / dot(d, d);
                if (!round && (s < 0 || s > 1)) continue;
                const V3 near = a + std::clamp(s, 0.0, 1.0) * d;
                if (dot(x - near, x - near) <= r * r) return true;
            }
            return false;
        });
        ASSERT_EQ(got, expected) << "query " << q;
        total += got.size();
    }
    EXPECT_GT(total, 500u);
}

TEST_F(VolumeTracersOnSphere, ConeMatchesBruteForce) {
    std::unique_ptr<BVHConeTracerI> tracer(BVHFactory::createBVHConeTracer());
    std::size_t faceTotal = 0, pointTotal = 0;
    for (int q = 0; q < 10; ++q) {
        const V3 apex{uniform(-1.5, 1.5), uniform(-1.5, 1.5), uniform(-1.5, 1.5)};
        const V3 axis = unit(randomDirection());
        const double angle = uniform(5, 45);
        const bool range = q % 2 == 1;
        const double nearDistance = uniform(0, 0.5), farDistance = nearDistance + uniform(0.2, 2);
        const double a[3] = {apex.x, apex.y, apex.z}, d[3] = {3 * axis.x, 3 * axis.y, 3 * axis.z};
        ASSERT_TRUE(tracer->setCone(a, d, angle, false));
        ASSERT_TRUE(tracer->setRange(nearDistance, farDistance));
        tracer->setRangeEnabled(range);
        const double t = std::tan(angle * 3.141592653589793 / 360);
        const auto [u, w] = across(axis);

        const std::vector<Hit> points = pointSearch(*tracer, *s_points);
        ASSERT_EQ(points, brutePoints([&](V3 p) {
                      const V3 v = p - apex;
                      const double z = dot(v, axis);
                      if (z <= 0 || (range && (z < nearDistance || z > farDistance))) return false;
                      const V3 off = v - z * axis;
                      return dot(off, off) < t * t * z * z;
                  })) << "query " << q;
        const std::vector<Hit> faces = faceSearch(*tracer, *s_faces);
        ASSERT_EQ(faces, bruteFaces([&](const std::array<V3, 3>& c) {
                      std::array<std::array<double, 2>, 3> projected;
                      for (int k = 0; k < 3; ++k) {
                          const V3 v = c[k] - apex;
                          const double z = dot(v, axis);
                          if (z <= 0) return false;
                          projected[k] = {dot(v, u) / z, dot(v, w) / z};
                      }
                      return triangleNearOrigin(projected, t);
                  })) << "query " << q;
        pointTotal += points.size();
        faceTotal += faces.size();
    }
    EXPECT_GT(pointTotal, 1000u);
    EXPECT_GT(faceTotal, 1000u);
}

TEST_F(VolumeTracersOnSphere, CylinderMatchesBruteForce) {
    std::unique_ptr<BVHCylinderTracerI> tracer(BVHFactory::createBVHCylinderTracer());
    std::size_t faceTotal = 0, pointTotal = 0;
    for (int q = 0; q < 10; ++q) {
        const V3 base{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        const V3 axis = unit(randomDirection());
        const double r = uniform(0.02, 0.4);
        const bool range = q % 2 == 1;
        const double low = uniform(-1.5, 0.5), high = low + uniform(0.1, 1.5);
        ASSERT_TRUE(tracer->setCylinder(Point3(base.x, base.y, base.z), Point3(axis.x, axis.y, axis.z), r));
        ASSERT_TRUE(tracer->setRange(low, high));
        tracer->setRangeEnabled(range);
        const auto [u, w] = across(axis);

        const std::vector<Hit> points = pointSearch(*tracer, *s_points);
        ASSERT_EQ(points, brutePoints([&](V3 p) {
                      const V3 v = p - base;
                      const double z = dot(v, axis);
                      if (range && (z < low || z > high)) return false;
                      const V3 off = v - z * axis;
                      return dot(off, off) < r * r;
                  })) << "query " << q;
        const std::vector<Hit> faces = faceSearch(*tracer, *s_faces);
        ASSERT_EQ(faces, bruteFaces([&](const std::array<V3, 3>& c) {
                      std::array<std::array<double, 2>, 3> projected;
                      for (int k = 0; k < 3; ++k) projected[k] = {dot(c[k] - base, u), dot(c[k] - base, w)};
                      return triangleNearOrigin(projected, r);
                  })) << "query " << q;
        pointTotal += points.size();
        faceTotal += faces.size();
    }
    EXPECT_GT(pointTotal, 1000u);
    EXPECT_GT(faceTotal, 1000u);
}

} // namespace
