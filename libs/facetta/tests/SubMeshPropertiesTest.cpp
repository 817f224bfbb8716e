#include "PropertyTestShapes.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyPropertyI.h>
#include <facetta/SubPolyS.h>

#include <memory>
#include <numeric>

namespace {

using namespace proptest;
using Facetta::PolyPropertyI;
using Facetta::PolyPropertyS;
using Facetta::SubPolyS;
namespace PMP = CGAL::Polygon_mesh_processing;

SubPolyS selection(Facetta::PolyHedronI& mesh, std::vector<std::int32_t> faces) {
    SubPolyS s;
    s.mMasterSP = &mesh;
    s.mFaceIds = std::move(faces);
    return s;
}

std::vector<std::int32_t> allFaces(const Facetta::PolyHedronI& mesh) {
    std::vector<std::int32_t> ids;
    mesh.getAllIdOfFace(ids);
    return ids;
}

// All faces of a closed mesh: the same figures as the whole mesh.
TEST(SubMeshProperties, AllFacesOfAClosedMeshMatchTheWholeMesh) {
    const Shape shape = sphere(1.1, 4, Point3(0.4, 0.1, -0.2));
    MeshPtr mesh = shape.mesh();
    Calculator calc = calculator(*mesh);
    PolyPropertyS whole, part;
    ASSERT_EQ(calc->calculate(whole), 0);
    ASSERT_EQ(calc->calculate(selection(*mesh, allFaces(*mesh)), part), 0);
    EXPECT_TRUE(part.isSolid);
    EXPECT_TRUE(part.boundaryLoops.empty());
    EXPECT_EQ(part.numberOfShells, 1);
    EXPECT_EQ(part.numberOfFaces, static_cast<int>(shape.faces.size()));
    EXPECT_TRUE(near(part.volume, whole.volume, 1e-12));
    EXPECT_TRUE(near(part.area, whole.area, 1e-12));
    EXPECT_TRUE(near(part.gravityCenter, toPoint(PMP::centroid(shape.cgal())), 1e-12, 2.0));
    EXPECT_EQ(part.box, whole.box);
    EXPECT_EQ(part.numberOfEdges, whole.numberOfEdges);
    EXPECT_NEAR(part.meanEdgeLength, whole.meanEdgeLength, 1e-12);
}

// Half of a closed sphere: the cut loop makes it open, and its lid closes
// it like the fan closes it for CGAL.
TEST(SubMeshProperties, CutSelectionIsOpenAndItsLidsCloseIt) {
    const Shape shape = sphere(1.0, 3, Point3(0.1, 0.2, 0.3));
    MeshPtr mesh = shape.mesh();
    std::vector<std::int32_t> lower;
    Shape half;
    half.points = shape.points;
    for (std::size_t f = 0; f < shape.faces.size(); ++f) {
        const auto& ids = shape.faces[f];
        if (shape.points[ids[0]][2] + shape.points[ids[1]][2] + shape.points[ids[2]][2] < 3 * 0.3) {
            lower.push_back(static_cast<std::int32_t>(f));
            half.faces.push_back(ids);
        }
    }
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(selection(*mesh, lower), r), 1);
    EXPECT_FALSE(r.isSolid);
    ASSERT_EQ(r.boundaryLoops.size(), 1u);
    EXPECT_EQ(r.numberOfFaces, static_cast<int>(lower.size()));
    EXPECT_EQ(r.gravityCenter, r.surfaceCenter);
    const CgalMesh closed = closedByLids(half, r.boundaryLoops, r.lids);
    ASSERT_TRUE(CGAL::is_closed(closed));
    EXPECT_TRUE(near(r.volume + r.totalLidVolume, PMP::volume(closed), 1e-9));
    EXPECT_TRUE(near(r.area, PMP::area(half.cgal()), 1e-12));
}

// All faces of the cube without its top: the mesh's own loop touches the
// selection and makes it open, whether or not a whole-mesh calculation came
// first; the selection call leaves the calculator's results alone.
TEST(SubMeshProperties, TouchingLoopMakesTheSelectionOpen) {
    MeshPtr mesh = openCube().mesh();
    for (bool wholeFirst : {false, true}) {
        Calculator calc = calculator(*mesh);
        PolyPropertyS whole;
        if (wholeFirst) {
            ASSERT_EQ(calc->calculate(whole), 1);
        }
        PolyPropertyS part;
        ASSERT_EQ(calc->calculate(selection(*mesh, allFaces(*mesh)), part), 1);
        EXPECT_FALSE(part.isSolid);
        ASSERT_EQ(part.boundaryLoops.size(), 1u);
        EXPECT_NEAR(part.volume + part.totalLidVolume, 1.0, 1e-12);

        RecordingSink sink;
        ASSERT_EQ(calc->calculate(whole, &sink), 1);
        EXPECT_EQ(sink.calls() == 0, wholeFirst);
    }
}

