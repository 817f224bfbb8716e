// Shells, connected faces and vertex normals checked against plain
// re-computations from the public queries (edge faces, face neighbours,
// incidence lists) on meshes with the awkward cases: non-manifold edges,
// vertex-only contacts, quadrangles, repeated corners, deleted faces, and
// after every kind of edit (a derived table must never outlive its mesh).
#include "OmpThreads.h"
#include "QueryShapes.h"

#include <facetta/PolyShellI.h>

#include "mesh/WorkerThreads.h"

#include <numerix/UsableThreads.h>

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace FacettaQueryTest;
using Facetta::FaceAttributeU;
using Facetta::PolyHedronI;
using Facetta::PolyShellI;

struct ShellResult {
    std::vector<std::vector<std::int32_t>> faces;
    std::vector<bool> closed;
    bool operator==(const ShellResult& o) const { return faces == o.faces && closed == o.closed; }
};

std::ostream& operator<<(std::ostream& os, const ShellResult& r) {
    for (std::size_t i = 0; i < r.faces.size(); ++i) {
        os << "[" << (r.closed[i] ? "closed" : "open");
        for (std::int32_t f : r.faces[i]) os << " " << f;
        os << "] ";
    }
    return os;
}

ShellResult shellsOf(const PolyHedronI& mesh, std::int32_t attribute, Facetta::FaceAttributePredicate predicate,
                     bool vertexConnected) {
    std::vector<PolyShellI*> shells;
    const int status = mesh.getShells(shells, attribute, predicate, vertexConnected);
    EXPECT_EQ(status, 0);
    ShellResult r;
    for (PolyShellI* s : shells) {
        std::vector<std::int32_t> ids;
        s->getAllFace(ids);
        r.faces.push_back(ids);
        r.closed.push_back(s->isClosed());
        delete s;
    }
    return r;
}

// Seeds in ascending id; a face reaches the faces of each of its edges (or of
// each of its corners), with the attribute test of its own value first; an
// edge with no other face marks it as open.
ShellResult referenceShells(const PolyHedronI& mesh, std::int32_t attribute,
                            Facetta::FaceAttributePredicate predicate, bool vertexConnected) {
    const std::int32_t slots = mesh.getNumberOfFaceSlots();
    std::vector<std::int32_t> label(static_cast<std::size_t>(slots), 0);
    std::vector<char> open(static_cast<std::size_t>(slots), 0);
    for (std::int32_t f = 0; f < slots; ++f)
        if (!mesh.isEffectiveFace(f)) label[static_cast<std::size_t>(f)] = -1;
    auto value = [&](std::int32_t f) {
        FaceAttributeU v{};
        mesh.getAttribute(f, attribute, v, false);
        return v;
    };
    ShellResult r;
    std::int32_t k = 0;
    std::vector<std::int32_t> near;
    for (std::int32_t seed = 0; seed < slots; ++seed) {
        if (label[static_cast<std::size_t>(seed)] != 0) continue;
        label[static_cast<std::size_t>(seed)] = ++k;
        std::vector<std::int32_t> queue{seed};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::int32_t f = queue[head];
            std::vector<std::int32_t> corners;
            mesh.getVerticesOfFace(f, corners, false);
            const int n = static_cast<int>(corners.size());
            for (int j = 0; j < n; ++j) {
                if (vertexConnected) {
                    near.assign(mesh.getPointerOfAdjacentFaces(corners[j])->begin(),
                                mesh.getPointerOfAdjacentFaces(corners[j])->end());
                } else {
                    mesh.getAdjacentFacesOfEdge(corners[j], corners[(j + 1) % n], near);
                    if (near.size() == 1) open[static_cast<std::size_t>(f)] = 1;
                }
                for (std::int32_t g : near) {
                    if (label[static_cast<std::size_t>(g)] != 0) continue;
                    if (attribute >= 0 && !predicate(value(f), value(g))) continue;
                    label[static_cast<std::size_t>(g)] = k;
                    queue.push_back(g);
                }
            }
        }
        std::sort(queue.begin(), queue.end());
        bool closed = !vertexConnected;
        for (std::int32_t f : queue)
            if (open[static_cast<std::size_t>(f)]) closed = false;
        r.faces.push_back(queue);
        r.closed.push_back(closed);
    }
    return r;
}

