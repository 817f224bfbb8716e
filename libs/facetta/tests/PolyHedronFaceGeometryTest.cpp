#include <facetta/FaceAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronFactory.h>
#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "PolyHedronTestSupport.h"

using namespace FacettaMeshTest;
using Facetta::FaceAttributeU;

namespace {

constexpr double kTol = 1e-12;

void expectPoint(const Point3& actual, const Point3& expected) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], kTol) << "coordinate " << i;
}

FaceAttributeU material(std::int32_t v) {
    FaceAttributeU a;
    std::memset(&a, 0, sizeof a);
    a.iValue = v;
    return a;
}

TEST(PolyHedronFaceGeometry, UnitRightTriangle) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    Point3 n;
    double area = 0;
    ASSERT_EQ(mesh->getNormalOfFace(0, n, &area), 0);
    expectPoint(n, {0, 0, 1});
    EXPECT_NEAR(area, 0.5, kTol);
    ASSERT_TRUE(mesh->getAreaOfFace(0, area));
    EXPECT_NEAR(area, 0.5, kTol);
    double ratio = 0, longest = 0;
    ASSERT_EQ(mesh->getAspectRatioOfFace(0, ratio, &longest), 0);
    EXPECT_NEAR(ratio, 1 / std::sqrt(2.0), kTol);
    EXPECT_NEAR(longest, std::sqrt(2.0), kTol);
    Point3 g;
    ASSERT_EQ(mesh->getGravityPointOfFace(0, g), 0);
    expectPoint(g, {1.0 / 3, 1.0 / 3, 0});
    ASSERT_EQ(mesh->getNormalOfVertex(0, 0, n), 0);
    expectPoint(n, {0, 0, 1});
}

TEST(PolyHedronFaceGeometry, DegenerateTriangle) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}});
    Point3 n(5, 5, 5);
    double area = -1;
    EXPECT_EQ(mesh->getNormalOfFace(0, n, &area), 1);
    EXPECT_EQ(n, Point3(0, 0, 0));
    EXPECT_EQ(area, 0.0);
    double w[3];
    EXPECT_EQ(mesh->getBaryCentricCoordinate(0, Point3(1, 1, 1), w, true), -19);
    EXPECT_EQ(mesh->getNormalOfVertex(1, 1, n), -18);
}

TEST(PolyHedronFaceGeometry, QuadrangleAreasCountBothTriangles) {
    // A unit square, and a square folded along its 0-2 diagonal.
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}},
                            {{0, 1, 2, 3}, {0, 1, 2, 4}});
    double area = 0;
    ASSERT_TRUE(mesh->getAreaOfFace(0, area));
    EXPECT_NEAR(area, 1.0, kTol);
    Point3 n;
    ASSERT_EQ(mesh->getNormalOfFace(0, n, &area), 0);
    expectPoint(n, {0, 0, 1});
    EXPECT_NEAR(area, 1.0, kTol);
    // Folded: the triangles (0, 1, 2) and (0, 2, 4) have areas 0.5 and sqrt(3)/2.
    ASSERT_EQ(mesh->getNormalOfFace(1, n, &area), 0);
    EXPECT_NEAR(area, 0.5 + std::sqrt(3.0) / 2, kTol);
    double ratio = 7;
    EXPECT_EQ(mesh->getAspectRatioOfFace(0, ratio, nullptr), -1);
    EXPECT_EQ(ratio, 0.0);
    double w[3];
    EXPECT_EQ(mesh->getBaryCentricCoordinate(0, Point3(0.5, 0.5, 0), w, true), -1);
    Point3 g;
    ASSERT_EQ(mesh->getGravityPointOfFace(0, g), 0);
    expectPoint(g, {0.5, 0.5, 0});
}

TEST(PolyHedronFaceGeometry, VertexNormalWeighting) {
    // Two triangles around vertex 0: a large one in z = 0 and a small one in x = 0.
    MeshPtr mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, -1}}, {{0, 1, 2}, {0, 2, 3}});
    Point3 n;
    ASSERT_EQ(mesh->getNormalOfVertex(0, 0, n), 0);
    expectPoint(n, Point3(-1, 0, 1) / std::sqrt(2.0));
    ASSERT_EQ(mesh->getNormalOfVertex(0, 1, n), 0);
    expectPoint(n, Point3(-4, 0, 16) / std::sqrt(272.0)); // twice-area vectors (0,0,16) and (-4,0,0)
    EXPECT_EQ(mesh->getNormalOfVertex(0, 2, n), -1);
    std::int32_t lonely = -1;
    mesh->createVertex(Point3(9, 9, 9), lonely, -1);
    EXPECT_EQ(mesh->getNormalOfVertex(lonely, 0, n), -1);
    EXPECT_EQ(mesh->getNormalOfVertex(99, 0, n), -1);
}

