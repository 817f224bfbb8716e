// The mesh offset checked with CGAL: distances of the offset vertices to the
// source surface from CGAL's AABB tree, and the repaired copy of a folding
// offset as CGAL sees it (closed, valid, outward, free of self-crossings).
#include "RepairTestSupport.h"

#include <facetta/ResultOffsetI.h>

#include <CGAL/AABB_face_graph_triangle_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>

using namespace repairtest;
using Facetta::PolyHedronOperator;
namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using Primitive = CGAL::AABB_face_graph_triangle_primitive<CgalMesh>;
using SurfaceTree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

struct Offset {
    int status = 0;
    MeshPtr mesh;
};

Offset runOffset(const Facetta::PolyHedronI& mesh, double distance, const double* tolerances, bool repair) {
    std::unique_ptr<Facetta::ResultOffsetI> holder(Facetta::createResultOffset());
    Offset out;
    out.status = PolyHedronOperator::offset(*holder, mesh, distance, tolerances, false, 30.0, repair);
    Facetta::PolyHedronI* made = nullptr;
    if (holder->getPolyHedron(made)) out.mesh.reset(made);
    return out;
}

// Distance of every effective vertex of the copy to the source surface.
std::vector<double> distancesToSource(const CgalMesh& source, const Facetta::PolyHedronI& copy) {
    SurfaceTree tree(faces(source).first, faces(source).second, source);
    tree.accelerate_distance_queries();
    std::vector<double> out;
    for (std::int32_t v = -1; copy.getPointCloudI()->getNextPoint(v) == 0;) {
        Point3 p;
        copy.getCoordinatesOfPoint(v, p);
        out.push_back(std::sqrt(tree.squared_distance(Kernel::Point_3(p[0], p[1], p[2]))));
    }
    return out;
}

// An icosahedral sphere, off the origin and off the axes.
proptest::Shape offCentreSphere() { return proptest::sphere(1.0, 3, Point3(0.31, -0.17, 0.23)); }

// Outward from a convex surface a vertex moved along its normal keeps its
// source vertex as nearest point, at exactly the distance. Inward it falls
// short, and the correction puts it at the distance from its foot within
// the distance tolerance; deep inside, the neighbouring faces tilt towards
// the pushed vertex and come a little nearer than that foot, so there the
// correction is only checked to remove most of the shortfall.
TEST(OffsetCgalPeer, SphereOffsetVerticesLieAtTheDistance) {
    const proptest::Shape shape = offCentreSphere();
    MeshPtr sphere = shape.mesh();
    const CgalMesh source = shape.cgal();
    struct Case {
        double distance, tolerance;
        bool withinTolerance;
    };
    for (const Case& c : {Case{0.25, 1e-3, true}, Case{-0.25, 1e-3, true}, Case{0.6, 1e-6, true},
                          Case{-0.6, 1e-6, false}}) {
        const double reach = std::fabs(c.distance);
        const double tolerances[2] = {c.tolerance, 1e-9};
        const Offset moved = runOffset(*sphere, c.distance, tolerances, false);
        ASSERT_EQ(moved.status, 0);
        double plainWorst = 0.0;
        for (double d : distancesToSource(source, *moved.mesh)) {
            EXPECT_LE(d, reach + 1e-12) << c.distance;
            plainWorst = std::max(plainWorst, reach - d);
        }
        if (c.distance < 0) {
            EXPECT_GT(plainWorst, c.tolerance) << c.distance;
        } else {
            EXPECT_LT(plainWorst, 1e-12) << c.distance;
        }

        const Offset corrected = runOffset(*sphere, c.distance, tolerances, true);
        ASSERT_EQ(corrected.status, 0) << c.distance;
        ASSERT_TRUE(corrected.mesh);
        EXPECT_EQ(corrected.mesh->getNumberOfFaces(), sphere->getNumberOfFaces());
        double worst = 0.0;
        for (double d : distancesToSource(source, *corrected.mesh)) {
            EXPECT_LE(d, reach + c.tolerance) << c.distance;
            worst = std::max(worst, std::fabs(d - reach));
        }
        EXPECT_LT(worst, c.withinTolerance ? c.tolerance : plainWorst / 10) << c.distance;
    }
}

