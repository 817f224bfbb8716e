// Thickness measurement: plates and a ramp against their analytic
// thickness, the ray method against CGAL ray casts, the range and angle
// rules, serial and forced parallel batches, and bad input and stop requests.

#include "MeasureCgalPeer.h"
#include "MeasureTestSupport.h"
#include "ThicknessSolids.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyMeasureThicknessI.h>
#include <facetta/PolyMeasurementFactory.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Facetta;
using measuretest::CgalMesh;
using measuretest::MeshData;
using measuretest::Point3;
using measuretest::StopAfter;
using measuretest::WorkerOverride;

enum Method { Ray = 0, Cone = 1, Sphere = 2 };

struct Solid {
    MeshData data;
    std::unique_ptr<PolyHedronI> mesh;
    std::unique_ptr<PolyMeasureThicknessI> tool;

    explicit Solid(MeshData d, int method = Ray) : data(std::move(d)), mesh(data.build()) {
        tool.reset(PolyMeasurementFactory::createMeasureThickness());
        tool->setTarget(mesh.get(), nullptr);  // the tool builds its own tree
        tool->setMethod(method);
    }
    std::int32_t faces() const { return static_cast<std::int32_t>(data.faces.size()); }
    Point3 centre(std::int32_t f) const {
        Point3 c;
        EXPECT_EQ(mesh->getGravityPointOfFace(f, c), 0);
        return c;
    }
    Point3 normal(std::int32_t f) const {
        Point3 n;
        EXPECT_GE(mesh->getNormalOfFace(f, n), 0);
        return n;
    }
    // Faces whose outward normal is n and whose centre lies in the box's
    // interior part [lo, hi] in x and y.
    std::vector<std::int32_t> facing(const Point3& n, double lo, double hi) const {
        std::vector<std::int32_t> out;
        for (std::int32_t f = 0; f < faces(); ++f) {
            const Point3 c = centre(f);
            if ((normal(f) - n).length() < 1e-12 && c[0] > lo && c[0] < hi && c[1] > lo && c[1] < hi)
                out.push_back(f);
        }
        return out;
    }
    std::vector<std::int32_t> all() const {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(faces()));
        for (std::int32_t f = 0; f < faces(); ++f) ids[static_cast<std::size_t>(f)] = f;
        return ids;
    }
};

struct PlateCase {
    const char* name;
    int method;
    double extra;  // the cone's apex lies 1e-6 outside the face
};

class PlateThickness : public ::testing::TestWithParam<PlateCase> {};

