#include "BooleanAssemblyFixtures.h"

#include "boolean/BooleanAssembly.h"

#include <facetta/FaceAttributeU.h>

#include <gtest/gtest.h>

using namespace Facetta;
using namespace BooleanFixture;

namespace {

struct Assembled {
    int status = 0;
    std::unique_ptr<PolyHedronI> mesh;
};

Assembled assemble(TwoBoxes& boxes, int operation, int outputMode) {
    MeshRegionsS regionsA, regionsB;
    boxes.classify(operation, regionsA, regionsB);
    Assembled out;
    out.status = PolyBooleanOperator::assembleResult(outputMode, operation, boxes.overlayA, boxes.overlayB, regionsA,
                                                     regionsB, boxes.vertexMap, out.mesh);
    return out;
}

Point3 normalOf(const PolyHedronI& mesh, std::int32_t f) {
    Point3 n;
    mesh.getNormalOfFace(f, n);
    return n;
}

bool isInnerSquare(const Point3& c) { return c[0] == 1.0 && c[1] > 0.0 && c[1] < 2.0 && c[2] > 0.0 && c[2] < 2.0; }

// Normal x of every face of the inner square of B in the mesh (none: empty).
std::vector<double> innerNormalsX(const PolyHedronI& mesh) {
    std::vector<double> xs;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0)
        if (isInnerSquare(centroid(mesh, f))) xs.push_back(normalOf(mesh, f)[0]);
    return xs;
}

// B's ring face below y = 0 cut at its centroid, as the division leaves a
// face it divides: the face replaced, two pieces appended with it as origin.
std::int32_t divideRingFace(TwoBoxes& t) {
    std::int32_t f = -1;
    while (t.b->getNextFace(f) == 0) {
        const Point3 c = centroid(*t.b, f);
        if (c[0] == 1.0 && c[1] < 0.0) break;
    }
    const PolygonFaceS face = *t.b->getPointerOfFace(f);
    std::int32_t m = -1;
    t.overlayB.appendVertex(centroid(*t.b, f), m);
    t.overlayB.replaceFace(f, face.mVtxId[0], face.mVtxId[1], m);
    std::int32_t pieces[2];
    t.overlayB.appendFace(face.mVtxId[1], face.mVtxId[2], m, pieces[0], f);
    t.overlayB.appendFace(face.mVtxId[2], face.mVtxId[0], m, pieces[1], f);
    if (t.overlayB.parameterized != nullptr) {
        const std::int32_t uvFace = t.overlayB.getUVFaceId(f);
        const PolygonFaceS uv = t.overlayB.getUVFace(uvFace);
        const Point3 c = centroid(*t.b, f);
        std::int32_t uvm = -1;
        t.overlayB.appendUVPoint({c[0] + 0.5 * c[1], c[2] + 0.25 * c[1]}, uvm);
        t.overlayB.replaceUVFace(uvFace, uv.mVtxId[0], uv.mVtxId[1], uvm);
        t.overlayB.appendUVFace(uv.mVtxId[1], uv.mVtxId[2], uvm, pieces[0]);
        t.overlayB.appendUVFace(uv.mVtxId[2], uv.mVtxId[0], uvm, pieces[1]);
    }
    return f;
}

} // namespace

TEST(BooleanAssembly, NewMeshIsClosedAlongTheSeamWithTheExpectedVolume) {
    struct Case {
        int operation;
        double volume;
        double innerNormalX; // B's inner square: reversed only for a difference
    };
    for (const Case& c : {Case{0, 36.0, 0.0}, Case{1, 4.0, 1.0}, Case{2, 4.0, -1.0}}) {
        SCOPED_TRACE(c.operation);
        TwoBoxes boxes;
        const int facesA = boxes.a->getNumberOfFaces(), facesB = boxes.b->getNumberOfFaces();
        const Assembled out = assemble(boxes, c.operation, 0);
        ASSERT_EQ(out.status, 0);
        ASSERT_TRUE(out.mesh);
        // B's seam vertices are A's: closed without any welding.
        EXPECT_TRUE(closedAndOriented(*out.mesh));
        EXPECT_NEAR(volume(*out.mesh), c.volume, 1e-12);
        const std::vector<double> inner = innerNormalsX(*out.mesh);
        if (c.innerNormalX == 0.0) {
            EXPECT_TRUE(inner.empty());
        } else {
            ASSERT_EQ(inner.size(), 2u);
            for (double x : inner) EXPECT_EQ(x, c.innerNormalX);
        }
        // The inputs are only read.
        EXPECT_EQ(boxes.a->getNumberOfFaces(), facesA);
        EXPECT_EQ(boxes.b->getNumberOfFaces(), facesB);
        EXPECT_NEAR(volume(*boxes.a), 8.0, 1e-12);
    }
}

