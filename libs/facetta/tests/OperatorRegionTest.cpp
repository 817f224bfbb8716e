#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>

#include <deque>
#include <map>
#include <random>
#include <set>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyHedronOperator;
using Ids = std::vector<std::int32_t>;
using Predicate = std::function<bool(std::int32_t)>;

// Edge neighbours of every face from the face records alone.
std::map<std::int32_t, std::set<std::int32_t>> neighboursOf(const Facetta::PolyHedronI& mesh) {
    std::map<std::pair<std::int32_t, std::int32_t>, Ids> byEdge;
    Ids faces;
    mesh.getAllIdOfFace(faces);
    for (std::int32_t f : faces) {
        Ids c;
        mesh.getVerticesOfFace(f, c, true);
        for (std::size_t k = 0; k < c.size(); ++k) byEdge[std::minmax(c[k], c[(k + 1) % c.size()])].push_back(f);
    }
    std::map<std::int32_t, std::set<std::int32_t>> out;
    for (std::int32_t f : faces) out[f];
    for (const auto& [edge, list] : byEdge)
        for (std::int32_t a : list)
            for (std::int32_t b : list)
                if (a != b) out[a].insert(b);
    return out;
}

// Ring distance from the sources, stepping only out of faces the predicate
// accepts; faces not reached are absent.
std::map<std::int32_t, int> ringsFrom(const std::map<std::int32_t, std::set<std::int32_t>>& adjacency,
                                      const Ids& sources, const Predicate& steps, const std::set<std::int32_t>* within) {
    std::map<std::int32_t, int> ring;
    std::deque<std::int32_t> queue;
    for (std::int32_t s : sources)
        if (ring.emplace(s, 0).second) queue.push_back(s);
    while (!queue.empty()) {
        const std::int32_t f = queue.front();
        queue.pop_front();
        if (!steps(f)) continue;
        for (std::int32_t g : adjacency.at(f))
            if ((!within || within->count(g)) && ring.emplace(g, ring[f] + 1).second) queue.push_back(g);
    }
    return ring;
}

Ids bruteDilation(const Facetta::PolyHedronI& mesh, const Ids& seeds, int n, const Predicate& accept) {
    Ids passing;
    for (std::int32_t s : seeds)
        if (accept(s)) passing.push_back(s);
    Ids out;
    for (const auto& [f, r] : ringsFrom(neighboursOf(mesh), passing, accept, nullptr))
        if (r <= n && accept(f)) out.push_back(f);
    return out;
}

Ids bruteErosion(const Facetta::PolyHedronI& mesh, const Ids& region, int n, const Predicate& accept) {
    const auto adjacency = neighboursOf(mesh);
    const std::set<std::int32_t> inside(region.begin(), region.end());
    Ids border;
    for (std::int32_t f : inside) {
        const auto& around = adjacency.at(f);
        bool outside = around.size() < 3;
        for (std::int32_t g : around) outside = outside || !inside.count(g);
        if (outside) border.push_back(f);
    }
    const auto ring = ringsFrom(adjacency, border, accept, &inside);
    Ids out;
    for (std::int32_t f : region) {
        const auto it = ring.find(f);
        if (!accept(f) || it == ring.end() || it->second > n - 1) out.push_back(f);
    }
    return out;
}

// A patchy predicate and random regions on an open grid and a closed sphere,
// against a breadth-first search over the face records.
TEST(OperatorRegion, DilationAndErosionMatchBreadthFirstSearch) {
    const Predicate accept = [](std::int32_t f) { return f % 7 != 3 && f % 11 != 5; };
    std::vector<std::pair<const char*, MeshPtr>> meshes;
    meshes.emplace_back("grid", makeGrid(16, 12));
    meshes.emplace_back("sphere", makeSphere(3));
    for (const auto& [name, mesh] : meshes) {
        SCOPED_TRACE(name);
        const auto faceCount = static_cast<std::int32_t>(mesh->getNumberOfFaces());
        std::mt19937 rng(23);
        std::uniform_int_distribution<std::int32_t> pick(0, faceCount - 1);
        for (int trial = 0; trial < 4; ++trial) {
            Ids seeds;
            for (int k = 0; k < 3; ++k) seeds.push_back(pick(rng));
            // A region: a few rings around some faces, unrestricted.
            Ids region;
            ASSERT_EQ(PolyHedronOperator::dilateRegion(&region, mesh.get(), seeds, 4 + trial,
                                                       [](std::int32_t) { return true; }),
                      0);
            ASSERT_EQ(sorted(region), bruteDilation(*mesh, seeds, 4 + trial, [](std::int32_t) { return true; }));
            std::shuffle(region.begin(), region.end(), rng);
            for (int n : {0, 1, 2, 5}) {
                SCOPED_TRACE(n);
                Ids grown{-5};
                ASSERT_EQ(PolyHedronOperator::dilateRegion(&grown, mesh.get(), seeds, n, accept), 0);
                EXPECT_EQ(sorted(grown), bruteDilation(*mesh, seeds, n, accept));
                Ids shrunk{-5};
                ASSERT_EQ(PolyHedronOperator::erodeRegion(&shrunk, mesh.get(), region, n, accept), 0);
                EXPECT_EQ(shrunk, bruteErosion(*mesh, region, n, accept));
            }
        }
    }
}

