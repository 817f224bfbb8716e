// Hole estimates on a plate drilled by Open CASCADE (a boolean cut of a
// cylinder from a box) and meshed by its incremental mesher: the radius
// within 1 % of the drill's, the depth equal to the plate's thickness (or the
// blind hole's depth). The triangulations are read back from the shape's
// text dump at full precision (Debian's headers lack what the triangulation
// class needs); faces are then oriented consistently and outward.

#include "EditTestMeshes.h"

#include <trivanapi/PolyApproximater.h>

#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeometricFactory.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <gp_Ax2.hxx>

#include <facetta/PolyHedronOperator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace EditMeshes;
using TrivanApi::PolyApproximater;

namespace {

constexpr double kSide = 20.0, kThickness = 5.0, kRadius = 3.0;

// A 20 x 20 x 5 plate with a hole of radius 3 at its centre, from z = bottom
// up through the top; triangles outward.
MeshPtr drilledPlate(double bottom)
{
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(kSide, kSide, kThickness).Shape();
    const TopoDS_Shape drill =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(kSide / 2, kSide / 2, bottom), gp::DZ()), kRadius, 10.0).Shape();
    BRepAlgoAPI_Cut cut(plate, drill);
    const TopoDS_Shape shape = cut.Shape();
    BRepMesh_IncrementalMesh mesher(shape, 0.01, false, 0.1, false);
    std::stringstream dump;
    BRepTools::Write(shape, dump);
    PointTable table;
    std::vector<Facetta::PolygonFaceS> faces;
    std::string word;
    while (dump >> word && word != "Triangulations") {
    }
    int count = 0;
    dump >> count;
    for (int t = 0; t < count; ++t) {
        int nodes = 0, triangles = 0, hasUV = 0, hasNormals = 0;
        double deflection = 0.0;
        dump >> nodes >> triangles >> hasUV >> hasNormals >> deflection;
        std::vector<std::int32_t> ids;
        for (int i = 0; i < nodes; ++i) {
            double x, y, z;
            dump >> x >> y >> z;
            ids.push_back(table.id(Point3(x, y, z)));
        }
        double skip;
        for (int i = 0; i < 2 * nodes * hasUV + 3 * nodes * hasNormals; ++i)
            dump >> skip;
        for (int i = 0; i < triangles; ++i) {
            int a, b, c;
            dump >> a >> b >> c;
            faces.emplace_back(ids[static_cast<std::size_t>(a - 1)], ids[static_cast<std::size_t>(b - 1)],
                               ids[static_cast<std::size_t>(c - 1)]);
        }
    }
    MeshPtr mesh = makeMesh(table.points, faces);
    std::vector<std::int32_t> flipped;
    Facetta::PolyHedronOperator::checkNormalOrientation(*mesh, flipped, nullptr);
    mesh->reverseFaces(flipped);
    double volume = 0.0;
    std::int32_t f = -1;
    while (mesh->getNextFace(f) == 0) {
        std::vector<std::int32_t> v;
        mesh->getVerticesOfFace(f, v, true);
        Point3 p, q, r;
        mesh->getCoordinatesOfPoint(v[0], p);
        mesh->getCoordinatesOfPoint(v[1], q);
        mesh->getCoordinatesOfPoint(v[2], r);
        volume += p.dot(q.cross(r)) / 6.0;
    }
    if (volume < 0.0)
        mesh->reverseAllFaces();
    return mesh;
}

double fromAxis(const Point3& c) { return std::hypot(c[0] - kSide / 2, c[1] - kSide / 2); }

// The mesher fans the plate's flat sides from the hole's rim to the corners,
// so a region around the hole is the faces with a corner on the drill's
// cylinder (the wall, the fans and a blind hole's bottom), optionally only
// those whose centre passes the filter.
std::vector<std::int32_t> aroundHole(const Facetta::PolyHedronI& mesh, bool (*filter)(const Point3&) = nullptr)
{
    std::vector<std::int32_t> out;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        std::vector<std::int32_t> ids;
        mesh.getVerticesOfFace(f, ids, true);
        bool touches = false;
        for (std::int32_t v : ids) {
            Point3 p;
            mesh.getCoordinatesOfPoint(v, p);
            touches = touches || fromAxis(p) < kRadius + 1e-6;
        }
        Point3 c;
        mesh.getGravityPointOfFace(f, c);
        if (touches && (filter == nullptr || filter(c)))
            out.push_back(f);
    }
    return out;
}

} // namespace