TEST(PolyHedronFaceGeometry, BarycentricCoordinates) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2}, {0, 2, 1}});
    const struct {
        Point3 p;
        double w0, w1, w2;
    } cases[] = {{{0, 0, 0}, 1, 0, 0}, {{1, 1, 0}, 0, 0.5, 0.5}, {{0.5, 0.5, 3}, 0.5, 0.25, 0.25}};
    for (const auto& c : cases) {
        double w[3] = {-1, -1, -1};
        ASSERT_EQ(mesh->getBaryCentricCoordinate(0, c.p, w, true), 0);
        EXPECT_NEAR(w[0], c.w0, kTol);
        EXPECT_NEAR(w[1], c.w1, kTol);
        EXPECT_NEAR(w[2], c.w2, kTol);
        ASSERT_EQ(mesh->getBaryCentricCoordinate(0, c.p.data(), w, false), 0);
        EXPECT_NEAR(w[1], c.w1, kTol);
    }
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    double w[3];
    EXPECT_EQ(mesh->getBaryCentricCoordinate(1, Point3(0, 0, 0), w, true), -1);
    EXPECT_EQ(mesh->getBaryCentricCoordinate(2, Point3(0, 0, 0), w, false), -1);
    Point3 n;
    EXPECT_EQ(mesh->getNormalOfFace(1, n, nullptr), -1);
    EXPECT_EQ(mesh->getGravityPointOfFace(1, n), -1);
    double area = 0;
    EXPECT_FALSE(mesh->getAreaOfFace(1, area));
}

TEST(PolyHedronFaceAttributes, EnablingCreatingAndMissingIds) {
    MeshPtr mesh = makeStrip(3);
    ASSERT_EQ(mesh->deleteFace(4, false, nullptr, true), 0);
    ASSERT_EQ(mesh->getNumberOfFaceSlots(), 6);
    FaceAttributeU v = material(0);
    EXPECT_EQ(mesh->getAttribute(0, Facetta::eFaceAttrThickness, v, true), -15);
    EXPECT_EQ(mesh->setAttribute(0, Facetta::eFaceAttrThickness, v, true), -15);
    EXPECT_EQ(mesh->setAttributeToAllFaces(Facetta::eFaceAttrThickness, v), -16);
    EXPECT_EQ(mesh->setInitialValueOfAttribute(Facetta::eFaceAttrThickness, v), -16);

    const FaceAttributeU seven = material(7);
    ASSERT_EQ(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &seven), 0);
    const FaceAttributeU other = material(8);
    ASSERT_EQ(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &other), 0); // keeps 7
    for (std::int32_t f = 0; f < 6; ++f) {
        ASSERT_EQ(mesh->getAttribute(f, Facetta::eFaceAttrMaterial, v, false), 0);
        EXPECT_EQ(v.iValue, 7);
    }
    EXPECT_EQ(mesh->getAttribute(4, Facetta::eFaceAttrMaterial, v, true), -1);
    ASSERT_EQ(mesh->setAttribute(2, Facetta::eFaceAttrMaterial, material(3), true), 0);

    std::int32_t reused = -1, fresh = -1, plain = -1;
    ASSERT_EQ(mesh->createFace({0, 1, 2}, reused, 2), 0);
    ASSERT_EQ(mesh->createFace({0, 1, 2}, fresh, 2), 0);
    ASSERT_EQ(mesh->createFace({0, 1, 2}, plain, -1), 0);
    EXPECT_EQ(reused, 4);
    for (const auto& [face, expected] : {std::pair{reused, 3}, {fresh, 3}, {plain, 7}}) {
        ASSERT_EQ(mesh->getAttribute(face, Facetta::eFaceAttrMaterial, v, true), 0);
        EXPECT_EQ(v.iValue, expected) << face;
    }
    int index = -1;
    ASSERT_TRUE(mesh->isEnabledAttribute(Facetta::eFaceAttrMaterial, &index));
    EXPECT_EQ(mesh->getAttributeByIndex(0, index + 1, v, true), -15);
    EXPECT_EQ(mesh->setAttributeByIndex(0, -1, v, true), -15);
    EXPECT_EQ(mesh->setAttributeByIndex(99, index, v, false), -1);
    ASSERT_EQ(mesh->setAttributeToAllFaces(Facetta::eFaceAttrMaterial, material(1)), 0);
    ASSERT_EQ(mesh->setInitialValueOfAttribute(Facetta::eFaceAttrMaterial, material(2)), 0);
    ASSERT_EQ(mesh->getAttributeByIndex(fresh, index, v, true), 0);
    EXPECT_EQ(v.iValue, 1);
    std::vector<std::int32_t> attributeIds;
    std::vector<FaceAttributeU> initial;
    mesh->getAttributeList(attributeIds, &initial);
    EXPECT_EQ(attributeIds, std::vector<std::int32_t>{Facetta::eFaceAttrMaterial});
    EXPECT_EQ(initial[0].iValue, 2);
    mesh->reserveFaces(100); // tables grow with the faces
    ASSERT_EQ(mesh->createFace({0, 1, 2}, fresh, -1), 0);
    ASSERT_EQ(mesh->getAttribute(fresh, Facetta::eFaceAttrMaterial, v, true), 0);
    EXPECT_EQ(v.iValue, 2);
}

