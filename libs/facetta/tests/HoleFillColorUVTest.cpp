// Hole filler: subdivision of long loop edges before the triangulation, and
// the material, UV and colour the patch and the inserted vertices take from
// the surrounding mesh.
#include "UVMeshTestSupport.h"

#include <facetta/FaceAttributeU.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>

#include "cleaner/PolyHoleFiller.h"

#include <numerix/LogCapture.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace FacettaUVTest;
using Facetta::PolyHoleFiller;

namespace {

using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;
constexpr std::int32_t kColor = 10001;
constexpr std::int32_t kMaterial = Facetta::eFaceAttrMaterial;

std::unique_ptr<Facetta::PolyLoopI> loopOf(Facetta::PolyHedronI* mesh, const std::vector<std::int32_t>& ids) {
    return std::unique_ptr<Facetta::PolyLoopI>(Facetta::PolyLineFactory::createPolyLoop(mesh, ids));
}

// A mesh over the points with the triangles; parameterised with UV = 0.5 (x, y)
// and one UV vertex per vertex when uv is set.
MeshPtr makeMesh(std::vector<Point3> points, const std::vector<std::vector<std::int32_t>>& faces, bool uv) {
    if (!uv) return FacettaMeshTest::makeMesh(points, faces);
    std::vector<Point2> uvPoints;
    for (const Point3& p : points) uvPoints.emplace_back(0.5 * p[0], 0.5 * p[1]);
    std::vector<PolygonFaceS> records, uvRecords;
    std::vector<std::int32_t> relation;
    for (const auto& f : faces) {
        relation.push_back(static_cast<std::int32_t>(records.size()));
        records.emplace_back(f[0], f[1], f[2]);
        uvRecords.emplace_back(f[0], f[1], f[2]);
    }
    MeshPtr mesh(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, records, uvRecords,
                                                                           relation));
    EXPECT_TRUE(mesh);
    return mesh;
}

// Every face gets material `value`; new faces start with `initial`.
void setMaterials(Facetta::PolyHedronI& mesh, std::int32_t initial, std::int32_t value) {
    Facetta::FaceAttributeU v{};
    v.iValue = initial;
    ASSERT_GE(mesh.enableAttribute(kMaterial, &v), 0);
    v.iValue = value;
    ASSERT_GE(mesh.setAttributeToAllFaces(kMaterial, v), 0);
}

// Colour linear in the position (within [0, 1] for x, y up to 64), so any
// blend along a straight edge is known.
Facetta::PointAttributeU colourAt(const Point3& p) {
    Facetta::PointAttributeU c{};
    c.fValue[0] = static_cast<float>(p[0] / 64.0);
    c.fValue[1] = static_cast<float>(p[1] / 64.0);
    c.fValue[2] = 0.25f;
    c.fValue[3] = 1.0f;
    return c;
}

void setColours(Facetta::PolyHedronI& mesh) {
    Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    ASSERT_GE(cloud.enableAttribute(kColor), 0);
    for (std::int32_t v = 0; v < cloud.getNumberOfPointSlots(); ++v) {
        Point3 p;
        if (mesh.getCoordinatesOfPoint(v, p) == 0) cloud.setAttribute(v, kColor, colourAt(p), true);
    }
}

Facetta::PointAttributeU colourOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Facetta::PointAttributeU c{};
    EXPECT_EQ(mesh.getPointCloudI()->getAttribute(v, kColor, c, true), 0) << "vertex " << v;
    return c;
}

// A hole given by its loop (clockwise seen from +z, so that the faces around
// run along it); every loop edge flagged as a mesh edge gets an outer triangle.
struct Frame {
    MeshPtr mesh;
    std::vector<std::int32_t> loop;
};

