#include "BVHTestMeshes.h"
#include "QueryShapes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronOperator.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <random>
#include <set>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyHedronOperator;
using Ids = std::vector<std::int32_t>;
using Edge = std::pair<std::int32_t, std::int32_t>;

// The mesh's true edges: consecutive corners of every face.
std::set<Edge> edgesOf(const Facetta::PolyHedronI& mesh) {
    std::set<Edge> edges;
    Ids faces;
    mesh.getAllIdOfFace(faces);
    for (std::int32_t f : faces) {
        Ids c;
        mesh.getVerticesOfFace(f, c, true);
        for (std::size_t k = 0; k < c.size(); ++k) edges.insert(std::minmax(c[k], c[(k + 1) % c.size()]));
    }
    return edges;
}

double lengthOf(const Facetta::PolyHedronI& mesh, std::int32_t a, std::int32_t b) {
    Point3 p, q;
    mesh.getCoordinatesOfPoint(a, p);
    mesh.getCoordinatesOfPoint(b, q);
    return p.distance(q);
}

// Routes against boost's Dijkstra over the same edges: equal length, every
// step an edge. The quadrangle field checks that no step cuts across a face.
TEST(OperatorRoute, ShortestAlongEdgesLikeDijkstra) {
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, double>>;
    const std::vector<std::pair<const char*, bvhtest::MeshData>> meshes = {
        {"bumpy sphere", bvhtest::bumpySphere(14, 20, 5)}, {"quadrangle field", bvhtest::noisyQuadField(14, 3)}};
    for (const auto& [name, data] : meshes) {
        SCOPED_TRACE(name);
        auto mesh = data.build();
        ASSERT_TRUE(mesh);
        const std::set<Edge> edges = edgesOf(*mesh);
        const auto vertexCount = static_cast<std::int32_t>(data.points.size());
        Graph graph(static_cast<std::size_t>(vertexCount));
        for (const Edge& e : edges) boost::add_edge(e.first, e.second, lengthOf(*mesh, e.first, e.second), graph);

        std::mt19937 rng(11);
        std::uniform_int_distribution<std::int32_t> pick(0, vertexCount - 1);
        for (int n = 0; n < 12; ++n) {
            const std::int32_t start = pick(rng), goal = pick(rng);
            std::vector<double> distance(static_cast<std::size_t>(vertexCount));
            boost::dijkstra_shortest_paths(graph, static_cast<std::size_t>(start),
                                           boost::distance_map(distance.data()));
            Ids route{99};
            ASSERT_EQ(PolyHedronOperator::findRoute(route, *mesh, start, goal), 0);
            ASSERT_FALSE(route.empty());
            EXPECT_EQ(route.front(), start);
            EXPECT_EQ(route.back(), goal);
            double length = 0.0;
            for (std::size_t k = 1; k < route.size(); ++k) {
                EXPECT_TRUE(edges.count(std::minmax(route[k - 1], route[k])))
                    << route[k - 1] << "-" << route[k] << " is no edge";
                length += lengthOf(*mesh, route[k - 1], route[k]);
            }
            const double expected = distance[static_cast<std::size_t>(goal)];
            EXPECT_NEAR(length, expected, 1e-12 * std::max(1.0, expected)) << start << " -> " << goal;
        }
    }
}

TEST(OperatorRoute, UnreachableAndInvalidEnds) {
    // Two separate tetrahedra and one loose vertex (8), one deleted vertex (9).
    std::vector<Point3> points;
    for (int s = 0; s < 2; ++s) {
        const Point3 o(3.0 * s, 0, 0);
        for (const Point3& p : {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1)})
            points.push_back(o + p);
    }
    points.emplace_back(9, 9, 9);
    points.emplace_back(8, 8, 8);
    MeshPtr mesh = makeMesh(points, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {4, 6, 5}, {4, 5, 7}, {4, 7, 6},
                                     {5, 6, 7}});
    ASSERT_EQ(mesh->getPointCloudI()->deletePoint(9, true), 0);

    struct Case {
        const char* name;
        std::int32_t start, goal;
        int status;
        Ids route;
    };
    const std::vector<Case> cases = {
        {"start is the goal", 2, 2, 0, {2}},
        {"neighbour", 0, 3, 0, {0, 3}},
        {"goal in another shell", 1, 6, 1, {}},
        {"goal a loose vertex", 1, 8, 1, {}},
        {"loose start", 8, 1, 1, {}},
        {"deleted goal", 0, 9, -1, {}},
        {"deleted start", 9, 0, -1, {}},
        {"negative id", -1, 0, -1, {}},
        {"id past the end", 0, 100000, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ids route{42, 43};
        EXPECT_EQ(PolyHedronOperator::findRoute(route, *mesh, c.start, c.goal), c.status);
        EXPECT_EQ(route, c.route);
    }
}

} // namespace
