// The feature recogniser and the sharp-fold remover against CGAL: the sharp
// edges at 30 degrees are CGAL's sharp edges (boundary edges included in the
// classification, left out of the simple list), the ridge edges of a detection
// are CGAL's interior sharp edges at the fold angle, and a corrected mesh is a
// valid halfedge mesh without them.
#include "PropertyTestShapes.h"
#include "SharpFoldFixtures.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PolyFeatureRecognizerI.h>
#include <facetta/SharpFoldRemoverI.h>

#include <CGAL/Polygon_mesh_processing/detect_features.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Facetta::PolyEdgeS;
using foldtest::Ids;
using foldtest::MeshPtr;
using foldtest::Point3;
using foldtest::Soup;
using EdgeSet = std::set<PolyEdgeS>;

// Vertex i of the soup is vertex i of the halfedge mesh.
SurfaceMesh toSurfaceMesh(const Soup& soup) {
    SurfaceMesh sm;
    for (const Point3& p : soup.points) sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2]));
    for (const Ids& f : soup.faces) {
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : f) corners.emplace_back(static_cast<SurfaceMesh::size_type>(v));
        EXPECT_NE(sm.add_face(corners), SurfaceMesh::null_face());
    }
    return sm;
}

// The effective faces over the vertices they use; ids maps each halfedge
// mesh vertex back to the mesh's vertex.
SurfaceMesh toSurfaceMesh(const Facetta::PolyHedronI& mesh, Ids& ids) {
    Soup soup;
    std::map<std::int32_t, std::int32_t> index;
    ids.clear();
    Ids corners;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, corners, true);
        for (std::int32_t& v : corners) {
            auto [it, added] = index.emplace(v, static_cast<std::int32_t>(ids.size()));
            if (added) {
                Point3 p(0, 0, 0);
                mesh.getCoordinatesOfPoint(v, p);
                soup.points.push_back(p);
                ids.push_back(v);
            }
            v = it->second;
        }
        soup.faces.push_back(corners);
    }
    return toSurfaceMesh(soup);
}

// CGAL's sharp edges at the angle, with or without the border edges it
// also marks.
EdgeSet cgalSharpEdges(const SurfaceMesh& sm, double degrees, bool withBorder) {
    SurfaceMesh copy = sm;
    auto feature = copy.add_property_map<SurfaceMesh::Edge_index, bool>("e:feature", false).first;
    PMP::detect_sharp_edges(copy, degrees, feature);
    EdgeSet edges;
    for (auto e : copy.edges()) {
        if (!get(feature, e)) continue;
        if (!withBorder && CGAL::is_border(e, copy)) continue;
        const auto h = copy.halfedge(e);
        edges.emplace(static_cast<std::int32_t>(copy.source(h)), static_cast<std::int32_t>(copy.target(h)));
    }
    return edges;
}

// The closed box [0,2]x[0,1]x[0,1] with every face cut into unit squares.
Soup box() {
    Soup s;
    auto vertex = [&](const Point3& p) {
        for (std::size_t i = 0; i < s.points.size(); ++i)
            if ((s.points[i] - p).length() < 1e-12) return static_cast<std::int32_t>(i);
        s.points.push_back(p);
        return static_cast<std::int32_t>(s.points.size() - 1);
    };
    // Each side: an origin and two edge vectors whose cross product points out.
    struct Side {
        Point3 o, u, v;
        int nu, nv;
    };
    const Side sides[] = {{Point3(0, 0, 0), Point3(0, 1, 0), Point3(1, 0, 0), 1, 2},
                          {Point3(0, 0, 1), Point3(1, 0, 0), Point3(0, 1, 0), 2, 1},
                          {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 0, 1), 2, 1},
                          {Point3(0, 1, 0), Point3(0, 0, 1), Point3(1, 0, 0), 1, 2},
                          {Point3(0, 0, 0), Point3(0, 0, 1), Point3(0, 1, 0), 1, 1},
                          {Point3(2, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), 1, 1}};
    for (const Side& side : sides)
        for (int i = 0; i < side.nu; ++i)
            for (int j = 0; j < side.nv; ++j) {
                const std::int32_t a = vertex(side.o + side.u * i + side.v * j);
                const std::int32_t b = vertex(side.o + side.u * (i + 1) + side.v * j);
                const std::int32_t c = vertex(side.o + side.u * (i + 1) + side.v * (j + 1));
                const std::int32_t d = vertex(side.o + side.u * i + side.v * (j + 1));
                s.faces.push_back({a, b, c});
                s.faces.push_back({a, c, d});
            }
    return s;
}

// A closed cylinder about z of n sides (36 degrees between side faces for
// n = 10) with fans on both ends.
Soup cylinder(int n) {
    Soup s;
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < n; ++i) {
            const double t = 2 * std::numbers::pi * i / n;
            s.points.emplace_back(std::cos(t), std::sin(t), 0.5 * ring);
        }
    const auto bottom = static_cast<std::int32_t>(s.points.size());
    s.points.emplace_back(0, 0, 0);
    s.points.emplace_back(0, 0, 1);
    auto at = [&](int ring, int i) { return static_cast<std::int32_t>(ring * n + (i % n)); };
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < n; ++i) {
            s.faces.push_back({at(ring, i), at(ring, i + 1), at(ring + 1, i + 1)});
            s.faces.push_back({at(ring, i), at(ring + 1, i + 1), at(ring + 1, i)});
        }
    for (int i = 0; i < n; ++i) {
        s.faces.push_back({bottom, at(0, i + 1), at(0, i)});
        s.faces.push_back({bottom + 1, at(2, i), at(2, i + 1)});
    }
    return s;
}