// A front carries a face once per shortest path to it; expanded copy by copy
// this many rings on a grid would not finish.
TEST(OperatorRegion, ManyRingsStayLinear) {
    MeshPtr mesh = makeGrid(40, 40);
    const Predicate all = [](std::int32_t) { return true; };
    Ids grown;
    ASSERT_EQ(PolyHedronOperator::dilateRegion(&grown, mesh.get(), {0}, 120, all), 0);
    EXPECT_EQ(sorted(grown), bruteDilation(*mesh, {0}, 120, all));
    Ids whole;
    mesh->getAllIdOfFace(whole);
    Ids shrunk;
    ASSERT_EQ(PolyHedronOperator::erodeRegion(&shrunk, mesh.get(), whole, 15, all), 0);
    EXPECT_EQ(shrunk, bruteErosion(*mesh, whole, 15, all));
    EXPECT_FALSE(shrunk.empty());
}

TEST(OperatorRegion, EdgeCases) {
    const Predicate all = [](std::int32_t) { return true; };
    const Predicate none = [](std::int32_t) { return false; };
    MeshPtr grid = makeGrid(4, 4);    // 32 triangles; 0 lies in a corner on the border
    MeshPtr sphere = makeSphere(1);  // closed
    Ids sphereFaces, gridFaces;
    sphere->getAllIdOfFace(sphereFaces);
    grid->getAllIdOfFace(gridFaces);
    // 3 x 3 quadrangles: the middle ones of the sides have three neighbours.
    std::vector<Point3> points;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i) points.emplace_back(i, j, 0);
    std::vector<std::vector<std::int32_t>> quads;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) quads.push_back({4 * j + i, 4 * j + i + 1, 4 * j + i + 5, 4 * j + i + 4});
    MeshPtr quadGrid = makeMesh(points, quads);

    struct Case {
        const char* name;
        bool erode;
        const Facetta::PolyHedronI* mesh;
        Ids faces;
        int rings;
        Predicate accept;
        int status;
        Ids expected;  // sorted for dilation, in order for erosion
    };
    const std::vector<Case> cases = {
        {"dilation, no rings: the accepted seeds", false, grid.get(), {5, 9, 10}, 0,
         [](std::int32_t f) { return f != 9; }, 0, {5, 10}},
        {"dilation, predicate never true", false, grid.get(), {5, 9}, 3, none, 0, {}},
        {"dilation, repeated seeds", false, grid.get(), {0, 0}, 0, all, 0, {0}},
        {"dilation, negative rings", false, grid.get(), {0}, -1, all, -1, {}},
        {"dilation, no mesh", false, nullptr, {0}, 1, all, -1, {}},
        {"dilation, no predicate", false, grid.get(), {0}, 1, Predicate(), -1, {}},
        {"erosion, no rings", true, grid.get(), {0, 1, 2, 3}, 0, all, 0, {0, 1, 2, 3}},
        {"erosion, predicate never true", true, grid.get(), {3, 1, 2}, 4, none, 0, {3, 1, 2}},
        {"erosion, whole closed mesh", true, sphere.get(), sphereFaces, 3, all, 0, sphereFaces},
        {"erosion, border triangles go", true, grid.get(), gridFaces, 1, all, 0,
         {3, 5, 7, 8, 10, 11, 12, 13, 15, 16, 18, 19, 20, 21, 23, 24, 26, 28}},
        {"erosion, middle side quadrangles are no border", true, quadGrid.get(), {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, all,
         0, {1, 3, 4, 5, 7}},
        {"erosion, repeated ids survive as copies", true, quadGrid.get(), {4, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, all, 0,
         {4, 1, 3, 4, 5, 7}},
        {"erosion, negative rings", true, grid.get(), {0}, -2, all, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ids out{77};
        const int status = c.erode ? PolyHedronOperator::erodeRegion(&out, c.mesh, c.faces, c.rings, c.accept)
                                   : PolyHedronOperator::dilateRegion(&out, c.mesh, c.faces, c.rings, c.accept);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(c.erode ? out : sorted(out), c.expected);
    }
    EXPECT_EQ(PolyHedronOperator::dilateRegion(nullptr, grid.get(), {0}, 1, all), -1);
    EXPECT_EQ(PolyHedronOperator::erodeRegion(nullptr, grid.get(), {0}, 1, all), -1);
}

} // namespace