TEST(HoleOcctPeer, WallAndRimMethods)
{
    MeshPtr through = drilledPlate(-1.0);
    MeshPtr blind = drilledPlate(2.0);
    // The plate with its hole's wall taken away: an open rim at the top and
    // one at the bottom.
    MeshPtr open = drilledPlate(-1.0);
    for (std::int32_t f : facesWhere(*open, [](const Point3& c) { return fromAxis(c) < kRadius + 0.05; }))
        open->deleteFace(f, false, nullptr, true);

    auto top = [](const Point3& c) { return c[2] > kThickness - 1e-9; };
    struct Case {
        const char* name;
        Facetta::PolyHedronI* mesh;
        bool (*filter)(const Point3&);
        int type;
        double depth; // negative: not measured (rim method)
        std::size_t loops;
    };
    const Case cases[] = {
        {"through, type 0", through.get(), nullptr, 0, kThickness, 2},
        {"through, type 1", through.get(), nullptr, 1, kThickness, 2},
        {"blind, type 0", blind.get(), nullptr, 0, kThickness - 2.0, 1},
        {"blind, type 3 takes the wall", blind.get(), nullptr, 3, kThickness - 2.0, 1},
        {"open rim, type 2", open.get(), top, 2, -1.0, 2},
        {"open rim, type 3 takes the rim", open.get(), top, 3, -1.0, 2},
    };
    for (const Case& c : cases) {
        Facetta::SubPolyS region;
        region.mMasterSP = c.mesh;
        region.mFaceIds = aroundHole(*c.mesh, c.filter);
        auto circle = Vectora::GeometricFactory::createGeoCircle(3);
        double depth = -1.0;
        std::vector<Facetta::PolyLoopI*> loops;
        ASSERT_EQ(0, PolyApproximater::estimateHole(region, Point3(0, 0, -1), c.type, *circle, depth, &loops))
            << c.name;
        EXPECT_NEAR(kRadius, circle->getRadius(), 0.01 * kRadius) << c.name;
        EXPECT_NEAR(1.0, std::abs(circle->getNormal()[2]), 1e-6) << c.name;
        const Point3& centre = circle->getCenter();
        EXPECT_NEAR(kSide / 2, centre[0], 1e-3) << c.name;
        EXPECT_NEAR(kSide / 2, centre[1], 1e-3) << c.name;
        if (c.depth >= 0.0)
            EXPECT_NEAR(c.depth, depth, 1e-9) << c.name;
        else
            EXPECT_EQ(0.0, depth) << c.name;
        EXPECT_EQ(c.loops, loops.size()) << c.name;
        for (auto* loop : loops)
            delete loop;
    }
}

TEST(HoleOcctPeer, FailuresDropTheLoops)
{
    MeshPtr through = drilledPlate(-1.0);
    auto circle = Vectora::GeometricFactory::createGeoCircle(3);
    double depth = 7.0;
    std::vector<Facetta::PolyLoopI*> loops;
    Facetta::SubPolyS region;
    region.mMasterSP = through.get();
    through->getAllIdOfFace(region.mFaceIds);
    // The whole closed solid has no boundary.
    EXPECT_EQ(-3, PolyApproximater::estimateHole(region, Point3(0, 0, -1), 0, *circle, depth, &loops));
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(0.0, depth);
    // Rim method on a region whose rims are not open edges of the mesh.
    region.mFaceIds = aroundHole(*through);
    EXPECT_EQ(-3, PolyApproximater::estimateHole(region, Point3(0, 0, -1), 2, *circle, depth, &loops));
    EXPECT_TRUE(loops.empty());
    // A blind hole's region has one loop: none left for the rim method.
    MeshPtr blind = drilledPlate(2.0);
    region.mMasterSP = blind.get();
    region.mFaceIds = aroundHole(*blind);
    EXPECT_EQ(-2, PolyApproximater::estimateHole(region, Point3(0, 0, -1), 2, *circle, depth, &loops));
    EXPECT_TRUE(loops.empty());
    // Too small, no mesh, unknown type.
    region.mFaceIds = {0};
    EXPECT_EQ(-94, PolyApproximater::estimateHole(region, Point3(0, 0, -1), 0, *circle, depth, &loops));
    region.mFaceIds = {0, 1};
    EXPECT_EQ(-94, PolyApproximater::estimateHole(region, Point3(0, 0, -1), 4, *circle, depth, &loops));
    region.mMasterSP = nullptr;
    EXPECT_EQ(-94, PolyApproximater::estimateHole(region, Point3(0, 0, -1), 0, *circle, depth, &loops));
}