TEST_P(PlateThickness, EveryInteriorTopFaceSeesTheBottom) {
    const PlateCase c = GetParam();
    const double d = 0.7;
    Solid s(thicknesstest::plate(4, 4, d, 0.5), c.method);
    const std::vector<std::int32_t> top = s.facing(Point3(0, 0, 1), 1.0, 3.0);
    ASSERT_GT(top.size(), 10u);

    std::vector<double> thickness;
    std::vector<bool> found;
    std::vector<Point3> hitPoints;
    std::vector<std::int32_t> hitFaces;
    ASSERT_EQ(s.tool->execute(top, thickness, found, &hitPoints, &hitFaces, nullptr), 0);
    for (std::size_t i = 0; i < top.size(); ++i) {
        ASSERT_TRUE(found[i]) << c.name << " " << top[i];
        EXPECT_NEAR(thickness[i], d + c.extra, 1e-12) << c.name << " " << top[i];
        // Never the face itself nor a side wall: a bottom face, on the bottom.
        EXPECT_EQ(s.normal(hitFaces[i]), Point3(0, 0, -1)) << c.name;
        EXPECT_NEAR(hitPoints[i][2], 0.0, 1e-12);

        double single = 0.0;
        Point3 point;
        std::int32_t face = -1;
        ASSERT_EQ(s.tool->measure(s.centre(top[i]), top[i], &single, &point, &face), 0);
        EXPECT_EQ(single, thickness[i]);
        EXPECT_EQ(point, hitPoints[i]);
        EXPECT_EQ(face, hitFaces[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, PlateThickness,
                         ::testing::Values(PlateCase{"ray", Ray, 0.0}, PlateCase{"cone", Cone, 1e-6},
                                           PlateCase{"sphere", Sphere, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A block whose top is z = 2 and whose bottom rises as z = x / 4 over
// x in [0, 4], y in [0, 1]; face 0 is the top triangle y <= x / 4.
MeshData ramp() {
    thicknesstest::SolidBuilder s;
    const Point3 a(0, 0, 2), b(4, 0, 2), c(4, 1, 2), d(0, 1, 2);
    const Point3 e(0, 0, 0), f(4, 0, 1), g(4, 1, 1), h(0, 1, 0);
    s.quad(a, b, c, d);  // top
    s.quad(e, h, g, f);  // bottom
    s.quad(e, f, b, a);  // y = 0
    s.quad(h, d, c, g);  // y = 1
    s.quad(e, a, d, h);  // x = 0
    s.quad(f, g, c, b);  // x = 4
    return s.mesh();
}

TEST(MeasureThickness, RayStartsAtTheGivenPoint) {
    Solid s(ramp(), Ray);
    struct At {
        double x, y;
    };
    for (const At at : {At{1.0, 0.1}, At{3.0, 0.5}, At{3.5, 0.2}}) {
        double t = 0.0;
        Point3 hit;
        ASSERT_EQ(s.tool->measure(Point3(at.x, at.y, 2), 0, &t, &hit, nullptr), 0);
        EXPECT_NEAR(t, 2.0 - at.x / 4, 1e-14) << at.x;
        EXPECT_NEAR((hit - Point3(at.x, at.y, at.x / 4)).length(), 0.0, 1e-14);
    }
}

struct PeerCase {
    const char* name;
    MeshData (*make)();
};

MeshData noisyTube() { return thicknesstest::tube(2.0, 1.4, 3.0, 24, 6, 0.05); }
MeshData sphereMesh() { return bvhtest::bumpySphere(16, 24, 3u); }

class RayThicknessAgainstCgal : public ::testing::TestWithParam<PeerCase> {};

TEST_P(RayThicknessAgainstCgal, EveryFaceOnThreeWorkers) {
    WorkerOverride force(3);
    Solid s(GetParam().make(), Ray);
    const CgalMesh peer(s.data);
    const double tol = 1e-12 * std::max(1.0, measuretest::diagonalOf(s.data));
    const std::vector<std::int32_t> ids = s.all();
    std::vector<double> thickness;
    std::vector<bool> found;
    std::vector<Point3> hitPoints;
    std::vector<std::int32_t> hitFaces;
    ASSERT_EQ(s.tool->execute(ids, thickness, found, &hitPoints, &hitFaces, nullptr), 0);
    int hits = 0;
    for (std::int32_t f : ids) {
        const std::size_t i = static_cast<std::size_t>(f);
        const auto expected = peer.closestHit(s.centre(f), -s.normal(f), 0.0, 1e300, f);
        ASSERT_EQ(bool(found[i]), expected.has_value()) << GetParam().name << " face " << f;
        if (!expected) continue;
        ++hits;
        EXPECT_NEAR(thickness[i], expected->t, tol) << GetParam().name << " face " << f;
        EXPECT_NEAR((hitPoints[i] - expected->point).length(), 0.0, tol);
        EXPECT_EQ(hitFaces[i], expected->face);
    }
    EXPECT_EQ(hits, s.faces()) << "a closed solid has a wall opposite every face";
}

INSTANTIATE_TEST_SUITE_P(Solids, RayThicknessAgainstCgal,
                         ::testing::Values(PeerCase{"tube", noisyTube}, PeerCase{"sphere", sphereMesh}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeasureThickness, RangeLimitsWhatCounts) {
    struct RangeCase {
        const char* name;
        int method;
        double lower, upper;
        bool found;
    };
    // A plate of thickness 1, measured from the middle of its top.
    const RangeCase cases[] = {
        {"ray short", Ray, 0.0, 0.5, false},       {"ray reaching", Ray, 0.5, 2.0, true},
        {"ray past", Ray, 1.5, 2.0, false},        {"cone short", Cone, 0.0, 0.5, false},
        {"cone reaching", Cone, 0.5, 2.0, true},   {"sphere small ball", Sphere, 0.0, 0.5, false},
        {"sphere large ball", Sphere, 0.0, 2.0, true},
    };
    Solid s(thicknesstest::plate(4, 4, 1.0, 0.5));
    const std::int32_t f = s.facing(Point3(0, 0, 1), 1.7, 2.3).front();
    for (const RangeCase& c : cases) {
        s.tool->setMethod(c.method);
        s.tool->setRangeEnabled(1);
        ASSERT_TRUE(s.tool->setRange(c.lower, c.upper)) << c.name;
        double t = -5.0;
        EXPECT_EQ(s.tool->measure(s.centre(f), f, &t, nullptr, nullptr), c.found ? 0 : -9) << c.name;
        if (c.found) {
            EXPECT_NEAR(t, c.method == Cone ? 1.0 + 1e-6 : 1.0, 1e-12) << c.name;
        } else {
            EXPECT_EQ(t, -5.0) << c.name;
        }
    }
    // A range whose upper bound lies below zero never lets a wall behind the face count.
    s.tool->setMethod(Ray);
    ASSERT_TRUE(s.tool->setRange(Numerix::RangeT<double>(0.5, -5.0)));
    double t = 0.0;
    const std::int32_t bottom = s.facing(Point3(0, 0, -1), 1.7, 2.3).front();
    EXPECT_EQ(s.tool->measure(s.centre(bottom) + Point3(0, 0, -0.1), bottom, &t, nullptr, nullptr), -9);
}

TEST(MeasureThickness, SettersRefuseBadValues) {
    std::unique_ptr<PolyMeasureThicknessI> tool(PolyMeasurementFactory::createMeasureThickness());
    struct Angle {
        double angle;
        int radians;
        bool accepted;
    };
    for (const Angle a : {Angle{180, 0, false}, Angle{3.15, 1, false}, Angle{0, 0, false}, Angle{-1, 1, false},
                          Angle{90, 0, true}, Angle{179.9, 0, true}, Angle{3.14, 1, true}})
        EXPECT_EQ(tool->setConeAngle(a.angle, a.radians), a.accepted) << a.angle << " " << a.radians;
    EXPECT_FALSE(tool->setRange(2, 1));
    EXPECT_FALSE(tool->setRange(-1, 5));
    EXPECT_FALSE(tool->setRange(Numerix::RangeT<double>(-1, 5)));
    EXPECT_TRUE(tool->setRange(Numerix::RangeT<double>(1, 0.5)));
}

TEST(MeasureThickness, ConeAngleWidensWhatIsSeen) {
    // A plate 1 thick with a thin slab inside it at height 0.4 to 0.5, off
    // to the side of the start face: the slab's underside faces the start
    // face and lies off the axis, so only a wide cone reaches it.
    MeshData plate = thicknesstest::plate(4, 4, 1.0, 0.5);
    const MeshData slab = thicknesstest::plate(0.5, 0.5, 0.1, 0.5);
    const auto base = static_cast<std::int32_t>(plate.points.size());
    for (const Point3& p : slab.points) plate.points.push_back(p + Point3(2.6, 1.75, 0.4));
    for (PolygonFaceS f : slab.faces) {
        for (int k = 0; k < 3; ++k) f.mVtxId[k] += base;
        plate.faces.push_back(f);
    }
    Solid s(plate, Cone);
    std::int32_t f = -1;
    for (std::int32_t g : s.facing(Point3(0, 0, 1), 1.5, 2.5))
        if ((s.centre(g) - Point3(2.1, 2.0, 1.0)).length() < 0.25) f = g;
    ASSERT_GE(f, 0);
    double narrow = 0.0, wide = 0.0;
    ASSERT_TRUE(s.tool->setConeAngle(10, 0));
    ASSERT_EQ(s.tool->measure(s.centre(f), f, &narrow, nullptr, nullptr), 0);
    ASSERT_TRUE(s.tool->setConeAngle(120, 0));
    ASSERT_EQ(s.tool->measure(s.centre(f), f, &wide, nullptr, nullptr), 0);
    EXPECT_NEAR(narrow, 1.0 + 1e-6, 1e-12);
    EXPECT_LT(wide, 0.9);
    // A refused angle keeps the wide one.
    EXPECT_FALSE(s.tool->setConeAngle(200, 0));
    double again = 0.0;
    ASSERT_EQ(s.tool->measure(s.centre(f), f, &again, nullptr, nullptr), 0);
    EXPECT_EQ(again, wide);
}

TEST(MeasureThicknessBatch, SerialAndParallelGiveTheSameOutputs) {
    Solid s(thicknesstest::tube(2.0, 1.4, 3.0, 24, 6, 0.05));
    const std::vector<std::int32_t> all = s.all();
    ASSERT_GT(all.size(), 101u);
    const std::vector<std::int32_t> ids101(all.end() - 101, all.end());
    const std::vector<std::int32_t> ids100(ids101.begin(), ids101.end() - 1);

    struct Outputs {
        std::vector<double> thickness;
        std::vector<bool> found;
        std::vector<Point3> points;
        std::vector<std::int32_t> faces;
    };
    auto run = [&](const std::vector<std::int32_t>& ids, int workers) {
        WorkerOverride force(workers);
        Outputs o;
        EXPECT_EQ(s.tool->execute(ids, o.thickness, o.found, &o.points, &o.faces, nullptr), 0);
        return o;
    };
    for (int method : {Ray, Cone, Sphere}) {
        s.tool->setMethod(method);
        const Outputs serial = run(ids100, 3);  // 100 items: serial whatever the count
        const Outputs parallel = run(ids101, 3);
        const Outputs single = run(ids101, 1);
        EXPECT_EQ(parallel.thickness, single.thickness) << method;
        EXPECT_EQ(parallel.found, single.found) << method;
        EXPECT_EQ(parallel.points, single.points) << method;
        EXPECT_EQ(parallel.faces, single.faces) << method;
        EXPECT_GT(std::count(parallel.found.begin(), parallel.found.end(), true), 90) << method;
        for (std::size_t i = 0; i < 100; ++i) {
            EXPECT_EQ(serial.thickness[i], parallel.thickness[i]) << method << " " << i;
            EXPECT_EQ(serial.found[i], parallel.found[i]);
            EXPECT_EQ(serial.points[i], parallel.points[i]);
            EXPECT_EQ(serial.faces[i], parallel.faces[i]);
        }
    }
}

TEST(MeasureThicknessBatch, OwnTreeFollowsTheTarget) {
    Solid thin(thicknesstest::plate(2, 2, 0.3, 0.5));
    Solid thick(thicknesstest::plate(2, 2, 0.9, 0.5));
    const std::int32_t f = thin.facing(Point3(0, 0, 1), 0.6, 1.4).front();
    double t = 0.0;
    ASSERT_EQ(thin.tool->measure(thin.centre(f), f, &t, nullptr, nullptr), 0);
    EXPECT_NEAR(t, 0.3, 1e-14);
    // Same face numbering, another mesh: the old tree must not be searched.
    const std::int32_t g = thick.facing(Point3(0, 0, 1), 0.6, 1.4).front();
    thin.tool->setTarget(thick.mesh.get(), nullptr);
    ASSERT_EQ(thin.tool->measure(thick.centre(g), g, &t, nullptr, nullptr), 0);
    EXPECT_NEAR(t, 0.9, 1e-14);
    // A tree of the caller's gives the same.
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(thick.mesh.get()));
    ASSERT_EQ(tree->create(4, 2147483647, 0), 0);
    thin.tool->setTarget(thick.mesh.get(), tree.get());
    double given = 0.0;
    ASSERT_EQ(thin.tool->measure(thick.centre(g), g, &given, nullptr, nullptr), 0);
    EXPECT_EQ(given, t);
}

TEST(MeasureThicknessBatch, BadInputIsReportedAndLosesNothing) {
    Solid s(thicknesstest::plate(4, 4, 0.7, 0.5));
    const std::int32_t f = s.facing(Point3(0, 0, 1), 1.0, 3.0).front();
    std::vector<double> thickness{4.0};
    std::vector<bool> found{true};
    std::vector<Point3> hitPoints{{1, 2, 3}};  // shorter than the list
    std::vector<std::int32_t> hitFaces;

    // No target yet.
    std::unique_ptr<PolyMeasureThicknessI> bare(PolyMeasurementFactory::createMeasureThickness());
    double t = -1.0;
    EXPECT_EQ(bare->measure(s.centre(f), f, &t, nullptr, nullptr), -9);
    EXPECT_EQ(bare->execute({f}, thickness, found, nullptr, nullptr, nullptr), -9);
    EXPECT_EQ(t, -1.0);

    // An unknown method is refused, outputs untouched.
    s.tool->setMethod(3);
    EXPECT_EQ(s.tool->measure(s.centre(f), f, &t, nullptr, nullptr), -1);
    EXPECT_EQ(s.tool->execute({f, f}, thickness, found, &hitPoints, &hitFaces, nullptr), -1);
    EXPECT_EQ(thickness, std::vector<double>{4.0});
    EXPECT_EQ(found, std::vector<bool>{true});
    EXPECT_EQ(t, -1.0);

    // Too short hit outputs are sized to the list; an id without a face is
    // not found and does not stop the batch.
    s.tool->setMethod(Ray);
    const std::vector<std::int32_t> ids{f, -3, 100000, f};
    ASSERT_EQ(s.tool->execute(ids, thickness, found, &hitPoints, &hitFaces, nullptr), 0);
    ASSERT_EQ(hitPoints.size(), 4u);
    ASSERT_EQ(hitFaces.size(), 4u);
    EXPECT_EQ(found, (std::vector<bool>{true, false, false, true}));
    EXPECT_NEAR(thickness[0], 0.7, 1e-14);
    EXPECT_EQ(thickness[1], 0.0);  // new entries start at zero and stay so
    EXPECT_NEAR(hitPoints[3][2], 0.0, 1e-14);
    EXPECT_EQ(s.tool->measure(s.centre(f), -3, &t, nullptr, nullptr), -9);
}

TEST(MeasureThicknessBatch, StopLeavesUnmeasuredFacesNotFound) {
    Solid s(thicknesstest::plate(4, 4, 0.7, 0.5));
    const std::vector<std::int32_t> ids = s.all();
    const auto n = static_cast<std::int32_t>(ids.size());
    for (int workers : {1, 3}) {
        WorkerOverride force(workers);
        StopAfter sink(0);
        std::vector<double> thickness;
        std::vector<bool> found;
        ASSERT_EQ(s.tool->execute(ids, thickness, found, nullptr, nullptr, &sink), 256) << workers;
        const std::int32_t chunk = n / workers;
        for (int w = 0; w < workers; ++w) {
            const std::int32_t begin = w * chunk, end = w + 1 == workers ? n : begin + chunk;
            const std::int32_t measured = (end - begin) / 10 + 1;  // before the first stop query
            for (std::int32_t i = begin; i < end; ++i)
                EXPECT_EQ(found[static_cast<std::size_t>(i)], i - begin < measured) << workers << " " << i;
        }
    }
    // A stop asked only after the run still makes the result 256; a full run
    // gives the same outputs as one without a sink.
    std::vector<double> plain, stopped;
    std::vector<bool> plainFound, stoppedFound;
    ASSERT_EQ(s.tool->execute(ids, plain, plainFound, nullptr, nullptr, nullptr), 0);
    StopAfter late(1 << 30);
    ASSERT_EQ(s.tool->execute(ids, stopped, stoppedFound, nullptr, nullptr, &late), 0);
    EXPECT_EQ(plain, stopped);
    EXPECT_EQ(plainFound, stoppedFound);
    StopAfter atEnd(late.calls() - 1);
    EXPECT_EQ(s.tool->execute(ids, stopped, stoppedFound, nullptr, nullptr, &atEnd), 256);
    EXPECT_EQ(plainFound, stoppedFound);
}

} // namespace