TEST(BooleanAssembly, OutputModesWriteWhereAsked) {
    {
        SCOPED_TRACE("mode 1: A in place");
        TwoBoxes boxes;
        const Assembled out = assemble(boxes, 1, 1);
        EXPECT_EQ(out.status, 0);
        EXPECT_FALSE(out.mesh);
        EXPECT_TRUE(closedAndOriented(*boxes.a));
        EXPECT_NEAR(volume(*boxes.a), 4.0, 1e-12);
        EXPECT_NEAR(volume(*boxes.b), 32.0, 1e-12);
    }
    {
        SCOPED_TRACE("mode 2: both trimmed, nothing merged or reversed");
        TwoBoxes boxes;
        const Assembled out = assemble(boxes, 1, 2);
        EXPECT_EQ(out.status, 0);
        EXPECT_FALSE(out.mesh);
        EXPECT_EQ(boxes.a->getNumberOfFaces(), 10); // the left half: x = 0 and four half sides
        EXPECT_EQ(boxes.b->getNumberOfFaces(), 2);
        EXPECT_EQ(innerNormalsX(*boxes.b), (std::vector<double>{-1.0, -1.0}));
        EXPECT_TRUE(innerNormalsX(*boxes.a).empty());
    }
    {
        SCOPED_TRACE("other mode: nothing written");
        TwoBoxes boxes;
        const Assembled out = assemble(boxes, 0, 3);
        EXPECT_EQ(out.status, 0);
        EXPECT_FALSE(out.mesh);
        EXPECT_EQ(boxes.a->getNumberOfFaces(), 20);
        EXPECT_EQ(boxes.b->getNumberOfFaces(), 60);
    }
}

TEST(BooleanAssembly, FaceAttributesOfBReachTheirCopies) {
    // A holds a deleted face slot, so the commit gives B's copies other ids
    // than their overlay ids; one of B's kept faces was divided.
    std::int32_t divided = -1;
    TwoBoxes boxes(false, SegmentTableS::kIntersectionFlag, [&](TwoBoxes& t) {
        std::int32_t extra = -1;
        const std::int32_t corners[3] = {0, 2, 1};
        ASSERT_EQ(t.a->createFace(3, corners, extra, -1), 0);
        ASSERT_EQ(t.a->deleteFace(extra, false, nullptr, true), 0);
        t.overlayA = PolyOverlayS(t.a.get());
        divided = divideRingFace(t);
    });
    FaceAttributeU initial{}, value{}, special{};
    initial.iValue = 7;
    value.iValue = 42;
    special.iValue = 99;
    ASSERT_EQ(boxes.b->enableAttribute(eFaceAttrMaterial, &initial), 0);
    ASSERT_EQ(boxes.b->setAttributeToAllFaces(eFaceAttrMaterial, value), 0);
    ASSERT_EQ(boxes.b->setAttribute(divided, eFaceAttrMaterial, special, true), 0);

    const Assembled out = assemble(boxes, 0, 0);
    ASSERT_EQ(out.status, 0);
    ASSERT_TRUE(out.mesh);
    EXPECT_TRUE(closedAndOriented(*out.mesh));
    EXPECT_NEAR(volume(*out.mesh), 36.0, 1e-12);
    ASSERT_TRUE(out.mesh->isEnabledAttribute(eFaceAttrMaterial));
    int fromA = 0, fromB = 0, pieces = 0;
    std::int32_t f = -1;
    while (out.mesh->getNextFace(f) == 0) {
        FaceAttributeU got{};
        ASSERT_EQ(out.mesh->getAttribute(f, eFaceAttrMaterial, got, true), 0);
        if (centroid(*out.mesh, f)[0] < 1.0) {
            EXPECT_EQ(got.iValue, 7) << "face " << f; // A's faces get B's initial value
            ++fromA;
        } else if (got.iValue == 99) {
            ++pieces;
        } else {
            EXPECT_EQ(got.iValue, 42) << "face " << f;
            ++fromB;
        }
    }
    EXPECT_EQ(fromA, 10);
    EXPECT_EQ(pieces, 3); // the divided face and both pieces cut from it
    EXPECT_EQ(fromB, 60 - 2 - 1);
}