// Closure over getAdjacentFacesOfFace, each neighbour tested against the
// start face's value.
std::vector<std::int32_t> referenceConnected(const PolyHedronI& mesh, std::int32_t start,
                                             const std::function<bool(std::int32_t)>& accept) {
    std::vector<char> seen(static_cast<std::size_t>(mesh.getNumberOfFaceSlots()), 0);
    std::vector<std::int32_t> queue{start}, near;
    seen[static_cast<std::size_t>(start)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        mesh.getAdjacentFacesOfFace(queue[head], near);
        for (std::int32_t g : near) {
            if (seen[static_cast<std::size_t>(g)] || !accept(g)) continue;
            seen[static_cast<std::size_t>(g)] = 1;
            queue.push_back(g);
        }
    }
    std::sort(queue.begin(), queue.end());
    return queue;
}

// Face normals (area-weighted in mode 1) summed in incidence-list order.
std::vector<Point3> referenceVertexNormals(const PolyHedronI& mesh, int mode) {
    std::vector<Point3> faceNormals;
    std::vector<double> areas;
    mesh.getNormalOfFaces(faceNormals, &areas);
    if (mode == 1)
        for (std::size_t f = 0; f < faceNormals.size(); ++f) faceNormals[f] *= areas[f];
    const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    std::vector<Point3> out(static_cast<std::size_t>(cloud.getNumberOfPointSlots()));
    for (std::int32_t v = 0; v < cloud.getNumberOfPointSlots(); ++v) {
        Point3 sum;
        if (cloud.isEffectivePoint(v))
            for (std::int32_t f : *mesh.getPointerOfAdjacentFaces(v)) sum += faceNormals[static_cast<std::size_t>(f)];
        const double len = sum.length();
        if (len > 1e-14) out[static_cast<std::size_t>(v)] = sum / len;
    }
    return out;
}

bool bitIdentical(const std::vector<Point3>& a, const std::vector<Point3>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point3)) == 0);
}

bool sameParity(const FaceAttributeU& a, const FaceAttributeU& b) { return (a.iValue & 1) == (b.iValue & 1); }
// Not symmetric: a face passes on to faces whose value is not smaller.
bool notSmaller(const FaceAttributeU& from, const FaceAttributeU& to) { return to.iValue >= from.iValue; }

// Checks every whole-mesh query of the mesh against the re-computations.
void expectMatchesReference(const PolyHedronI& mesh, const std::string& what) {
    SCOPED_TRACE(what);
    for (bool vertexConnected : {false, true})
        EXPECT_EQ(shellsOf(mesh, -1, nullptr, vertexConnected), referenceShells(mesh, -1, nullptr, vertexConnected))
            << (vertexConnected ? "vertex-connected" : "edge-connected");
    if (mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial)) {
        for (auto predicate : {sameParity, notSmaller})
            EXPECT_EQ(shellsOf(mesh, Facetta::eFaceAttrMaterial, predicate, false),
                      referenceShells(mesh, Facetta::eFaceAttrMaterial, predicate, false));
    }

    std::vector<std::int32_t> found;
    for (std::int32_t f = 0; f < mesh.getNumberOfFaceSlots(); ++f) {
        ASSERT_EQ(mesh.getConnectedFaces(f, found), 0);
        EXPECT_EQ(found, referenceConnected(mesh, f, [](std::int32_t) { return true; })) << "from face " << f;
        if (!mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial)) continue;
        FaceAttributeU start{};
        mesh.getAttribute(f, Facetta::eFaceAttrMaterial, start, false);
        ASSERT_EQ(mesh.getConnectedFaces(f, Facetta::eFaceAttrMaterial, sameParity, found), 0);
        EXPECT_EQ(found, referenceConnected(mesh, f, [&](std::int32_t g) {
                      FaceAttributeU v{};
                      mesh.getAttribute(g, Facetta::eFaceAttrMaterial, v, false);
                      return sameParity(v, start);
                  })) << "attribute form from face "
                      << f;
    }

    for (int mode : {0, 1}) {
        std::vector<Point3> normals;
        ASSERT_EQ(mesh.getNormalOfVertices(mode, normals), 0);
        EXPECT_TRUE(bitIdentical(normals, referenceVertexNormals(mesh, mode))) << "vertex normals, mode " << mode;
    }
}

// Small deterministic generator (the same sequence on every platform).
struct Lcg {
    std::uint64_t state;
    std::int32_t below(std::int32_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(n));
    }
};

