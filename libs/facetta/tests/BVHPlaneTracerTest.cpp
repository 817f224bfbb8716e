// The plane tracer on hand-made faces: section records, selection flags,
// points in the plane, node tests and the setters.

#include "BVHTestMeshes.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPlaneTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;

struct Piece {
    int kind;
    Point3 start, end;
};

// Faces of one case, given relative to the case's own spot on the x axis;
// the plane is z = 0.5 for every case.
struct SectionCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<std::vector<int>> faces;
    std::vector<Piece> pieces;   // sections expected, any face of the case, in any order
    std::vector<int> crossings;  // selection flag per face, -1 when not selected
};

const SectionCase kCases[] = {
    {"vertex in the plane, others apart", {{0, 0, 0.5}, {1, 0, 1.5}, {1, 1, -0.5}}, {{0, 1, 2}},
     {{2, {0, 0, 0.5}, {1, 0.5, 0.5}}}, {1}},
    {"vertex in the plane, others above", {{0, 0, 0.5}, {1, 0, 1.5}, {0, 1, 2.5}}, {{0, 1, 2}},
     {{0, {0, 0, 0.5}, {0, 0, 0}}}, {1}},
    {"shared side in the plane", {{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 1.5}, {0, -1, -0.5}}, {{0, 1, 2}, {1, 0, 3}},
     {{1, {0, 0, 0.5}, {1, 0, 0.5}}}, {1, 1}},
    {"face in the plane", {{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}}, {{0, 1, 2}}, {{3, {0, 0, 0}, {0, 0, 0}}}, {0}},
    {"plane across two sides", {{0, 0, -0.5}, {4, 0, 2.5}, {0, 4, 2.5}}, {{0, 1, 2}},
     {{2, {4.0 / 3, 0, 0.5}, {0, 4.0 / 3, 0.5}}}, {1}},
    {"quadrangle across", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 2, 3}},
     {{2, {1, 0, 0.5}, {0, 0, 0.5}}}, {1}},
    {"quadrangle in the plane", {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}}, {{0, 1, 2, 3}},
     {{3, {0, 0, 0}, {0, 0, 0}}}, {0}},
    // Three corners in the plane: its two sides in the plane, one record each.
    {"quadrangle, fourth corner off", {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 1.5}}, {{0, 1, 2, 3}},
     {{1, {0, 0, 0.5}, {1, 0, 0.5}}, {1, {1, 0, 0.5}, {1, 1, 0.5}}}, {1}},
    {"quadrangle, first corner off", {{0, 0, -1}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}}, {{0, 1, 2, 3}},
     {{1, {1, 0, 0.5}, {1, 1, 0.5}}, {1, {1, 1, 0.5}, {0, 1, 0.5}}}, {1}},
    // A neighbour reached first may already have given one of those sides.
    {"quadrangle beside a triangle", {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 1.5}, {0.5, -1, 2}},
     {{0, 1, 2, 3}, {1, 0, 4}}, {{1, {0, 0, 0.5}, {1, 0, 0.5}}, {1, {1, 0, 0.5}, {1, 1, 0.5}}}, {1, 1}},
    {"diagonal of a quadrangle", {{0, 0, 0.5}, {1, 0, 1.5}, {1, 1, 0.5}, {0, 1, -0.5}}, {{0, 1, 2, 3}},
     {{1, {0, 0, 0.5}, {1, 1, 0.5}}}, {1}},
    {"within 1e-14 of the plane", {{0, 0, 0.5 + 4e-15}, {1, 0, 1.5}, {0, 1, 1.5}}, {{0, 1, 2}},
     {{0, {0, 0, 0.5 + 4e-15}, {0, 0, 0}}}, {1}},
    {"1e-13 above the plane", {{0, 0, 0.5 + 1e-13}, {1, 0, 1.5}, {0, 1, 1.5}}, {{0, 1, 2}}, {}, {-1}},
};

struct Built {
    MeshData data;
    std::vector<int> caseOfFace;
    std::vector<int> firstFace;  // first face id of each case
};