TEST(BooleanAssembly, ParameterizedMeshesKeepTheirUVs) {
    // UV = (x + 0.5 y, z + 0.25 y) on both boxes: every face of the result,
    // B's copies included (reversed or not, divided or not), must carry it.
    for (const int operation : {0, 1}) {
        SCOPED_TRACE(operation);
        TwoBoxes boxes(true, SegmentTableS::kIntersectionFlag, [](TwoBoxes& t) { divideRingFace(t); });
        const Assembled out = assemble(boxes, operation, 0);
        ASSERT_EQ(out.status, 0);
        ASSERT_TRUE(out.mesh && out.mesh->isParameterized());
        const auto& uvMesh = dynamic_cast<const ParameterizedPolyHedronI&>(*out.mesh);
        EXPECT_TRUE(closedAndOriented(*out.mesh));
        int faces = 0;
        std::int32_t f = -1;
        while (out.mesh->getNextFace(f) == 0) {
            std::vector<ParameterizedPolyHedronI::Point2> uvs;
            ASSERT_EQ(uvMesh.getUVCoordinatesOfFace(f, uvs), 0) << "face " << f;
            const PolygonFaceS& face = *out.mesh->getPointerOfFace(f);
            for (int k = 0; k < 3; ++k) {
                const Point3 p = pointOf(*out.mesh, face.mVtxId[k]);
                EXPECT_DOUBLE_EQ(uvs[static_cast<std::size_t>(k)][0], p[0] + 0.5 * p[1]);
                EXPECT_DOUBLE_EQ(uvs[static_cast<std::size_t>(k)][1], p[2] + 0.25 * p[1]);
            }
            ++faces;
        }
        EXPECT_EQ(faces, operation == 0 ? 10 + 58 + 2 : 10 + 2);
    }
}

TEST(BooleanAssembly, FailuresReportMinusNineAndLeaveNoMesh) {
    {
        SCOPED_TRACE("A changed after binding: the copy does not match");
        TwoBoxes boxes;
        std::int32_t extra = -1;
        const std::int32_t corners[3] = {0, 2, 1};
        ASSERT_EQ(boxes.a->createFace(3, corners, extra, -1), 0);
        const Assembled out = assemble(boxes, 0, 0);
        EXPECT_EQ(out.status, -9);
        EXPECT_FALSE(out.mesh);
        EXPECT_EQ(boxes.overlayA.mesh, boxes.a.get());
    }
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ": a commit that cannot be written");
        TwoBoxes boxes(false, SegmentTableS::kIntersectionFlag, [](TwoBoxes& t) {
            std::int32_t id = -1;
            t.overlayA.appendFace(0, 1, t.overlayA.pointCount + 100000, id, -1); // no such vertex
        });
        const Assembled out = assemble(boxes, 0, mode);
        EXPECT_EQ(out.status, -9);
        EXPECT_FALSE(out.mesh);
        EXPECT_EQ(boxes.overlayA.mesh, boxes.a.get());
    }
}

TEST(BooleanAssembly, CommitMapsTheIdsOfReusedSlots) {
    // Faces 1 and 3 deleted before binding; face 0 cut at its centroid m.
    const MeshPtr mesh = makeMesh(strip(2));
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    ASSERT_EQ(mesh->deleteFace(3, false, nullptr, true), 0);
    FaceAttributeU plain{}, cut{};
    plain.iValue = 1;
    cut.iValue = 5;
    ASSERT_EQ(mesh->enableAttribute(eFaceAttrMaterial, &plain), 0);
    ASSERT_EQ(mesh->setAttribute(0, eFaceAttrMaterial, cut, true), 0);
    PolyOverlayS overlay(mesh.get());
    std::int32_t m = -1, id = -1;
    overlay.appendVertex({2.0 / 3.0, 1.0 / 3.0, 0.0}, m);
    overlay.replaceFace(0, 0, 2, m);
    overlay.appendFace(2, 3, m, id, 0);
    overlay.appendFace(3, 0, m, id, 0);

    std::unordered_map<std::int32_t, std::int32_t> faceIdMap{{99, 99}};
    ASSERT_EQ(overlay.commit(faceIdMap), 0);
    // Free slots are reused oldest first: 1, 3, then 0 freed by the replacement.
    EXPECT_EQ(faceIdMap, (std::unordered_map<std::int32_t, std::int32_t>{{0, 1}, {4, 3}, {5, 0}}));
    const std::int32_t created = mesh->getPointCloudI()->getNumberOfPointSlots() - 1;
    EXPECT_EQ(pointOf(*mesh, created), (Point3{2.0 / 3.0, 1.0 / 3.0, 0.0}));
    const std::map<std::int32_t, std::array<std::int32_t, 3>> expected{
        {1, {0, 2, created}}, {3, {2, 3, created}}, {0, {3, 0, created}}, {2, {2, 4, 5}}};
    for (const auto& [face, corners] : expected) {
        ASSERT_TRUE(mesh->isEffectiveFace(face));
        const PolygonFaceS& got = *mesh->getPointerOfFace(face);
        EXPECT_EQ((std::array<std::int32_t, 3>{got.mVtxId[0], got.mVtxId[1], got.mVtxId[2]}), corners) << face;
        // The pieces of the cut face keep its material wherever they landed.
        FaceAttributeU value{};
        ASSERT_EQ(mesh->getAttribute(face, eFaceAttrMaterial, value, true), 0);
        EXPECT_EQ(value.iValue, face == 2 ? 1 : 5) << face;
    }
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
}

