// The feature recogniser: edge and vertex flags of small meshes, the angle
// setting, face lists, attribute borders, UV seams, feature paths and the
// simple sharp-edge list.
#include "SharpFoldFixtures.h"
#include "UVMeshTestSupport.h"

#include "feature/PolyFeatureRecognizer.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyFeatureRecognizerI.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using Facetta::EdgeAttributeU;
using Facetta::EdgeStorageI;
using Facetta::PolyEdgeS;
using Facetta::PolyFeatureRecognizerI;
using foldtest::Ids;
using foldtest::MeshPtr;
using foldtest::Point3;
using foldtest::Soup;

using RecogniserPtr = std::unique_ptr<PolyFeatureRecognizerI>;
using StoragePtr = std::unique_ptr<EdgeStorageI>;

RecogniserPtr recogniser(Facetta::PolyHedronI& mesh) {
    RecogniserPtr r(PolyFeatureRecognizerI::createFeatureRecognizer());
    EXPECT_TRUE(r);
    EXPECT_TRUE(r->setTargetPolygon(mesh));
    return r;
}

StoragePtr edgesOf(const Facetta::PolyHedronI& mesh) {
    StoragePtr storage(Facetta::createEdgeStorage());
    EXPECT_EQ(mesh.getEdges(*storage), 0);
    return storage;
}

// Edge flags by edge, read from the storage's attribute.
std::map<PolyEdgeS, std::int64_t> edgeFlags(const EdgeStorageI& storage, int attributeId) {
    std::map<PolyEdgeS, std::int64_t> flags;
    std::vector<std::int32_t> ids;
    storage.getAllIdOfEdge(ids);
    for (std::int32_t id : ids) {
        PolyEdgeS e;
        EdgeAttributeU value{};
        EXPECT_EQ(storage.getEdge(id, e, true), 0);
        EXPECT_EQ(storage.getAttribute(id, attributeId, value, true), 0);
        flags[e] = value.intValue;
    }
    return flags;
}

std::int32_t vertexFlag(const Facetta::PolyHedronI& mesh, std::int32_t v, int attributeId) {
    Facetta::PointAttributeU value{};
    EXPECT_EQ(mesh.getPointCloudI()->getAttribute(v, attributeId, value, true), 0);
    return value.iValue;
}

Soup square() { return {{Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)}, {{0, 1, 2}, {0, 2, 3}}}; }

// The cube's twelve triangles, faces outward.
Soup cube() {
    Soup s;
    for (int v = 0; v < 8; ++v) s.points.emplace_back(v & 1, (v >> 1) & 1, (v >> 2) & 1);
    s.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return s;
}

TEST(FeatureRecognizer, SquareOfTwoTriangles) {
    const Soup soup = square();
    for (bool markBoundary : {false, true}) {
        SCOPED_TRACE(markBoundary ? "boundary marked" : "boundary not marked");
        MeshPtr mesh = soup.mesh();
        RecogniserPtr r = recogniser(*mesh);
        r->setMarkBoundary(markBoundary);
        StoragePtr edges = edgesOf(*mesh);
        ASSERT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
        const auto flags = edgeFlags(*edges, 2);
        const std::int64_t outer = markBoundary ? 6 : 2;
        const std::map<PolyEdgeS, std::int64_t> expected{{PolyEdgeS(0, 2), 1},     {PolyEdgeS(0, 1), outer},
                                                         {PolyEdgeS(1, 2), outer}, {PolyEdgeS(2, 3), outer},
                                                         {PolyEdgeS(3, 0), outer}};
        EXPECT_EQ(flags, expected);
        const std::int32_t extra = markBoundary ? 8 | 0x10 : 0;
        EXPECT_EQ(vertexFlag(*mesh, 0, 0), 7 | extra);
        EXPECT_EQ(vertexFlag(*mesh, 2, 0), 7 | extra);
        EXPECT_EQ(vertexFlag(*mesh, 1, 0), 6 | extra);
        EXPECT_EQ(vertexFlag(*mesh, 3, 0), 6 | extra);
    }
}