Built buildCases() {
    Built b;
    int index = 0;
    for (const SectionCase& c : kCases) {
        const int base = static_cast<int>(b.data.points.size());
        b.firstFace.push_back(static_cast<int>(b.data.faces.size()));
        for (const Point3& p : c.points) b.data.points.push_back(p + Point3(10.0 * index, 0, 0));
        for (const auto& f : c.faces) {
            PolygonFaceS face;
            for (std::size_t k = 0; k < 4; ++k) face.mVtxId[k] = base + f[std::min(k, f.size() - 1)];
            b.data.faces.push_back(face);
            b.caseOfFace.push_back(index);
        }
        ++index;
    }
    return b;
}

std::string show(const Point3& p) {
    return "(" + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + ")";
}

TEST(PlaneTracer, SectionsAndSelectionOfEachFaceKind) {
    const Built built = buildCases();
    auto mesh = built.data.build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(1, 2147483647, 1), 0);
    std::unique_ptr<BVHPlaneTracerI> tracer(BVHFactory::createBVHPlaneTracer());
    ASSERT_TRUE(tracer);
    const double normal[3] = {0, 0, 3}, point[3] = {7, -2, 0.5};
    ASSERT_TRUE(tracer->setPlane(normal, point));

    std::vector<PlaneSectionS> sections;
    tracer->setSectionContainer(&sections);
    for (int pass = 0; pass < 2; ++pass) {  // the in-plane sides come again in a new search
        sections.clear();
        ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
        std::map<int, std::vector<PlaneSectionS>> byCase;
        for (const PlaneSectionS& s : sections)
            byCase[built.caseOfFace[static_cast<std::size_t>(s.faceId)]].push_back(s);
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            const SectionCase& c = kCases[i];
            const Point3 shift(10.0 * static_cast<double>(i), 0, 0);
            const auto& got = byCase[static_cast<int>(i)];
            ASSERT_EQ(got.size(), c.pieces.size()) << c.name;
            for (const Piece& want : c.pieces) {
                const Point3 a = want.kind <= 2 ? want.start + shift : want.start;
                const Point3 b = want.kind == 1 || want.kind == 2 ? want.end + shift : want.end;
                const bool found = std::any_of(got.begin(), got.end(), [&](const PlaneSectionS& s) {
                    const Point3 start(s.start), end(s.end);
                    // An in-plane side may come from either face, in either direction.
                    const bool direct = start.distance(a) < 1e-12 && end.distance(b) < 1e-12;
                    const bool reverse = want.kind == 1 && start.distance(b) < 1e-12 && end.distance(a) < 1e-12;
                    return s.kind == want.kind && (direct || reverse);
                });
                EXPECT_TRUE(found) << c.name << ": kind " << want.kind << " " << show(a) << " " << show(b);
            }
        }
    }

    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
    std::map<int, int> crossing;
    for (const VolumeResultS& h : hits) EXPECT_TRUE(crossing.emplace(h.id, h.crossing).second) << "face twice";
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        for (std::size_t f = 0; f < kCases[i].crossings.size(); ++f) {
            const int id = built.firstFace[i] + static_cast<int>(f);
            const int want = kCases[i].crossings[f];
            if (want < 0) EXPECT_EQ(crossing.count(id), 0u) << kCases[i].name;
            else EXPECT_EQ(crossing.count(id) ? crossing[id] : -1, want) << kCases[i].name;
        }
}