Frame makeFrame(const std::vector<Point3>& loop, const std::vector<bool>& meshEdge, bool uv, double farSize = 0.0) {
    std::vector<Point3> points = loop;
    std::vector<std::vector<std::int32_t>> faces;
    const std::size_t n = loop.size();
    for (std::size_t e = 0; e < n; ++e) {
        if (!meshEdge[e]) continue;
        const Point3 a = loop[e], b = loop[(e + 1) % n];
        const Point3 d = b - a;
        const Point3 outward = Point3{-d[1], d[0], 0.0} * (0.5 / d.length());
        points.push_back((a + b) * 0.5 + outward);
        faces.push_back({static_cast<std::int32_t>(e), static_cast<std::int32_t>((e + 1) % n),
                         static_cast<std::int32_t>(points.size() - 1)});
    }
    if (farSize > 0.0) {
        // Long edges elsewhere raise the mesh's mean edge length.
        const auto first = static_cast<std::int32_t>(points.size());
        points.insert(points.end(), {{5000, 0, 0}, {5000 + farSize, 0, 0}, {5000, farSize, 0}});
        faces.push_back({first, first + 1, first + 2});
    }
    Frame frame{makeMesh(points, faces, uv), {}};
    for (std::size_t i = 0; i < n; ++i) frame.loop.push_back(static_cast<std::int32_t>(i));
    return frame;
}

// Square hole of side 2: six mesh edges of length 1 and the bottom, from
// (2, 0) to (0, 0), a gap edge of length exactly 2. A far triangle of legs
// 70 makes the mean mesh edge about 12 (above ten loop mesh edges), of legs
// 44 about 7.8.
Frame gapSquare(bool uv, double farSize = 0.0) {
    return makeFrame({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}, {2, 0, 0}},
                     {true, true, true, true, true, true, false}, uv, farSize);
}

// Rectangle 45 x h: unit mesh edges up the left, along the top and down the
// right, and one mesh edge of 45 along the bottom. For h = 21 that edge is
// exactly 30 times the mean loop edge (1.5).
Frame longEdgeRectangle(int h, bool uv) {
    std::vector<Point3> loop;
    for (int y = 0; y <= h; ++y) loop.emplace_back(0.0, y, 0.0);
    for (int x = 1; x <= 45; ++x) loop.emplace_back(x, h, 0.0);
    for (int y = h - 1; y >= 0; --y) loop.emplace_back(45.0, y, 0.0);
    return makeFrame(loop, std::vector<bool>(loop.size(), true), uv);
}

std::vector<Point3> loopPoints(const Facetta::PolyLoopI& loop) {
    std::vector<Point3> points;
    loop.getCoordinatesOfVertices(points);
    return points;
}

std::vector<std::int32_t> loopIds(const Facetta::PolyLoopI& loop) {
    std::vector<std::int32_t> ids;
    loop.getVertexIds(ids);
    return ids;
}

int uvVertexCount(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    return dynamic_cast<const ParameterizedPolyHedronI&>(mesh).getNumberOfUVVertices(v);
}

// The single UV point of a vertex.
Point2 uvAt(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    const auto& uvMesh = dynamic_cast<const ParameterizedPolyHedronI&>(mesh);
    std::unordered_set<std::int32_t> ids;
    uvMesh.getUVVertexIds(v, ids);
    EXPECT_EQ(ids.size(), 1u) << "vertex " << v;
    return ids.empty() ? Point2{-1.0, -1.0} : uvOf(uvMesh, *ids.begin());
}

} // namespace

// ---------------------------------------------------------------- subdivision

struct SubdivisionCase {
    const char* name;
    bool remesh, fair;
    int division;
    double farSize;
    int loopSize; // after preparation; 7 means nothing inserted
    bool curved;
};

class HoleLoopSubdivision : public ::testing::TestWithParam<SubdivisionCase> {};