// A box grid with every side split 8 x 8.
proptest::Shape gridBox(const Point3& size, int n) {
    proptest::Shape s;
    std::map<std::array<int, 3>, std::int32_t> index;
    auto vertex = [&](const std::array<int, 3>& c) {
        auto it = index.find(c);
        if (it != index.end()) return it->second;
        s.points.emplace_back(size[0] * c[0] / n, size[1] * c[1] / n, size[2] * c[2] / n);
        return index[c] = static_cast<std::int32_t>(s.points.size() - 1);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    auto corner = [&](int da, int db) {
                        std::array<int, 3> c{};
                        c[axis] = side * n;
                        c[u] = a + da;
                        c[w] = b + db;
                        return vertex(c);
                    };
                    const std::int32_t p = corner(0, 0), q = corner(1, 0), r = corner(1, 1), t = corner(0, 1);
                    // (u, w, axis) is right-handed: counter-clockwise seen from +axis.
                    if (side == 1) {
                        s.faces.push_back({p, q, r});
                        s.faces.push_back({p, r, t});
                    } else {
                        s.faces.push_back({p, r, q});
                        s.faces.push_back({p, t, r});
                    }
                }
        }
    return s;
}

// Offsets that fold: inward from a sphere with a spike (its flanks cross)
// and inward from a flat box by nearly half its height. The moved copy
// crosses itself; the repaired one is a closed, valid, outward surface that
// does not, with the bad vertices gone.
TEST(OffsetCgalPeer, RepairedFoldIsAClosedSurface) {
    proptest::Shape spiky = offCentreSphere();
    spiky.points[0] = Point3(0.31, -0.17, 0.23) + (spiky.points[0] - Point3(0.31, -0.17, 0.23)) * 1.6;
    struct Case {
        const char* name;
        proptest::Shape shape;
        double distance;
    };
    const std::vector<Case> cases{{"spike", spiky, -0.3}, {"flat box", gridBox(Point3(2, 2, 1), 8), -0.45}};
    const double tolerances[2] = {1e-6, 1e-9};
    for (const Case& c : cases) {
        MeshPtr mesh = c.shape.mesh();
        ASSERT_TRUE(isClosedForCgal(*mesh)) << c.name;
        const Offset moved = runOffset(*mesh, c.distance, tolerances, false);
        ASSERT_EQ(moved.status, 0) << c.name;
        CgalMesh folded;
        ASSERT_TRUE(toCgal(*moved.mesh, folded)) << c.name;
        EXPECT_TRUE(PMP::does_self_intersect(folded)) << c.name;

        const Offset repaired = runOffset(*mesh, c.distance, tolerances, true);
        ASSERT_EQ(repaired.status, 0) << c.name;
        ASSERT_TRUE(repaired.mesh);
        EXPECT_LT(repaired.mesh->getPointCloudI()->getNumberOfEffectivePoints(),
                  mesh->getPointCloudI()->getNumberOfEffectivePoints())
            << c.name;
        CgalMesh sm;
        ASSERT_TRUE(toCgal(*repaired.mesh, sm)) << c.name;
        EXPECT_TRUE(sm.is_valid(false)) << c.name;
        EXPECT_TRUE(CGAL::is_closed(sm)) << c.name;
        EXPECT_TRUE(PMP::is_outward_oriented(sm)) << c.name;
        EXPECT_FALSE(PMP::does_self_intersect(sm)) << c.name;
        // Every face uses only vertices that are still there.
        for (const Ids& f : facesOf(*repaired.mesh))
            for (std::int32_t v : f) EXPECT_TRUE(repaired.mesh->getPointCloudI()->isEffectivePoint(v)) << c.name;
    }
}

} // namespace