TEST(BooleanAssembly, CommitWritesTheUVEditsOfAParameterizedMesh) {
    const MeshPtr mesh = makeParameterizedMesh(strip(2));
    auto& uvMesh = dynamic_cast<ParameterizedPolyHedronI&>(*mesh);
    PolyOverlayS overlay(mesh.get());
    ASSERT_NE(overlay.uvMesh, nullptr);
    using Point2 = ParameterizedPolyHedronI::Point2;
    std::int32_t m = -1, uvm = -1, uvq = -1, id = -1;
    overlay.appendVertex({2.0 / 3.0, 1.0 / 3.0, 0.0}, m);
    overlay.appendUVPoint({0.9, 0.1}, uvm); // deliberately not the interpolated image
    overlay.appendUVPoint({5.0, 5.0}, uvq);
    // Face 0 cut at m with its UV face; face 2 keeps its corners, gets a new UV corner.
    overlay.replaceFace(0, 0, 2, m);
    overlay.replaceUVFace(overlay.getUVFaceId(0), 0, 2, uvm);
    overlay.appendFace(2, 3, m, id, 0);
    overlay.appendUVFace(2, 3, uvm, id);
    overlay.appendFace(3, 0, m, id, 0);
    overlay.appendUVFace(3, 0, uvm, id);
    const PolygonFaceS uv2 = overlay.getUVFace(overlay.getUVFaceId(2));
    overlay.replaceUVFace(overlay.getUVFaceId(2), uvq, uv2.mVtxId[1], uv2.mVtxId[2]);

    std::unordered_map<std::int32_t, std::int32_t> faceIdMap;
    ASSERT_EQ(overlay.commit(faceIdMap), 0);
    EXPECT_TRUE(faceIdMap.empty());
    // UV of the strip's vertices: (x + 0.5 y, z + 0.25 y).
    const Point2 v0{0.0, 0.0}, v2{1.0, 0.0}, v3{1.5, 0.25}, mid{0.9, 0.1};
    const std::map<std::int32_t, std::vector<Point2>> expected{
        {0, {v0, v2, mid}}, {4, {v2, v3, mid}}, {5, {v3, v0, mid}}, {2, {{5.0, 5.0}, {2.0, 0.0}, {2.5, 0.25}}}};
    for (const auto& [face, uvs] : expected) {
        std::vector<Point2> got;
        ASSERT_EQ(uvMesh.getUVCoordinatesOfFace(face, got), 0) << face;
        EXPECT_EQ(got, uvs) << face;
    }
    EXPECT_EQ(mesh->getNumberOfFaces(), 6);
}

