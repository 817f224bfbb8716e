// Polyline selection against CGAL's mesh slicer, clipped to the strip.
#include "SelectionFixtures.h"

#include <trivanapi/TvInputToolFactory.h>
#include <trivanapi/TvPolyLineSelectI.h>
#include <trivanapi/TvSystemOperator.h>

#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <list>
#include <memory>

using namespace seltest;

namespace {

using K = CGAL::Simple_cartesian<double>;
using CgalMesh = CGAL::Surface_mesh<K::Point_3>;

CgalMesh toCgal(const MeshData& data)
{
    CgalMesh out;
    std::vector<CgalMesh::Vertex_index> v;
    for (const Point3& p : data.points)
        v.push_back(out.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& f : data.faces)
        out.add_face(v[f[0]], v[f[1]], v[f[2]]);
    return out;
}

// Length of the slicer's polylines between the strip's ends: parameter
// u = (p - a).e / |e|^2 in [0, 1], e = b - a across the sweep direction.
double clippedLength(const std::list<std::vector<K::Point_3>>& polylines, const Point3& a, const Point3& e)
{
    double total = 0.0;
    auto u = [&](const Point3& p) { return (p - a).dot(e) / e.dot(e); };
    for (const auto& line : polylines)
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Point3 p(line[i].x(), line[i].y(), line[i].z()), q(line[i + 1].x(), line[i + 1].y(), line[i + 1].z());
            double u0 = u(p), u1 = u(q);
            const double lo = std::max(0.0, std::min(u0, u1)), hi = std::min(1.0, std::max(u0, u1));
            if (hi <= lo || u0 == u1)
                continue;
            total += (q - p).length() * (hi - lo) / std::fabs(u1 - u0);
        }
    return total;
}

double lengthOf(const std::vector<std::vector<Point3>>& lines)
{
    double total = 0.0;
    for (const auto& line : lines)
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            total += (line[i + 1] - line[i]).length();
    return total;
}

} // namespace

TEST(TvSelectionCgalPeerTest, PolylineLengthsMatchSlicerClippedToStrip)
{
    struct Case {
        const char* name;
        MeshData data;
        Point3 a, b, d;
        std::size_t polylines;
    };
    std::vector<Case> cases;
    {
        Case c{"sphere across", {}, Point3(-3.0, 0.45, 10.0), Point3(3.1, 0.65, 10.0), Point3(0, 0, -1), 1};
        c.data.addSphere(30, 48, 2.0, Point3(0.1, 0.2, 0.3));
        cases.push_back(std::move(c));
    }
    {
        Case c{"sphere, stroke inside", {}, Point3(-0.9, -0.35, 10.0), Point3(1.2, 0.4, 10.0), Point3(0, 0, -1), 2};
        c.data.addSphere(30, 48, 2.0, Point3(0.1, 0.2, 0.3));
        cases.push_back(std::move(c));
    }
    {
        Case c{"wavy sheet, oblique", {}, Point3(1.3, 0.7, 5), Point3(8.1, 9.3, 5), Point3(), 1};
        c.data.addWavyGrid(40, 0.25, Point3(0, 0, 0));
        cases.push_back(std::move(c));
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point3 e = c.b - c.a;
        if (c.d == Point3()) {
            // A slanted sweep across the segment.
            c.d = Point3(0.1, -0.1, -1.0);
            c.d = c.d - e * (c.d.dot(e) / e.dot(e));
            c.d.normalize();
        }
        auto mesh = c.data.build();
        std::unique_ptr<TrivanApi::TvPolyLineSelectI> tool(TrivanApi::TvInputToolFactory::createPolyLineSelecet());
        tool->setPolyHedron(mesh.get());
        // As the commands do: half the model tolerance.
        tool->setWidth(0.5 * TrivanApi::TvSystemOperator::getModelTolerance(*mesh));
        ASSERT_EQ(tool->setLine(c.a, c.b, c.a + Point3(0, 0, 3), c.d), 0);
        std::vector<std::vector<Point3>> lines;
        ASSERT_EQ(tool->select(lines), 0);
        EXPECT_EQ(lines.size(), c.polylines);

        const CgalMesh cgal = toCgal(c.data);
        CGAL::Polygon_mesh_slicer<CgalMesh, K> slicer(cgal);
        const Point3 n = e.cross(c.d);
        std::list<std::vector<K::Point_3>> slices;
        slicer(K::Plane_3(K::Point_3(c.a[0], c.a[1], c.a[2]), K::Vector_3(n[0], n[1], n[2])),
               std::back_inserter(slices));
        const double expected = clippedLength(slices, c.a, e);
        ASSERT_GT(expected, 1.0);
        EXPECT_NEAR(lengthOf(lines), expected, 1e-9);
    }
}