TEST(FeatureRecognizer, ClosedCube) {
    MeshPtr mesh = cube().mesh();
    RecogniserPtr r = recogniser(*mesh);
    StoragePtr edges = edgesOf(*mesh);
    ASSERT_EQ(r->getFeatureEdges(*edges, 5, 7), 0);
    int cubeEdges = 0, diagonals = 0;
    for (const auto& [e, f] : edgeFlags(*edges, 7)) {
        Point3 a, b;
        mesh->getCoordinatesOfPoint(e[0], a);
        mesh->getCoordinatesOfPoint(e[1], b);
        const bool axis = std::abs((a - b).length() - 1.0) < 1e-12;
        EXPECT_EQ(f, axis ? 2 : 1) << e[0] << "-" << e[1];
        (axis ? cubeEdges : diagonals) += 1;
    }
    EXPECT_EQ(cubeEdges, 12);
    EXPECT_EQ(diagonals, 6);
    for (std::int32_t v = 0; v < 8; ++v) EXPECT_TRUE(vertexFlag(*mesh, v, 5) & 4) << v;
}

TEST(FeatureRecognizer, AngleUnitsAndSetters) {
    MeshPtr mesh = foldtest::foldedPair(150.0, true).mesh(); // normals 30 degrees apart
    auto featureOfFold = [&](double angle, int unit) {
        RecogniserPtr r = recogniser(*mesh);
        EXPECT_TRUE(r->setFeatureAngle(angle, unit));
        StoragePtr edges = edgesOf(*mesh);
        EXPECT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
        return edgeFlags(*edges, 2).at(PolyEdgeS(0, 1));
    };
    EXPECT_EQ(featureOfFold(25, 0), 2);
    EXPECT_EQ(featureOfFold(foldtest::radians(25), 1), 2);
    EXPECT_EQ(featureOfFold(35, 0), 1);
    EXPECT_EQ(featureOfFold(foldtest::radians(35), 1), 1);

    Facetta::PolyFeatureRecognizer r;
    EXPECT_TRUE(r.setFeatureAngle(30, 0));
    EXPECT_DOUBLE_EQ(r.getFeatureAngle(), 0.5235987755982988);
    EXPECT_FALSE(r.setFeatureAngle(30, 2));
    EXPECT_FALSE(r.setFeatureAngle(-1, 0));
    EXPECT_DOUBLE_EQ(r.getFeatureAngle(), 0.5235987755982988);
    EXPECT_FALSE(r.setTolerance(-1e-3));
    EXPECT_TRUE(r.setTolerance(0.5));
    EXPECT_DOUBLE_EQ(r.getTolerance(), 0.5);
    EXPECT_FALSE(r.setFactor(-2));
    EXPECT_DOUBLE_EQ(r.getFactor(), 10.0);
}

TEST(FeatureRecognizer, FaceListMakesCutEdgesBoundary) {
    MeshPtr mesh = cube().mesh();
    RecogniserPtr r(PolyFeatureRecognizerI::createFeatureRecognizer());
    Facetta::SubPolyS none;
    EXPECT_FALSE(r->setTargetPolygon(none));
    Facetta::SubPolyS bottom;
    bottom.mMasterSP = mesh.get();
    bottom.mFaceIds = {0, 1};
    ASSERT_TRUE(r->setTargetPolygon(bottom));
    StoragePtr edges = edgesOf(*mesh);
    ASSERT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
    const auto flags = edgeFlags(*edges, 2);
    // The bottom's diagonal stays ordinary, its outline is a boundary, edges
    // away from the list have no listed face.
    EXPECT_EQ(flags.at(PolyEdgeS(0, 3)), 1);
    for (const PolyEdgeS& e : {PolyEdgeS(0, 2), PolyEdgeS(2, 3), PolyEdgeS(3, 1), PolyEdgeS(1, 0)})
        EXPECT_EQ(flags.at(e), 2) << e[0] << "-" << e[1];
    EXPECT_EQ(flags.at(PolyEdgeS(4, 5)), 1);
    EXPECT_EQ(vertexFlag(*mesh, 7, 0), 1);
}

bool sameMaterial(const Facetta::FaceAttributeU& a, const Facetta::FaceAttributeU& b) { return a.iValue == b.iValue; }