TEST(BooleanAssembly, RebindKeepsOnlyMatchingMeshesAndUVs) {
    const GridBox shape = strip(2);
    enum class Uv { None, Kept };
    struct Case {
        const char* name;
        bool parameterizedOverlay;
        std::function<MeshPtr(const PolyHedronI&)> other;
        bool bound;
        Uv uv;
    };
    const Case cases[] = {
        {"exact copy", false, [](const PolyHedronI& m) { return MeshPtr(PolyHedronFactory::createPolyHedron(m, true)); },
         true, Uv::None},
        {"compacting copy", false,
         [](const PolyHedronI& m) {
             MeshPtr copy(PolyHedronFactory::createPolyHedron(m, true));
             copy->deleteFace(3, false, nullptr, true);
             return MeshPtr(PolyHedronFactory::createNonHomeomorphicPolyHedron(*copy, nullptr, true));
         },
         false, Uv::None},
        {"parameterised copy", true,
         [](const PolyHedronI& m) { return MeshPtr(PolyHedronFactory::createPolyHedron(m, true)); }, true, Uv::Kept},
        {"plain mesh for a parameterised overlay", true, [&](const PolyHedronI&) { return makeMesh(shape); }, true,
         Uv::None},
        {"parameterised copy with another UV slot count", true,
         [](const PolyHedronI& m) {
             MeshPtr copy(PolyHedronFactory::createPolyHedron(m, true));
             std::int32_t uv = -1;
             dynamic_cast<ParameterizedPolyHedronI&>(*copy).createUVVertex(ParameterizedPolyHedronI::Point2{0.0, 0.0},
                                                                            uv, -1);
             return copy;
         },
         true, Uv::None},
        {"parameterised mesh for a plain overlay", false, [&](const PolyHedronI&) { return makeParameterizedMesh(shape); },
         true, Uv::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr original = c.parameterizedOverlay ? makeParameterizedMesh(shape) : makeMesh(shape);
        PolyOverlayS overlay(original.get());
        const MeshPtr other = c.other(*original);
        ASSERT_TRUE(other);
        EXPECT_EQ(overlay.rebind(other.get()), c.bound);
        EXPECT_EQ(overlay.mesh, c.bound ? other.get() : original.get());
        if (!c.bound) {
            EXPECT_EQ(overlay.uvMesh != nullptr, c.parameterizedOverlay);
            continue;
        }
        if (c.uv == Uv::Kept) {
            EXPECT_EQ(overlay.parameterized, dynamic_cast<ParameterizedPolyHedronI*>(other.get()));
            EXPECT_EQ(overlay.uvMesh, overlay.parameterized->getUVPolyHedron());
        } else {
            EXPECT_EQ(overlay.parameterized, nullptr);
            EXPECT_EQ(overlay.uvMesh, nullptr);
        }
    }
}

TEST(BooleanAssembly, AppendFacesReusesMappedVerticesAndCarriesUVFaces) {
    std::int32_t divided = -1;
    TwoBoxes boxes(true, SegmentTableS::kIntersectionFlag, [&](TwoBoxes& t) { divided = divideRingFace(t); });
    const std::int32_t piece0 = boxes.overlayB.faceCount, piece1 = piece0 + 1;
    // The inner square's first face: all corners on the seam, mapped to A.
    std::int32_t seamFace = -1;
    while (boxes.b->getNextFace(seamFace) == 0)
        if (isInnerSquare(centroid(*boxes.b, seamFace))) break;
    const std::vector<std::int32_t> faces{divided, piece0, piece1, seamFace};

    for (const int operation : {0, 1}) {
        SCOPED_TRACE(operation);
        PolyOverlayS overlayA(boxes.a.get());
        std::vector<std::int32_t> vertexMap = boxes.vertexMap, faceMap;
        ASSERT_EQ(appendFaces(faces, boxes.overlayB, faceMap, overlayA, vertexMap, operation), 0);
        ASSERT_EQ(faceMap, (std::vector<std::int32_t>{overlayA.faceCount, overlayA.faceCount + 1,
                                                       overlayA.faceCount + 2, overlayA.faceCount + 3}));
        // The division's vertex is covered by the grown map.
        EXPECT_EQ(vertexMap.size(), boxes.overlayB.appendedVertices.size() + boxes.b->getPointCloudI()->getNumberOfPointSlots());
        ASSERT_EQ(overlayA.appendedUVFaces.size(), faces.size());
        for (std::size_t j = 0; j < faces.size(); ++j) {
            const PolygonFaceS from = boxes.overlayB.getFace(faces[j]);
            const PolygonFaceS to = overlayA.getFace(faceMap[j]);
            const PolygonFaceS uvTo = overlayA.appendedUVFaces[j];
            EXPECT_EQ(overlayA.appendedUVFaceOwners[j], faceMap[j]);
            for (int k = 0; k < 3; ++k) {
                const int source = operation == 1 ? 2 - k : k;
                PolyOverlayS::Point3 pb, pa;
                ASSERT_EQ(boxes.overlayB.getPoint(from.mVtxId[source], pb), 0);
                ASSERT_EQ(overlayA.getPoint(to.mVtxId[k], pa), 0);
                EXPECT_EQ(pa, pb);
                // A vertex of B on the seam is A's own; any other is appended.
                const std::int32_t v = from.mVtxId[source];
                const bool mapped = v < static_cast<std::int32_t>(boxes.vertexMap.size()) &&
                                    boxes.vertexMap[static_cast<std::size_t>(v)] >= 0;
                EXPECT_EQ(mapped, to.mVtxId[k] < overlayA.pointCount);
                if (j == 3) {
                    EXPECT_TRUE(mapped);
                }
                PolyOverlayS::Point2 uv;
                ASSERT_EQ(overlayA.getUVPoint(uvTo.mVtxId[k], uv), 0);
                EXPECT_DOUBLE_EQ(uv[0], pb[0] + 0.5 * pb[1]);
                EXPECT_DOUBLE_EQ(uv[1], pb[2] + 0.25 * pb[1]);
            }
        }
    }
}
