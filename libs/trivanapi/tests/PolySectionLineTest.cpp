// Plane sections of the section-line tool: edge cases of touching and
// in-plane geometry, the range mode's planes, and section lengths against
// CGAL's mesh slicer.

#include "SelectionFixtures.h"

#include <trivanapi/PolySectionLineI.h>

#include <facetta/PolyLineI.h>
#include <numerix/AABBT.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <random>

using namespace seltest;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;

struct Lines {
    std::vector<Facetta::PolyLineI*> lines;
    ~Lines() { release(); }
    void release()
    {
        for (auto* line : lines)
            delete line;
        lines.clear();
    }
    std::size_t size() const { return lines.size(); }
    double length() const
    {
        double total = 0.0;
        for (auto* line : lines) {
            std::vector<Point3> points;
            line->getPoints(points, false, false);
            for (std::size_t i = 1; i < points.size(); ++i)
                total += (points[i] - points[i - 1]).length();
            if (line->isClosed() && points.size() > 2)
                total += (points.front() - points.back()).length();
        }
        return total;
    }
};

// A closed tube of n-gons: rings at z = 0..rings, capped at both ends by a
// centre vertex.
MeshData tube(int sides, int rings)
{
    MeshData data;
    const double pi = 3.14159265358979323846;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < sides; ++s)
            data.points.emplace_back(std::cos(2 * pi * s / sides), std::sin(2 * pi * s / sides), r);
    auto at = [&](int r, int s) { return r * sides + (s % sides); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            data.faces.emplace_back(at(r, s), at(r, s + 1), at(r + 1, s + 1));
            data.faces.emplace_back(at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    const int bottom = static_cast<int>(data.points.size());
    data.points.emplace_back(0, 0, 0);
    data.points.emplace_back(0, 0, rings);
    for (int s = 0; s < sides; ++s) {
        data.faces.emplace_back(bottom, at(0, s + 1), at(0, s));
        data.faces.emplace_back(bottom + 1, at(rings, s), at(rings, s + 1));
    }
    return data;
}

int cut(Facetta::PolyHedronI& mesh, const Point3& point, const Point3& normal, Lines& out)
{
    auto tool = TrivanApi::createPolySectionLine(1e-6);
    tool->setPolyHedron(&mesh, true);
    tool->setSectionMode(0);
    EXPECT_EQ(tool->addPlane(point, normal), 0);
    return tool->computeSectionLines(out.lines);
}

} // namespace

TEST(PolySectionLineTest, PlanesThatMissTouchOrHoldEdges)
{
    auto mesh = tube(12, 3).build();
    const struct {
        const char* what;
        Point3 point, normal;
        std::size_t lines;
        int points; // of the first line; 0 to skip
    } cases[] = {
        {"misses", Point3(0, 0, 5), Point3(0, 0, 1), 0, 0},
        // One point per crossed edge: the twelve vertical and twelve diagonal ones.
        {"across the tube", Point3(0, 0, 1.5), Point3(0, 0, 1), 1, 24},
        // Through a ring of vertices: the ring's edges lie in the plane and are
        // taken once, from the faces below.
        {"through a ring", Point3(0, 0, 1), Point3(0, 0, 1), 1, 12},
        // The top cap lies in the plane and adds nothing; the ring under it
        // comes from the side faces below.
        {"along the top cap", Point3(0, 0, 3), Point3(0, 0, 1), 1, 12},
    };
    for (const auto& c : cases) {
        Lines out;
        EXPECT_EQ(cut(*mesh, c.point, c.normal, out), 0) << c.what;
        EXPECT_EQ(out.size(), c.lines) << c.what;
        if (c.points > 0 && !out.lines.empty()) {
            EXPECT_EQ(out.lines[0]->getNumberOfPoints(), c.points) << c.what;
            EXPECT_TRUE(out.lines[0]->isClosed()) << c.what;
            EXPECT_NEAR(out.length(), 12 * 2 * std::sin(3.14159265358979323846 / 12), 1e-9) << c.what;
        }
    }
}