TEST_P(HoleLoopSubdivision, GapEdgeDivision) {
    const SubdivisionCase c = GetParam();
    Frame frame = gapSquare(false, c.farSize);
    auto loop = loopOf(frame.mesh.get(), frame.loop);
    PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(c.remesh, c.fair, 0.0);
    filler.setDivision(c.division);
    ASSERT_EQ(filler.prepareLoop(false), 0);
    ASSERT_TRUE(filler.workLoop());
    EXPECT_EQ(filler.workLoop()->getNumberOfVertices(), c.loopSize);
    EXPECT_EQ(filler.loop()->getNumberOfVertices(), c.loopSize);
    EXPECT_EQ(filler.isCurved(), c.curved);
    EXPECT_EQ(filler.meanBoundaryLength(), c.remesh ? 8.0 / 7.0 : 0.0);
    const std::vector<Point3> points = loopPoints(*filler.workLoop());
    const int inserted = c.loopSize - 7;
    for (int m = 1; m <= inserted && !c.curved; ++m) {
        // Straight division of the bottom edge from (2, 0) to (0, 0).
        const Point3& p = points[static_cast<std::size_t>(6 + m)];
        EXPECT_NEAR(p[0], 2.0 - 2.0 * m / (inserted + 1), 1e-15);
        EXPECT_EQ(p[1], 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoleLoopSubdivision,
    ::testing::Values(
        SubdivisionCase{"RemeshOff", false, false, 4, 0.0, 7, false},
        // Gap edge exactly 2 x scale x wave: divided, in int(2 / 1) = 2 parts.
        SubdivisionCase{"AutomaticAtTheLimit", true, false, -1, 0.0, 8, false},
        SubdivisionCase{"DivisionZero", true, false, 0, 0.0, 7, false},
        SubdivisionCase{"DivisionOne", true, false, 1, 0.0, 7, false},
        SubdivisionCase{"DivisionFour", true, false, 4, 0.0, 10, false},
        // Curved: 1.5 x 2 / 1 gives three parts.
        SubdivisionCase{"FairCurved", true, true, -1, 0.0, 9, true},
        // Mean mesh edge at least ten times the loop's mesh edges: scale 4.
        SubdivisionCase{"CoarseMesh", true, false, -1, 70.0, 7, false},
        SubdivisionCase{"AlmostCoarseMesh", true, false, -1, 44.0, 8, false},
        SubdivisionCase{"CoarseMeshExplicitCount", true, false, 4, 70.0, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HoleLoopSubdivision, CurvedGapEdgeLeavesTheChord) {
    // Outer triangles at both ends of the gap edge tilted up: the end normals
    // lean, and the curved segment leaves the straight chord.
    Frame frame = gapSquare(false);
    for (std::int32_t outer : {7, 12}) {
        Point3 p;
        frame.mesh->getCoordinatesOfPoint(outer, p);
        frame.mesh->getPointCloudI()->setCoordinatesOfPoint(outer, Point3{p[0], p[1], 0.6}, true);
    }
    const auto inserted = [&](bool fair) {
        auto loop = loopOf(frame.mesh.get(), frame.loop);
        PolyHoleFiller filler;
        filler.setLoop(loop.get(), false);
        filler.setParameters(true, fair, 0.0);
        filler.setDivision(3);
        EXPECT_EQ(filler.prepareLoop(false), 0);
        EXPECT_EQ(filler.isCurved(), fair);
        std::vector<Point3> points = loopPoints(*filler.workLoop());
        return std::vector<Point3>(points.begin() + 7, points.end());
    };
    const std::vector<Point3> straight = inserted(false), curved = inserted(true);
    ASSERT_EQ(straight.size(), 2u);
    ASSERT_EQ(curved.size(), 2u);
    double offChord = 0.0;
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(straight[k][1], 0.0);
        EXPECT_EQ(straight[k][2], 0.0);
        offChord = std::max(offChord, std::hypot(curved[k][1], curved[k][2]));
    }
    EXPECT_GT(offChord, 1e-3);
}

struct LongEdgeCase {
    const char* name;
    int height;
    int division;
    bool divided;
};

class HoleLoopLongMeshEdge : public ::testing::TestWithParam<LongEdgeCase> {};

TEST_P(HoleLoopLongMeshEdge, SplitsTheFaceOnTheEdge) {
    const LongEdgeCase c = GetParam();
    Frame frame = longEdgeRectangle(c.height, false);
    const int n = static_cast<int>(frame.loop.size());
    const int faces = frame.mesh->getNumberOfFaces();
    auto loop = loopOf(frame.mesh.get(), frame.loop);
    PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, false, 0.0);
    filler.setDivision(c.division);
    ASSERT_EQ(filler.prepareLoop(false), 0);
    EXPECT_EQ(filler.workLoop()->getNumberOfVertices(), n + (c.divided ? 1 : 0));
    EXPECT_EQ(frame.mesh->getNumberOfFaces(), faces + (c.divided ? 1 : 0));
    if (!c.divided) return;
    // Inserted after the last corner (45, 0), halfway along the bottom; the
    // loop's new edges both have a face.
    const std::vector<std::int32_t> ids = loopIds(*filler.loop());
    Point3 p;
    ASSERT_EQ(frame.mesh->getCoordinatesOfPoint(ids.back(), p), 0);
    EXPECT_EQ(p[0], 22.5);
    EXPECT_EQ(p[1], 0.0);
    std::vector<std::int32_t> around;
    EXPECT_EQ(frame.mesh->getAdjacentFacesOfEdge(ids[ids.size() - 2], ids.back(), around), 0);
    EXPECT_EQ(around.size(), 1u);
    EXPECT_EQ(frame.mesh->getAdjacentFacesOfEdge(ids.back(), ids.front(), around), 0);
    EXPECT_EQ(around.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoleLoopLongMeshEdge,
    ::testing::Values(LongEdgeCase{"ExactlyThirtyMeansKept", 21, -1, false},
                      LongEdgeCase{"LongerDivided", 30, -1, true}, LongEdgeCase{"DivisionZero", 30, 0, false},
                      LongEdgeCase{"DivisionOne", 30, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- inserted vertices

class HoleLoopInsertedVertices : public ::testing::TestWithParam<int> {};

TEST_P(HoleLoopInsertedVertices, GapEdgeVerticesBlendColourAndUV) {
    const int outputType = GetParam();
    Frame frame = gapSquare(true);
    setMaterials(*frame.mesh, -1, 5);
    setColours(*frame.mesh);
    auto loop = loopOf(frame.mesh.get(), frame.loop);
    PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setParameters(true, false, 0.0);
    filler.setDivision(4);
    filler.setOutputType(outputType);
    ASSERT_EQ(filler.prepareLoop(false), 0);
    const std::vector<std::int32_t> work = loopIds(*filler.workLoop()), source = loopIds(*filler.loop());
    ASSERT_EQ(work.size(), 10u);
    ASSERT_EQ(source.size(), 10u);
    Facetta::PolyHedronI* workMesh = nullptr;
    filler.getPolyHedron(&workMesh);
    MeshPtr patch(outputType ? workMesh : nullptr);
    ASSERT_TRUE(workMesh->isParameterized());
    for (std::size_t k = 7; k < 10; ++k) {
        const double x = 2.0 - 0.5 * static_cast<double>(k - 6);
        for (auto [mesh, id] : {std::pair{workMesh, work[k]}, std::pair{frame.mesh.get(), source[k]}}) {
            const Facetta::PointAttributeU c = colourOf(*mesh, id);
            EXPECT_NEAR(c.fValue[0], x / 64.0, 1e-6) << "vertex " << id;
            EXPECT_NEAR(c.fValue[1], 0.0, 1e-6);
            EXPECT_NEAR(c.fValue[2], 0.25, 1e-6);
            const Point2 uv = uvAt(*mesh, id);
            EXPECT_NEAR(uv[0], 0.5 * x, 1e-15);
            EXPECT_NEAR(uv[1], 0.0, 1e-15);
        }
    }
    if (outputType) {
        // Loop vertices of the patch carry one UV vertex each, at the source's.
        for (std::size_t k = 0; k < 7; ++k) {
            const Point2 uv = uvAt(*workMesh, work[k]);
            EXPECT_EQ(uv[0], 0.5 * frame.mesh->getPointerOfPoint(source[k])[0]);
            EXPECT_EQ(uv[1], 0.5 * frame.mesh->getPointerOfPoint(source[k])[1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OutputTypes, HoleLoopInsertedVertices, ::testing::Values(0, 1));

TEST(HoleLoopInsertedVertices, MeshEdgeVertexTakesItsUVFromTheSplitOnly) {
    for (int outputType : {0, 1}) {
        Frame frame = longEdgeRectangle(30, true);
        setMaterials(*frame.mesh, -1, 5);
        setColours(*frame.mesh);
        auto loop = loopOf(frame.mesh.get(), frame.loop);
        PolyHoleFiller filler;
        filler.setLoop(loop.get(), false);
        filler.setParameters(true, false, 0.0);
        filler.setOutputType(outputType);
        ASSERT_EQ(filler.prepareLoop(false), 0);
        const std::vector<std::int32_t> source = loopIds(*filler.loop()), work = loopIds(*filler.workLoop());
        ASSERT_EQ(source.size(), 107u);
        Facetta::PolyHedronI* workMesh = nullptr;
        filler.getPolyHedron(&workMesh);
        MeshPtr patch(outputType ? workMesh : nullptr);
        for (auto [mesh, id] : {std::pair{frame.mesh.get(), source.back()}, std::pair{workMesh, work.back()}}) {
            EXPECT_EQ(uvVertexCount(*mesh, id), 1) << "output type " << outputType;
            EXPECT_NEAR(uvAt(*mesh, id)[0], 11.25, 1e-12);
            EXPECT_NEAR(colourOf(*mesh, id).fValue[0], 22.5 / 64.0, 1e-6);
        }
        EXPECT_TRUE(uvSideIsConsistent(dynamic_cast<const ParameterizedPolyHedronI&>(*frame.mesh)));
    }
}

// ---------------------------------------------------------------- patch attributes

namespace {

// 4 x 4 unit squares with the middle 2 x 2 removed; the hole loop runs
// clockwise seen from +z, as the faces around it do. UV = 0.5 (x, y) (plus the
// island offset right of the seam column).
Frame gridWithHole(bool uv, int seamColumn) {
    Frame frame;
    if (uv) {
        frame.mesh = makeUVGrid(4, 4, seamColumn);
    } else {
        std::vector<Point3> points;
        std::vector<std::vector<std::int32_t>> faces;
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) points.emplace_back(i, j, 0.0);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const std::int32_t a = j * 5 + i;
                faces.push_back({a, a + 1, a + 6});
                faces.push_back({a, a + 6, a + 5});
            }
        frame.mesh = FacettaMeshTest::makeMesh(points, faces);
    }
    std::vector<std::int32_t> hole;
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i) {
            hole.push_back(2 * (j * 4 + i));
            hole.push_back(2 * (j * 4 + i) + 1);
        }
    EXPECT_EQ(frame.mesh->deleteFaces(hole, true, nullptr, true), 0);
    frame.loop = {6, 11, 16, 17, 18, 13, 8, 7};
    return frame;
}

} // namespace

struct PatchCase {
    const char* name;
    int seamColumn; // 2 cuts the UV across the hole
    bool colorLess;
    int outputType;
    bool colours;
    int status;
    bool uvFaces;
    std::int32_t material;
};

class HolePatchAttributes : public ::testing::TestWithParam<PatchCase> {};

TEST_P(HolePatchAttributes, MaterialAndUVOfTheNewFaces) {
    const PatchCase c = GetParam();
    Frame frame = gridWithHole(true, c.seamColumn);
    setMaterials(*frame.mesh, 7, 3);
    if (c.colours) setColours(*frame.mesh);
    const int sourceFaces = frame.mesh->getNumberOfFaces();
    auto loop = loopOf(frame.mesh.get(), frame.loop);
    PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.setOutputType(c.outputType);
    if (c.colorLess) filler.setColorLess();
    filler.execute();
    EXPECT_EQ(filler.getStatus(), c.status);
    Facetta::PolyHedronI* work = nullptr;
    filler.getPolyHedron(&work);
    MeshPtr patch(c.outputType ? work : nullptr);
    ASSERT_TRUE(work && work->isParameterized());
    const auto& uvWork = dynamic_cast<const ParameterizedPolyHedronI&>(*work);
    EXPECT_EQ(frame.mesh->getNumberOfFaces(), sourceFaces + (c.outputType ? 0 : 6));
    ASSERT_EQ(filler.getFaces().size(), 6u);
    for (std::int32_t f : filler.getFaces()) {
        Facetta::FaceAttributeU m{};
        ASSERT_EQ(work->getAttribute(f, kMaterial, m, true), 0);
        EXPECT_EQ(m.iValue, c.material) << "face " << f;
        EXPECT_EQ(uvWork.getUVFaceId(f) >= 0, c.uvFaces) << "face " << f;
        if (!c.uvFaces) continue;
        const PolygonFaceS& face = *work->getPointerOfFace(f);
        for (int k = 0; k < 3; ++k) {
            Point2 uv;
            ASSERT_EQ(uvWork.getUVCoordinateOfCorner(f, k, uv), 0);
            const double* p = work->getPointerOfPoint(face[k]);
            EXPECT_EQ(uv[0], 0.5 * p[0]);
            EXPECT_EQ(uv[1], 0.5 * p[1]);
        }
    }
    EXPECT_TRUE(uvSideIsConsistent(uvWork));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HolePatchAttributes,
    ::testing::Values(PatchCase{"ContinuousUV", 0, false, 0, false, 0, true, 3},
                      PatchCase{"ContinuousUVSeparatePatch", 0, false, 1, false, 0, true, 3},
                      // Discontinuous UV and no colours: incomplete transfer.
                      PatchCase{"SeamAcrossHole", 2, false, 0, false, 2, false, 7},
                      PatchCase{"SeamAcrossHoleWithColours", 2, false, 0, true, 0, false, 7},
                      PatchCase{"ColourLess", 0, true, 0, false, 0, false, 7},
                      PatchCase{"ColourLessSeparatePatch", 0, true, 1, false, 0, false, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HolePatchAttributes, LoopVertexWithoutUVReportsIncompleteTransfer) {
    Frame frame = gridWithHole(true, 0);
    setMaterials(*frame.mesh, 7, 3);
    // Vertex 6 = (1, 1) loses every UV face around it, hence its UV vertex.
    auto& uvMesh = dynamic_cast<ParameterizedPolyHedronI&>(*frame.mesh);
    std::vector<std::int32_t> around;
    ASSERT_EQ(frame.mesh->getAdjacentFacesOfVertex(6, around), 0);
    for (std::int32_t f : around) ASSERT_EQ(uvMesh.deleteUVFaceOfFace(f, nullptr, true), 0);
    ASSERT_EQ(uvMesh.getNumberOfUVVertices(6), 0);
    const int uvVertices = uvMesh.getUVPolyHedron()->getPointCloudI()->getNumberOfPoints();
    auto loop = loopOf(frame.mesh.get(), frame.loop);
    PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    filler.execute();
    EXPECT_EQ(filler.getStatus(), 2);
    // The UV face creator stopped before making UV vertices.
    EXPECT_EQ(uvMesh.getUVPolyHedron()->getPointCloudI()->getNumberOfPoints(), uvVertices);
    EXPECT_EQ(uvMesh.getNumberOfUVVertices(6), 0);
}

TEST(HolePatchAttributes, InnerVertexTakesTheNearestLoopColour) {
    Frame frame = gridWithHole(false, 0);
    setColours(*frame.mesh);
    auto loop = loopOf(frame.mesh.get(), frame.loop);
    PolyHoleFiller filler;
    filler.setLoop(loop.get(), false);
    ASSERT_EQ(filler.prepareLoop(false), 0);
    ASSERT_EQ(filler.Fill(), 0);
    // Split the first patch triangle at a point close to its first corner, as
    // the refinement would.
    std::vector<std::int32_t>& faces = filler.getFaces();
    const std::int32_t f = faces.front();
    std::vector<std::int32_t> corner;
    ASSERT_EQ(frame.mesh->getVerticesOfFace(f, corner, true), 0);
    Point3 p[3];
    for (int k = 0; k < 3; ++k) frame.mesh->getCoordinatesOfPoint(corner[static_cast<std::size_t>(k)], p[k]);
    const Point3 at = p[0] * 0.8 + p[1] * 0.1 + p[2] * 0.1;
    std::int32_t z = -1, g = -1, h = -1;
    ASSERT_EQ(frame.mesh->createVertex(at, z, -1), 0);
    ASSERT_EQ(frame.mesh->replaceVertexOfFace(f, corner[0], z), 0);
    ASSERT_EQ(frame.mesh->createFace({corner[0], z, corner[2]}, g, -1), 0);
    ASSERT_EQ(frame.mesh->createFace({corner[0], corner[1], z}, h, -1), 0);
    faces.push_back(g);
    faces.push_back(h);
    const Facetta::PointAttributeU loopColour = colourOf(*frame.mesh, corner[0]);
    EXPECT_EQ(filler.colorFaces(), 0);
    const Facetta::PointAttributeU c = colourOf(*frame.mesh, z);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.fValue[k], loopColour.fValue[k]);
    // Loop vertices keep their colours.
    for (std::int32_t v : frame.loop) {
        Point3 q;
        frame.mesh->getCoordinatesOfPoint(v, q);
        EXPECT_EQ(colourOf(*frame.mesh, v).fValue[0], colourAt(q).fValue[0]);
    }
}

TEST(HoleLoopTrace, PreparationAndUVTransferWriteTheirLines) {
    Numerix::LogCapture capture("Facetta::*", 0);
    {
        Frame frame = gapSquare(true);
        setMaterials(*frame.mesh, -1, 5);
        auto loop = loopOf(frame.mesh.get(), frame.loop);
        PolyHoleFiller filler;
        filler.setLoop(loop.get(), false);
        filler.setParameters(true, true, 0.0);
        ASSERT_EQ(filler.prepareLoop(true), 0);
    }
    EXPECT_TRUE(capture.contains(L" UVcontinuity= true"));
    EXPECT_TRUE(capture.contains(L" wave= 1, wne= 6,"));
    EXPECT_TRUE(capture.contains(L" chordLegnth= 2, div= 3"));
    EXPECT_TRUE(capture.contains(L" m_nv= 9"));
    EXPECT_TRUE(capture.contains(L" cp[3][*] 0 0 0"));
    capture.clear();
    {
        Frame frame = gridWithHole(true, 0);
        setMaterials(*frame.mesh, 7, 3);
        auto loop = loopOf(frame.mesh.get(), frame.loop);
        PolyHoleFiller filler;
        filler.setLoop(loop.get(), false);
        filler.execute();
        EXPECT_EQ(filler.getStatus(), 0);
    }
    EXPECT_TRUE(capture.contains(L"enter PolyHoleFiller::colorFaces: UV= true, material= true, Vcolor= false"));
    EXPECT_TRUE(capture.contains(L"enter PolyHedronOperator::PolyMVCUVFaceCreator: 8 constraint, 6 faces"));
    EXPECT_TRUE(capture.contains(L"exit PolyHoleFiller::execute. status= 0, 6 face(s) created."));
}