// Parts of a closed cube: anything short of all faces is cut open, with one
// loop per separate piece.
TEST(SubMeshProperties, SelectionCases) {
    MeshPtr cubeMesh = cube().mesh();
    struct Case {
        const char* name;
        std::vector<std::int32_t> faces;
        int result;
        int shells;
        double area;
    };
    // Faces 0, 1 bottom; 2, 3 top; 4, 5 front (y = 0).
    for (const Case& c : {Case{"bottom", {0, 1}, 1, 1, 1.0}, Case{"bottomAndTop", {0, 1, 2, 3}, 1, 2, 2.0},
                          Case{"allButOne", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 1, 5.5},
                          Case{"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, 1, 6.0}}) {
        SCOPED_TRACE(c.name);
        PolyPropertyS r;
        EXPECT_EQ(calculator(*cubeMesh)->calculate(selection(*cubeMesh, c.faces), r), c.result);
        EXPECT_EQ(r.numberOfShells, c.shells);
        EXPECT_NEAR(r.area, c.area, 1e-12);
        EXPECT_EQ(r.numberOfFaces, static_cast<int>(c.faces.size()));
        EXPECT_EQ(r.boundaryLoops.size(), c.result == 0 ? 0u : static_cast<std::size_t>(c.shells));
    }
}

TEST(SubMeshProperties, BottomSquareFigures) {
    MeshPtr mesh = cube().mesh();
    PolyPropertyS r;
    ASSERT_EQ(calculator(*mesh)->calculate(selection(*mesh, {0, 1}), r), 1);
    EXPECT_EQ(r.numberOfEdges, 5);
    EXPECT_NEAR(r.meanEdgeLength, (4 + std::sqrt(2.0)) / 5, 1e-14);
    EXPECT_NEAR(r.maxEdgeLength, std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(r.minEdgeLength, 1.0, 1e-14);
    EXPECT_EQ(r.referencePoint, Point3(0.5, 0.5, 0));
    EXPECT_EQ(r.size, Point3(1, 1, 0));
    EXPECT_EQ(r.volume, 0.0);
    EXPECT_EQ(r.surfaceCenter, Point3(0.5, 0.5, 0));
    EXPECT_EQ(r.pointCloud, mesh->getPointCloudI());
    ASSERT_EQ(r.lids.size(), 1u);
    EXPECT_NEAR(std::abs(r.totalLidArea), 1.0, 1e-12);
}

// Deleted, out-of-range and repeated ids add nothing; a selection with no
// effective face is refused with the record reset.
TEST(SubMeshProperties, IneffectiveIdsAndEmptySelections) {
    Shape shape = cube();
    shape.faces.push_back({0, 1, 7});
    MeshPtr mesh = shape.mesh();
    ASSERT_EQ(mesh->deleteFace(12, false, nullptr, true), 0);
    Calculator calc = calculator(*mesh);

    std::vector<std::int32_t> ids(12);
    std::iota(ids.begin(), ids.end(), 0);
    ids.insert(ids.end(), {12, 5, 5, 400, -3});
    PolyPropertyS r;
    ASSERT_EQ(calc->calculate(selection(*mesh, ids), r), 0);
    EXPECT_NEAR(r.volume, 1.0, 1e-12);
    EXPECT_NEAR(r.area, 6.0, 1e-12);
    EXPECT_EQ(r.numberOfFaces, 12);

    for (const std::vector<std::int32_t>& none : {std::vector<std::int32_t>{}, std::vector<std::int32_t>{12, 99}}) {
        PolyPropertyS empty;
        empty.area = 7.0;
        EXPECT_EQ(calc->calculate(selection(*mesh, none), empty), -9);
        EXPECT_EQ(empty.area, 0.0);
        EXPECT_EQ(empty.box, kEmptyBox);
        EXPECT_EQ(empty.numberOfFaces, 0);
    }

    // Faces of another mesh.
    MeshPtr other = cube().mesh();
    PolyPropertyS foreign;
    EXPECT_EQ(calc->calculate(selection(*other, {0, 1}), foreign), -1);
}

TEST(SubMeshProperties, StopAtFirstCheckpoint) {
    MeshPtr mesh = cube().mesh();
    Calculator calc = calculator(*mesh);
    RecordingSink stop(0);
    PolyPropertyS r;
    EXPECT_EQ(calc->calculate(selection(*mesh, {0, 1, 2}), r, &stop), 256);
    EXPECT_EQ(stop.calls(), 1);
    EXPECT_TRUE(stop.percents().empty());

    RecordingSink full;
    ASSERT_EQ(calc->calculate(selection(*mesh, allFaces(*mesh)), r, &full), 0);
    EXPECT_EQ(full.percents(), (std::vector<int>{10, 20, 30, 45, 60, 80, 90}));
}

} // namespace