TEST(PolyHedronDump, LogDataListsEffectiveFaces) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 2, 3}});
    ASSERT_EQ(mesh->deleteFace(0, false, nullptr, true), 0);
    mesh->enableAttribute(10002);
    Numerix::LogCapture capture(nullptr, 0);
    mesh->logData(GetLogger(), eLogLevelInfo, true, true, true);
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{
                                   L"--- begin log PolyHedron datas ---",
                                   L"\tdimension: 3",
                                   L"\tnumber of effective face: 1",
                                   L"\tface id : 1",
                                   L"\ttetoragon face : 0, 1, 2, 3",
                                   L"\t\tpoint : 0.0000, 0.0000, 0.0000",
                                   L"\t\tpoint : 1.0000, 0.0000, 0.0000",
                                   L"\t\tpoint : 1.0000, 1.0000, 0.0000",
                                   L"\t\tpoint : 0.0000, 1.0000, 0.0000",
                                   L"\tattribute id : 10002, value = 0 or 0.0000",
                                   L"--- end log PolyHedron datas ---",
                               }));
}

TEST(PolyHedronDump, DumpDataFollowsTheLoggerLevel) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1.5, 0, 0}, {0, 1, 0}, {7, 7, 7}}, {{0, 1, 2}, {0, 2, 1}});
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    mesh->enableAttribute(10002, nullptr);
    mesh->setAttribute(0, 10002, material(5), true);
    Facetta::PointAttributeU colour{};
    colour.fValue[0] = 0.25f;
    mesh->getPointCloudI()->enableAttribute(10001, &colour);
    const void* cloud = mesh->getPointCloudI();
    const void* self = mesh.get();
    auto frame = [](const wchar_t* format, const void* address) {
        wchar_t text[128];
        std::swprintf(text, 128, format, address);
        return std::wstring(text);
    };
    const std::vector<std::wstring> headers{
        frame(L"--- begin PointCloud data[%p] ---", cloud),
        L" dimension 3, num 4 isolated 1 obsolete 0",
        L" has 1 attributes.",
        L"\tattr[0] type=COLOR, initial value= 0.250000 0.000000 0.000000 0.000000",
        frame(L"--- end PointCloud data[%p] ---", cloud),
        frame(L"--- begin PolyHedron data[%p] ---", self),
        L" dimension 3, num 2 obsolete 1",
        L" has 1 attributes.",
        L"\tattr[0] type=MATERIAL, initial value= 0",
        frame(L"--- end PolyHedron data[%p] ---", self),
    };
    {
        Numerix::LogCapture capture(nullptr, 4);
        mesh->dumpData(false);
        EXPECT_EQ(capture.texts(), headers);
    }
    {
        Numerix::LogCapture capture(nullptr, 2);
        mesh->dumpData(true);
        std::vector<std::wstring> expected(headers.begin(), headers.begin() + 4);
        expected.insert(expected.end(), {
                                            L"\tpnt[0] = (0 0 0) attr[0] 0.25 0 0 0, 1-ring F= {0}",
                                            L"\tpnt[1] = (1.5 0 0) attr[0] 0.25 0 0 0, 1-ring F= {0}",
                                            L"\tpnt[2] = (0 1 0) attr[0] 0.25 0 0 0, 1-ring F= {0}",
                                        });
        expected.insert(expected.end(), headers.begin() + 4, headers.begin() + 9);
        expected.push_back(L"\tface[0] = (0 1 2) attr[0] 5");
        expected.push_back(headers.back());
        EXPECT_EQ(capture.texts(), expected);
    }
    {
        Numerix::LogCapture capture(nullptr, 3);
        mesh->dumpData(false);
        const auto texts = capture.texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"\tpnt[3] = (7 7 7), 1-ring F= {}"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"\tface[1] = (0 2 1) void"), texts.end());
    }
}

} // namespace