TEST(PolySectionLineTest, PlaneTouchingOnlyAnApexGivesNoLine)
{
    // A plane touching only the apex of a pyramid.
    MeshData data;
    data.points = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(0.3, 0.3, 1)};
    data.faces = {Facetta::PolygonFaceS(0, 1, 3), Facetta::PolygonFaceS(1, 2, 3), Facetta::PolygonFaceS(2, 0, 3)};
    auto mesh = data.build();
    Lines out;
    EXPECT_EQ(cut(*mesh, Point3(0, 0, 1), Point3(0, 0, 1), out), 0);
    EXPECT_EQ(out.size(), 0u);
}

TEST(PolySectionLineTest, ModesAndRepeatedComputation)
{
    auto mesh = tube(8, 10).build();
    auto tool = TrivanApi::createPolySectionLine(1e-6);
    Lines out;
    EXPECT_EQ(tool->computeSectionLines(out.lines), -9); // no mesh
    tool->setPolyHedron(mesh.get(), true);
    EXPECT_EQ(tool->computeSectionLines(out.lines), -9); // initial mode 2
    tool->setSectionMode(0);
    tool->addPlane(Point3(0, 0, 2.5), Point3(0, 0, 1));
    tool->addPlane(Point3(0, 0, 7.5), Point3(0, 0, 1));
    ASSERT_EQ(tool->computeSectionLines(out.lines), 0);
    EXPECT_EQ(out.size(), 2u);
    Lines again;
    ASSERT_EQ(tool->computeSectionLines(again.lines), 0);
    EXPECT_EQ(again.size(), 2u);

    // Pitch 1 over a box whose diagonal is 10 along the direction: planes at
    // 0, 1, ..., 10 from the box minimum; the direction against the box is
    // turned round. The bottom plane gives nothing (its cap lies in it and the
    // side faces are above it); the other ten give one ring each.
    tool->setSectionMode(1);
    Numerix::AABBT<double, 3> box;
    box.getMin() = Point3(0, 0, 0);
    box.getMax() = Point3(0, 0, 10);
    tool->setRangeBox(box);
    tool->setRangeType(0);
    tool->setPitch(1.0);
    tool->setDirection(Point3(0, 0, -1));
    Lines range;
    ASSERT_EQ(tool->computeSectionLines(range.lines), 0);
    EXPECT_EQ(range.size(), 10u);
    tool->setRangeType(5);
    Lines refused;
    EXPECT_EQ(tool->computeSectionLines(refused.lines), -9);
    EXPECT_TRUE(refused.lines.empty());
}

TEST(PolySectionLineTest, SectionLengthsMatchCgalSlicer)
{
    MeshData data;
    data.addSphere(30, 48, 2.0, Point3(0.1, -0.2, 0.3));
    data.addWavyGrid(20, 0.25, Point3(-2.5, -2.5, -3.0));
    auto mesh = data.build();
    SurfaceMesh surface;
    std::vector<SurfaceMesh::Vertex_index> v;
    for (const Point3& p : data.points)
        v.push_back(surface.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& f : data.faces)
        surface.add_face(v[f[0]], v[f[1]], v[f[2]]);
    CGAL::Polygon_mesh_slicer<SurfaceMesh, K> slicer(surface);

    std::mt19937 rng(7);
    std::normal_distribution<double> dir(0.0, 1.0);
    std::uniform_real_distribution<double> offset(-1.5, 1.5);
    for (int i = 0; i < 20; ++i) {
        Point3 normal(dir(rng), dir(rng), dir(rng));
        normal = normal / normal.length();
        const Point3 point(offset(rng), offset(rng), offset(rng));
        Lines out;
        ASSERT_EQ(cut(*mesh, point, normal, out), 0);
        std::vector<std::vector<K::Point_3>> peer;
        slicer(K::Plane_3(K::Point_3(point[0], point[1], point[2]), K::Vector_3(normal[0], normal[1], normal[2])),
               std::back_inserter(peer));
        double peerLength = 0.0;
        for (const auto& line : peer)
            for (std::size_t k = 1; k < line.size(); ++k)
                peerLength += std::sqrt(CGAL::squared_distance(line[k - 1], line[k]));
        EXPECT_EQ(out.size(), peer.size()) << i;
        EXPECT_NEAR(out.length(), peerLength, 1e-6 * (1.0 + peerLength)) << i;
    }
}