// Faces over a small pool of points: many edges with three or more faces,
// mixed orientation, quadrangles, corners repeated within a face, duplicates.
MeshPtr makeTangle(std::uint64_t seed, int points, int faces) {
    Lcg rng{seed};
    std::vector<Point3> coords;
    for (int i = 0; i < points; ++i) coords.emplace_back(rng.below(1000) / 100.0, rng.below(1000) / 100.0, rng.below(1000) / 100.0);
    std::vector<std::vector<std::int32_t>> list;
    for (int i = 0; i < faces; ++i) {
        const int n = rng.below(4) == 0 ? 4 : 3;
        std::vector<std::int32_t> f;
        for (int k = 0; k < n; ++k) f.push_back(rng.below(points));
        list.push_back(f);
    }
    auto mesh = makeMesh(coords, list);
    for (int i = 0; i < faces / 10; ++i) mesh->deleteFace(rng.below(faces), false, nullptr, false);
    return mesh;
}

void giveMaterials(PolyHedronI& mesh, std::uint64_t seed) {
    FaceAttributeU zero{};
    ASSERT_EQ(mesh.enableAttribute(Facetta::eFaceAttrMaterial, &zero), 0);
    Lcg rng{seed};
    for (std::int32_t f = 0; f < mesh.getNumberOfFaceSlots(); ++f) {
        FaceAttributeU v{};
        v.iValue = rng.below(5) == 0 ? 1 : 0;
        mesh.setAttribute(f, Facetta::eFaceAttrMaterial, v, false);
    }
}

// Components of every kind side by side: a closed tetrahedron; a strip of
// quadrangles with a triangle over the diagonal of one of them; a fin of three
// triangles on one edge; two triangles touching at a corner; a duplicated
// triangle; a sphere with holes; an isolated vertex.
MeshPtr makeMenagerie() {
    auto mesh = makeTetrahedron();
    auto add = [&](const MeshPtr& part) {
        EXPECT_EQ(mesh->mergePolyHedron(part.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
    };
    add(makeMesh({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}, {0, 1, 5}, {1, 1, 5}, {2, 1, 5}, {1, 0.5, 6}},
                 {{0, 1, 4, 3}, {1, 2, 5, 4}, {1, 6, 3}}));
    add(makeMesh({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, -1, 0}, {5, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}));
    add(makeMesh({{9, 0, 0}, {10, 0, 0}, {10, 1, 0}, {8, 0, 0}, {8, -1, 0}}, {{0, 1, 2}, {0, 3, 4}}));
    add(makeMesh({{12, 0, 0}, {13, 0, 0}, {12, 1, 0}}, {{0, 1, 2}, {0, 1, 2}}));
    auto sphere = makeSphere(2, 1.0);
    for (std::int32_t f : {3, 17, 18, 40}) sphere->deleteFace(f, false, nullptr, true);
    add(sphere);
    std::int32_t lone = -1;
    mesh->createVertex(Point3(20, 20, 20), lone, -1);
    return mesh;
}

TEST(WholeMeshQueries, MatchPlainRecomputation) {
    auto menagerie = makeMenagerie();
    giveMaterials(*menagerie, 7);
    expectMatchesReference(*menagerie, "menagerie");
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        auto tangle = makeTangle(seed, 30, 160);
        giveMaterials(*tangle, seed);
        expectMatchesReference(*tangle, "tangle " + std::to_string(seed));
    }
}

TEST(WholeMeshQueries, ThreadCountDoesNotChangeResults) {
    auto mesh = makeGrid(90, 40);
    auto tangle = makeTangle(11, 200, 2000);
    ASSERT_EQ(mesh->mergePolyHedron(tangle.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
    for (std::int32_t f = 0; f < 3000; f += 29) mesh->deleteFace(f, false, nullptr, true);
    ShellResult shells[2];
    std::vector<Point3> normals[2];
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(setOmpThreads(run == 0 ? 1 : 4));
        shells[run] = shellsOf(*mesh, -1, nullptr, false);
        ASSERT_EQ(mesh->getNormalOfVertices(1, normals[run]), 0);
    }
    EXPECT_EQ(shells[0], shells[1]);
    EXPECT_TRUE(bitIdentical(normals[0], normals[1]));
    EXPECT_EQ(shells[0], referenceShells(*mesh, -1, nullptr, false));
    EXPECT_TRUE(bitIdentical(normals[0], referenceVertexNormals(*mesh, 1)));
}

// Worker counts follow the processors the process may run on, not the
// machine's: pinned to one, everything runs on the calling thread.
TEST(WholeMeshQueries, WorkerCountsFollowTheAffinityMask) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(Numerix::usableThreadCount(), static_cast<unsigned>(CPU_COUNT(&saved)));
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const unsigned pinned = Numerix::usableThreadCount();
    const int pinnedOpenMp = Facetta::openMpThreads();
    auto mesh = makeSphere(3);
    std::vector<Point3> normals;
    const int status = mesh->getNormalOfVertices(1, normals);
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(pinnedOpenMp, 1);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(bitIdentical(normals, referenceVertexNormals(*mesh, 1)));
}