TEST(FeatureRecognizer, AttributeBorders) {
    MeshPtr mesh = FacettaMeshTest::makeStrip(3); // six triangles along x
    RecogniserPtr r = recogniser(*mesh);
    StoragePtr edges = edgesOf(*mesh);
    // The attribute must be enabled and a comparison given.
    r->setAttributeComparator(Facetta::eFaceAttrMaterial, &sameMaterial);
    EXPECT_EQ(r->getFeatureEdges(*edges, 0, 2), -1);
    Facetta::FaceAttributeU value{};
    ASSERT_EQ(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &value), 0);
    r->setAttributeComparator(Facetta::eFaceAttrMaterial, nullptr);
    EXPECT_EQ(r->getFeatureEdges(*edges, 0, 2), -1);
    EXPECT_FALSE(edges->isEnabledAttribute(2, nullptr)) << "a failed classification writes nothing";

    // Squares 0 and 1 are material 0, square 2 material 1.
    value.iValue = 1;
    ASSERT_EQ(mesh->setAttribute(4, Facetta::eFaceAttrMaterial, value, true), 0);
    ASSERT_EQ(mesh->setAttribute(5, Facetta::eFaceAttrMaterial, value, true), 0);
    r->setAttributeComparator(Facetta::eFaceAttrMaterial, &sameMaterial);
    ASSERT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
    const auto flags = edgeFlags(*edges, 2);
    // Vertices 4 and 5 stand at x = 2, between squares 1 and 2.
    EXPECT_EQ(flags.at(PolyEdgeS(4, 5)), 1 | 16);
    EXPECT_EQ(flags.at(PolyEdgeS(2, 3)), 1);
    EXPECT_EQ(vertexFlag(*mesh, 4, 0) & 0x80, 0x80);
    EXPECT_EQ(vertexFlag(*mesh, 2, 0) & 0x80, 0);

    // Switched off again.
    r->setAttributeComparator(-1, nullptr);
    ASSERT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
    EXPECT_EQ(edgeFlags(*edges, 2).at(PolyEdgeS(4, 5)), 1);
}

TEST(FeatureRecognizer, UVSeams) {
    // Two unit squares with a seam between them (and the UV border all round).
    auto mesh = FacettaUVTest::makeUVGrid(2, 1, 1);
    ASSERT_TRUE(mesh);
    RecogniserPtr r = recogniser(*mesh);
    StoragePtr edges = edgesOf(*mesh);
    ASSERT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
    EXPECT_EQ(edgeFlags(*edges, 2).at(PolyEdgeS(1, 4)), 1);
    r->setUseUVSeams(true);
    ASSERT_EQ(r->getFeatureEdges(*edges, 0, 2), 0);
    const auto flags = edgeFlags(*edges, 2);
    EXPECT_EQ(flags.at(PolyEdgeS(1, 4)), 1 | 8);
    EXPECT_EQ(flags.at(PolyEdgeS(0, 1)), 2 | 8);
    EXPECT_EQ(flags.at(PolyEdgeS(0, 4)), 1);
    // Three seam edges meet at vertex 1.
    EXPECT_EQ(vertexFlag(*mesh, 1, 0) & (0x20 | 0x40), 0x20 | 0x40);

    // A plain mesh ignores the switch.
    MeshPtr plain = square().mesh();
    RecogniserPtr p = recogniser(*plain);
    p->setUseUVSeams(true);
    StoragePtr plainEdges = edgesOf(*plain);
    EXPECT_EQ(p->getFeatureEdges(*plainEdges, 0, 2), 0);
}

TEST(FeatureRecognizer, Failures) {
    Facetta::PolyFeatureRecognizer r;
    StoragePtr edges(Facetta::createEdgeStorage());
    int count = -7;
    EXPECT_EQ(r.getFeatureEdges(*edges, 0, 2), -1);
    EXPECT_EQ(r.getFeaturePathes(count, *edges, 0, 2, 3), -1);
    EXPECT_EQ(count, -7);
    std::vector<PolyEdgeS> sharp;
    EXPECT_EQ(r.getSharpEdges(sharp), -1);
}

// Path number of every edge carrying a feature bit.
std::map<PolyEdgeS, std::int64_t> pathsOf(const EdgeStorageI& storage) {
    std::map<PolyEdgeS, std::int64_t> paths;
    for (const auto& [e, p] : edgeFlags(storage, 3))
        if (p >= 0) paths[e] = p;
    return paths;
}