TEST(PlaneTracer, PointsContainersAndNodeTests) {
    MeshData data;
    data.points = {{0, 0, 1e-15}, {1, 0, -1e-15}, {2, 0, 1e-13}, {3, 0, -1e-13}, {4, 0, 0}, {5, 0, 2}};
    data.faces.emplace_back(0, 1, 5);
    auto mesh = data.build();
    std::unique_ptr<BVHPointI> points(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
    std::unique_ptr<BVHFaceI> faces(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(points->create(1, 2147483647, 1), 0);
    ASSERT_EQ(faces->create(1, 2147483647, 1), 0);
    std::unique_ptr<BVHPlaneTracerI> tracer(BVHFactory::createBVHPlaneTracer());
    const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    ASSERT_TRUE(tracer->setPlane(up, origin));

    // Without a container neither search starts; the section container
    // does not serve a point search.
    EXPECT_EQ(faces->search(tracer.get(), nullptr), -9);
    EXPECT_EQ(points->search(tracer.get()), -9);
    std::vector<PlaneSectionS> sections;
    tracer->setSectionContainer(&sections);
    EXPECT_EQ(points->search(tracer.get()), -9);

    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    ASSERT_EQ(points->search(tracer.get()), 0);
    std::vector<std::int32_t> ids;
    for (const auto& h : hits) {
        ids.push_back(h.id);
        EXPECT_EQ(h.crossing, 0);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 4}));

    // A refused normal keeps the previous plane.
    const double tiny[3] = {1e-17, 0, 0}, nan[3] = {std::nan(""), 0, 1}, far[3] = {0, 0, 1};
    EXPECT_FALSE(tracer->setPlane(tiny, far));
    EXPECT_FALSE(tracer->setPlane(nan, far));
    hits.clear();
    ASSERT_EQ(points->search(tracer.get()), 0);
    EXPECT_EQ(hits.size(), 3u);

    struct BoxCase {
        Box box;
        int expected;
    };
    const BoxCase boxes[] = {
        {Box(Point3(0, 0, 1e-13), Point3(1, 1, 1.1e-13)), 0},     // very thin, strictly above
        {Box(Point3(-1, -1, -2), Point3(1, 1, -1e-13)), 0},        // strictly below
        {Box(Point3(0, 0, -1e-13), Point3(1, 1, 1e-13)), 1},       // straddles
        {Box(Point3(0, 0, 5e-15), Point3(1, 1, 1)), 1},            // a corner in the plane
        {Box(Point3(0, 0, 0), Point3(0, 0, 0)), 1},
    };
    for (const BoxCase& b : boxes) EXPECT_EQ(tracer->checkBox(b.box), b.expected) << b.box.getMin()[2];
    EXPECT_EQ(tracer->chooseOrder(boxes[0].box, true, boxes[1].box, true), 0);

    // judge flags without records, through either kind.
    BVHCompositablePointTracerI* pointSide = tracer.get();
    BVHCompositableFaceTracerI* faceSide = tracer.get();
    std::vector<bool> passed{true};
    ASSERT_EQ(pointSide->setTarget(mesh->getPointCloudI()), 0);
    pointSide->judge({5, 4, 2, 1}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{false, true, false, true}));
    ASSERT_EQ(faceSide->setTarget(mesh.get(), mesh->getPointCloudI()), 0);
    faceSide->judge({0}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{true}));
    EXPECT_EQ(hits.size(), 3u);

    // A failed read ends the leaf with its status; records before it stay.
    hits.clear();
    BVHFaceTracerI* faceTracer = tracer.get();
    ASSERT_EQ(faceTracer->initTrace(mesh.get(), mesh->getPointCloudI(), 0), 0);
    EXPECT_NE(faceTracer->traceItems({0, 12345, 0}, nullptr), 0);
    EXPECT_EQ(hits.size(), 1u);
    faceSide->judge({0, 12345, 0}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{true, false, false}));
}

// A tracer never given a plane has a zero normal: every vertex is in its
// plane, every face lies in it.
TEST(PlaneTracer, WithoutAPlaneEverythingLiesInIt) {
    auto mesh = bvhtest::bumpySphere(4, 6, 1u).build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(4, 2147483647, 1), 0);
    std::unique_ptr<BVHPlaneTracerI> tracer(BVHFactory::createBVHPlaneTracer());
    std::vector<PlaneSectionS> sections;
    tracer->setSectionContainer(&sections);
    ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
    EXPECT_EQ(static_cast<int>(sections.size()), mesh->getNumberOfFaces());
    for (const PlaneSectionS& s : sections) EXPECT_EQ(s.kind, 3);
}

} // namespace