// An icosphere with every vertex moved along its radius at random.
Soup bumpySphere(unsigned seed) {
    const proptest::Shape shape = proptest::sphere(1.0, 2, Point3(0.2, -0.1, 0.3));
    Soup s{shape.points, shape.faces};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> scale(0.85, 1.15);
    const Point3 centre(0.2, -0.1, 0.3);
    for (Point3& p : s.points) p = centre + (p - centre) * scale(random);
    return s;
}

// An open grid of unit squares with random heights: steep, crumpled, with a
// border.
Soup crumpledGrid(int n, double amplitude, unsigned seed) {
    Soup s;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> height(0.0, amplitude);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) s.points.emplace_back(i, j, height(random));
    auto at = [&](int i, int j) { return static_cast<std::int32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            s.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            s.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return s;
}

TEST(FeatureCgalPeer, SharpEdgesAtThirtyDegrees) {
    const struct {
        const char* name;
        Soup soup;
    } shapes[] = {{"box", box()},
                  {"cylinder", cylinder(10)},
                  {"smooth cylinder", cylinder(16)},
                  {"bumpy sphere", bumpySphere(7)},
                  {"crumpled grid", crumpledGrid(8, 1.5, 11)}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        MeshPtr mesh = shape.soup.mesh();
        const SurfaceMesh sm = toSurfaceMesh(shape.soup);
        const EdgeSet cgalAll = cgalSharpEdges(sm, 30.0, true);
        const EdgeSet cgalInterior = cgalSharpEdges(sm, 30.0, false);
        EXPECT_FALSE(cgalInterior.empty() && std::string(shape.name) != "smooth cylinder");

        std::unique_ptr<Facetta::PolyFeatureRecognizerI> r(
            Facetta::PolyFeatureRecognizerI::createFeatureRecognizer());
        ASSERT_TRUE(r->setTargetPolygon(*mesh));
        std::unique_ptr<Facetta::EdgeStorageI> storage(Facetta::createEdgeStorage());
        ASSERT_EQ(mesh->getEdges(*storage), 0);
        ASSERT_EQ(r->getFeatureEdges(*storage, 0, 2), 0);
        EdgeSet flagged;
        std::vector<std::int32_t> ids;
        storage->getAllIdOfEdge(ids);
        for (std::int32_t id : ids) {
            Facetta::EdgeAttributeU value{};
            PolyEdgeS e;
            storage->getAttribute(id, 2, value, true);
            storage->getEdge(id, e, true);
            if (value.intValue & 2) flagged.insert(e);
        }
        EXPECT_EQ(flagged, cgalAll);

        std::vector<PolyEdgeS> sharp;
        ASSERT_EQ(r->getSharpEdges(sharp), 0);
        EXPECT_EQ(EdgeSet(sharp.begin(), sharp.end()), cgalInterior);
    }
}

// The ridge edges of the remover's lines.
EdgeSet ridgeEdges(const Facetta::SharpFoldRemoverI& r) {
    EdgeSet edges;
    for (const auto* lines : {&r.getConvexLines(), &r.getConcaveLines()})
        for (const Facetta::PolyLineI* line : *lines) {
            const Ids ids = foldtest::idsOf(line);
            for (std::size_t i = 0; i + 1 < ids.size(); ++i) edges.emplace(ids[i], ids[i + 1]);
        }
    return edges;
}

TEST(FeatureCgalPeer, SharpFoldsAreRemoved) {
    const struct {
        const char* name;
        Soup soup;
        double angle;
        bool removed;
    } shapes[] = {{"folded pair", foldtest::foldedPair(20.0, false), 150.0, true},
                  {"pleat", foldtest::pleat(8), 150.0, true},
                  {"crumpled grid", crumpledGrid(10, 6.0, 3), 150.0, false},
                  {"crumpled grid at 120", crumpledGrid(10, 3.0, 5), 120.0, false}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        MeshPtr mesh = shape.soup.mesh();
        const EdgeSet folds = cgalSharpEdges(toSurfaceMesh(shape.soup), shape.angle, false);
        ASSERT_FALSE(folds.empty());

        std::unique_ptr<Facetta::SharpFoldRemoverI> r(Facetta::createSharpFoldRemover());
        r->setPolyHedron(*mesh);
        ASSERT_EQ(r->setMode(2, shape.angle), 0);
        int count = 0;
        ASSERT_EQ(r->detect(count), 0);
        EXPECT_EQ(ridgeEdges(*r), folds);

        int remaining = -1;
        ASSERT_EQ(r->correct(remaining, true, nullptr, false), 0);
        Ids ids;
        const SurfaceMesh result = toSurfaceMesh(*mesh, ids);
        EXPECT_TRUE(CGAL::is_valid_polygon_mesh(result));
        EdgeSet left;
        for (const PolyEdgeS& e : cgalSharpEdges(result, shape.angle, false))
            left.emplace(ids[static_cast<std::size_t>(e[0])], ids[static_cast<std::size_t>(e[1])]);
        EXPECT_EQ(ridgeEdges(*r), left);
        EXPECT_EQ(remaining, static_cast<int>(r->getConvexLines().size() + r->getConcaveLines().size()));
        if (shape.removed) {
            EXPECT_TRUE(left.empty());
        }
    }
}

} // namespace