// Each edit after the queries have run once: the next answers follow the
// edited mesh.
TEST(WholeMeshQueries, EditsAreSeenByTheNextQuery) {
    using Edit = std::function<void(PolyHedronI&)>;
    auto pointOf = [](PolyHedronI& m, const Point3& p) {
        std::int32_t id = -1;
        EXPECT_EQ(m.createVertex(p, id, -1), 0);
        return id;
    };
    // Sphere faces 0-31 (points 0-17), quadrangles 32 and 33 sharing an edge
    // (points 18-23), a triangle 34 apart (points 24-26).
    const std::vector<std::pair<std::string, Edit>> edits{
        {"createFace bridging two components",
         [](PolyHedronI& m) {
             std::int32_t f = -1;
             EXPECT_EQ(m.createFace({0, 18, 19}, f, -1), 0);
         }},
        {"deleteFace", [](PolyHedronI& m) { EXPECT_EQ(m.deleteFace(1, false, nullptr, true), 0); }},
        {"deleteFaces", [](PolyHedronI& m) { EXPECT_EQ(m.deleteFaces({0, 2, 3, 32}, true, nullptr, true), 0); }},
        {"reverseFace", [](PolyHedronI& m) { m.reverseFace(2); }},
        {"reverseFaces", [](PolyHedronI& m) { EXPECT_EQ(m.reverseFaces({32, 34}), 0); }},
        {"reverseAllFaces", [](PolyHedronI& m) { m.reverseAllFaces(); }},
        {"replaceVertexOfFace",
         [](PolyHedronI& m) {
             EXPECT_EQ(m.replaceVertexOfFace(34, 24, 18), 0);
             EXPECT_EQ(m.replaceVertexOfFace(34, 25, 19), 0);
         }},
        {"setVertexOfFace", [&](PolyHedronI& m) { EXPECT_EQ(m.setVertexOfFace(33, 0, pointOf(m, Point3(1, 0, 3))), 0); }},
        {"splitQuad",
         [](PolyHedronI& m) {
             std::int32_t f = -1;
             EXPECT_EQ(m.splitQuad(32, f, true, false), 0);
         }},
        {"quad2Tria", [](PolyHedronI& m) { EXPECT_EQ(m.quad2Tria(33), 0); }},
        {"splitTriangle",
         [&](PolyHedronI& m) {
             std::vector<std::int32_t> modified, created;
             EXPECT_EQ(m.splitTriangle(0, 6, pointOf(m, Point3(0.8, 0.4, 0)), modified, created, false), 0);
         }},
        {"flipTriangleEdge",
         [](PolyHedronI& m) {
             std::vector<std::int32_t> modified;
             EXPECT_EQ(m.flipTriangleEdge(0, 6, modified, false), 0);
         }},
        {"collapseTriangleEdge",
         [](PolyHedronI& m) {
             std::vector<std::int32_t> modified, removed;
             EXPECT_EQ(m.collapseTriangleEdge(6, 0, modified, removed, false, false, 0.0), 0);
         }},
        {"mergePolyHedron with welding",
         [](PolyHedronI& m) {
             auto other = makeTetrahedron(Point3(1, 0, 0));
             EXPECT_EQ(m.mergePolyHedron(other.get(), true, nullptr, 0.0, nullptr, nullptr), 0);
         }},
    };
    for (const auto& [name, edit] : edits) {
        auto mesh = makeSphere(1);
        auto quads = makeMesh({{0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {0, 1, 4}, {1, 1, 4}, {2, 1, 4}, {9, 9, 9}, {10, 9, 9},
                               {9, 10, 9}},
                              {{0, 1, 4, 3}, {1, 2, 5, 4}, {6, 7, 8}});
        ASSERT_EQ(mesh->mergePolyHedron(quads.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
        ASSERT_EQ(mesh->getNumberOfFaceSlots(), 35);
        expectMatchesReference(*mesh, name + ", before");
        const auto* own = dynamic_cast<const Facetta::PolyHedron*>(mesh.get());
        ASSERT_NE(own, nullptr);
        const std::uint64_t edits = own->getEditCount();
        edit(*mesh);
        EXPECT_GT(own->getEditCount(), edits) << name;
        expectMatchesReference(*mesh, name + ", after");
    }
}

} // namespace