// A flat disc of n boundary vertices around a centre (id n); the boundary
// vertex at position i of the rim gets id order[i].
Soup disc(const Ids& order) {
    const auto n = static_cast<std::int32_t>(order.size());
    Soup s;
    s.points.resize(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        s.points[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = Point3(std::cos(t), std::sin(t), 0);
    }
    s.points[static_cast<std::size_t>(n)] = Point3(0, 0, 0);
    for (std::int32_t i = 0; i < n; ++i)
        s.faces.push_back({order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>((i + 1) % n)], n});
    return s;
}

TEST(FeatureRecognizer, ClosedChainIsOnePath) {
    // Rim vertices in rim order, and in an order that hands out six path
    // numbers first and then joins them pair by pair across the groups.
    const std::vector<Ids> orders{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 6, 1, 9, 2, 7, 3, 10, 4, 8, 5, 11}};
    for (const Ids& order : orders) {
        MeshPtr mesh = disc(order).mesh();
        RecogniserPtr r = recogniser(*mesh);
        StoragePtr edges = edgesOf(*mesh);
        int count = -1;
        ASSERT_EQ(r->getFeaturePathes(count, *edges, 0, 2, 3), 0);
        EXPECT_EQ(count, 1);
        const auto paths = pathsOf(*edges);
        EXPECT_EQ(paths.size(), 12u);
        for (const auto& [e, p] : paths) EXPECT_EQ(p, 0) << e[0] << "-" << e[1];
        // Spokes carry no feature bit.
        EXPECT_EQ(edgeFlags(*edges, 3).at(PolyEdgeS(0, 12)), -1);
    }
}

TEST(FeatureRecognizer, ChainsAreCutAtJunctions) {
    // An open box (a cube without its top): the rim and the four vertical
    // edges meet at the rim's corners, where three feature edges meet.
    Soup box = cube();
    box.faces.erase(box.faces.begin() + 2, box.faces.begin() + 4);
    MeshPtr mesh = box.mesh();
    RecogniserPtr r = recogniser(*mesh);
    StoragePtr edges = edgesOf(*mesh);
    int count = 0;
    ASSERT_EQ(r->getFeaturePathes(count, *edges, 0, 2, 3), 0);
    const auto paths = pathsOf(*edges);
    EXPECT_EQ(paths.size(), 12u);
    std::set<std::int64_t> numbers;
    for (const auto& [e, p] : paths) numbers.insert(p);
    EXPECT_EQ(static_cast<int>(numbers.size()), count);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), count - 1);
    // Every cube edge ends at a vertex of three feature edges, so each is a
    // path of its own.
    EXPECT_EQ(count, 12);
}

TEST(FeatureRecognizer, SharpEdgesAndStop) {
    MeshPtr mesh = cube().mesh();
    RecogniserPtr r = recogniser(*mesh);
    std::vector<PolyEdgeS> sharp{PolyEdgeS(100, 101)};
    ASSERT_EQ(r->getSharpEdges(sharp), 0);
    EXPECT_EQ(sharp.size(), 13u) << "appended to what was there";
    ASSERT_TRUE(r->setFeatureAngle(90.0, 0));
    sharp.clear();
    ASSERT_EQ(r->getSharpEdges(sharp), 0);
    EXPECT_EQ(sharp.size(), 12u) << "the angle is reached at 90 degrees";
    ASSERT_TRUE(r->setFeatureAngle(91.0, 0));
    sharp.clear();
    ASSERT_EQ(r->getSharpEdges(sharp), 0);
    EXPECT_TRUE(sharp.empty());

    foldtest::StopSink stop(0);
    foldtest::SinkScope scope(&stop);
    EXPECT_EQ(r->getSharpEdges(sharp), 256);
}

TEST(FeatureRecognizer, SharpEdgesProgressStaysWithinPercent) {
    // 241 edges: a report every second edge.
    MeshPtr mesh = FacettaMeshTest::makeStrip(60);
    Facetta::PolyFeatureRecognizer r;
    r.setTargetPolygon(*mesh);
    foldtest::StopSink sink;
    foldtest::SinkScope scope(&sink);
    std::vector<PolyEdgeS> sharp;
    ASSERT_EQ(r.getSharpEdges(sharp), 0);
    ASSERT_FALSE(sink.percents.empty());
    for (int p : sink.percents) {
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 100);
    }
    EXPECT_GE(sink.percents.back(), 98);
}

} // namespace
