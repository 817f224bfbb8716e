// The ear-clipping boolean and the boolean operator (output mode 0) against
// CGAL's corefinement (Epick, Surface_mesh) and manifold-3d, on four operand
// pairs (boxes, two spheres, torus minus a cylinder, a plate with a through
// hole and a box) and all three operations:
//   - the operands are valid closed solids that cross, and CGAL's results are
//     closed, outward and free of self-intersections (the references hold);
//   - each of our results is closed, outward and free of self-intersections
//     by CGAL's checks, with volume and area within 1e-6 of CGAL's;
//   - V(A u B) + V(A n B) = V(A) + V(B) within 1e-6 for each boolean;
//   - manifold-3d (bench/boolean/node/manifold_boolean.mjs run by node)
//     agrees with CGAL's volumes and with ours within 1e-5 (it rounds its
//     points to float32); skipped when node or the package is missing.
// A boolean whose factory gives no object is skipped.

#include "BooleanTestMeshes.h"

#include <facetta/PolyBooleanI.h>
#include <facetta/PolyBooleanOperatorI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/ResultBooleanI.h>

#include <platform/ChildProcess.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

using namespace booltest;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;
namespace fs = std::filesystem;

enum class Kind { EarClipping, Operator };
constexpr const char* kOperations[3] = {"union", "difference", "intersection"};
constexpr double kRelative = 1e-6;
constexpr double kManifoldRelative = 1e-5;

const char* kindName(Kind kind) { return kind == Kind::EarClipping ? "earclipping" : "operator"; }
void PrintTo(Kind kind, std::ostream* os) { *os << kindName(kind); }

const SolidPair& pairAt(int index) {
    static std::map<int, SolidPair> pairs;
    auto it = pairs.find(index);
    if (it == pairs.end()) it = pairs.emplace(index, peerPairs()[static_cast<std::size_t>(index)]()).first;
    return it->second;
}

// The model tolerance of a pair: a thousandth of its size.
double toleranceOf(const SolidPair& pair) { return 1e-3 * pair.size; }

bool near(double value, double reference, double relative) {
    return std::abs(value - reference) <= relative * std::abs(reference);
}

// ---- CGAL's view of a mesh --------------------------------------------------

// False when a face cannot be added (an edge used twice the same way).
bool toSurfaceMesh(const Solid& s, SurfaceMesh& out) {
    out.clear();
    std::vector<SurfaceMesh::Vertex_index> v;
    v.reserve(s.points.size());
    for (const Vec3& p : s.points) v.push_back(out.add_vertex(K::Point_3(p[0], p[1], p[2])));
    bool all = true;
    for (const Tri& t : s.triangles)
        if (out.add_face(v[static_cast<std::size_t>(t[0])], v[static_cast<std::size_t>(t[1])],
                         v[static_cast<std::size_t>(t[2])]) == SurfaceMesh::null_face())
            all = false;
    return all;
}

Solid fromSurfaceMesh(const SurfaceMesh& sm) {
    Solid s;
    std::map<SurfaceMesh::Vertex_index, std::int32_t> id;
    for (auto v : sm.vertices()) {
        const K::Point_3& p = sm.point(v);
        id[v] = s.add({p.x(), p.y(), p.z()});
    }
    for (auto f : sm.faces()) {
        std::vector<std::int32_t> corners;
        for (auto v : CGAL::vertices_around_face(sm.halfedge(f), sm)) corners.push_back(id[v]);
        for (std::size_t k = 1; k + 1 < corners.size(); ++k) s.triangles.push_back({corners[0], corners[k], corners[k + 1]});
    }
    return s;
}

// A mesh's measures and CGAL's verdicts on it.
struct Verdict {
    Measures measures;
    std::size_t triangles = 0;
    bool added = false;   // CGAL's halfedge structure took every face
    bool closed = false;  // CGAL::is_closed
    bool outward = false; // PMP::is_outward_oriented (closed meshes only)
    bool selfIntersects = true;
};

Verdict judge(const Solid& s) {
    Verdict v;
    v.measures = measure(s);
    v.triangles = s.triangles.size();
    SurfaceMesh sm;
    v.added = toSurfaceMesh(s, sm);
    if (!v.added || s.triangles.empty()) return v;
    v.closed = CGAL::is_closed(sm);
    v.outward = v.closed && PMP::is_outward_oriented(sm);
    v.selfIntersects = PMP::does_self_intersect(sm);
    return v;
}

void expectSound(const Verdict& v, const std::string& what) {
    EXPECT_TRUE(v.added) << what << ": a face CGAL cannot add (non-manifold or misoriented edge)";
    EXPECT_TRUE(v.closed) << what << ": not closed";
    EXPECT_TRUE(v.outward) << what << ": not outward oriented";
    EXPECT_FALSE(v.selfIntersects) << what << ": intersects itself";
}

// CGAL's corefinement result for a pair and operation, computed once.
const Verdict& cgalResult(int pairIndex, int operation) {
    static std::map<std::pair<int, int>, Verdict> cache;
    const auto key = std::pair{pairIndex, operation};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const SolidPair& pair = pairAt(pairIndex);
    SurfaceMesh a, b, out;
    EXPECT_TRUE(toSurfaceMesh(pair.a, a));
    EXPECT_TRUE(toSurfaceMesh(pair.b, b));
    bool done = false;
    if (operation == 0) done = PMP::corefine_and_compute_union(a, b, out);
    else if (operation == 1) done = PMP::corefine_and_compute_difference(a, b, out);
    else done = PMP::corefine_and_compute_intersection(a, b, out);
    EXPECT_TRUE(done) << "CGAL's corefinement failed on " << pair.name;
    return cache[key] = judge(fromSurfaceMesh(out));
}

const Measures& operandMeasures(int pairIndex, bool second) {
    static std::map<std::pair<int, bool>, Measures> cache;
    const auto key = std::pair{pairIndex, second};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = measure(second ? pairAt(pairIndex).b : pairAt(pairIndex).a);
}

// ---- our booleans -----------------------------------------------------------

std::unique_ptr<Facetta::PolyHedronI> toPolyHedron(const Solid& s) {
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(s.points.size());
    for (const Vec3& p : s.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(s.triangles.size());
    for (const Tri& t : s.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

// The effective faces of a mesh, renumbered densely; a face of more corners
// becomes a fan (counted in fanned).
Solid fromPolyHedron(const Facetta::PolyHedronI& mesh, std::size_t& fanned) {
    Solid s;
    std::map<std::int32_t, std::int32_t> id;
    auto idOf = [&](std::int32_t v) {
        const auto it = id.find(v);
        if (it != id.end()) return it->second;
        Numerix::PointT<double, 3> p;
        mesh.getCoordinatesOfPoint(v, p);
        return id[v] = s.add({p[0], p[1], p[2]});
    };
    fanned = 0;
    std::int32_t f = -1;
    std::vector<std::int32_t> corners;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, corners, true);
        if (corners.size() != 3) ++fanned;
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
            s.triangles.push_back({idOf(corners[0]), idOf(corners[k]), idOf(corners[k + 1])});
    }
    return s;
}

// Whether a mesh made by toPolyHedron still has the solid's faces, in order
// (corners possibly turned), on the same points.
bool unchanged(const Facetta::PolyHedronI& mesh, const Solid& s) {
    std::int32_t f = -1;
    std::size_t k = 0;
    std::vector<std::int32_t> corners;
    while (mesh.getNextFace(f) == 0) {
        if (k >= s.triangles.size() || mesh.getVerticesOfFace(f, corners, true) != 0 || corners.size() != 3) return false;
        const Tri& t = s.triangles[k++];
        bool same = false;
        for (std::size_t r = 0; r < 3; ++r)
            same = same || (corners[r] == t[0] && corners[(r + 1) % 3] == t[1] && corners[(r + 2) % 3] == t[2]);
        if (!same) return false;
        for (std::int32_t v : corners) {
            Numerix::PointT<double, 3> p;
            mesh.getCoordinatesOfPoint(v, p);
            const Vec3& q = s.points[static_cast<std::size_t>(v)];
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) return false;
        }
    }
    return k == s.triangles.size();
}

struct Outcome {
    int status = -1;
    bool produced = false;
    bool operandsKept = false; // both inputs read back as they were given
    std::size_t fanned = 0;
    Verdict verdict;
};

// One run of a boolean on fresh copies of the pair; none when the factory
// gives no object.
std::optional<Outcome> runOurs(Kind kind, const SolidPair& pair, int operation) {
    auto a = toPolyHedron(pair.a), b = toPolyHedron(pair.b);
    EXPECT_TRUE(a && b);
    if (!a || !b) return Outcome{};
    std::unique_ptr<Facetta::PolyHedronI> result;
    Outcome out;
    if (kind == Kind::EarClipping) {
        std::unique_ptr<Facetta::PolyBooleanI> boolean(Facetta::createPolyBoolean());
        if (!boolean) return std::nullopt;
        boolean->setBasePolyHedron(a.get());
        boolean->setOperandPolyHedron(b.get());
        boolean->setOperation(operation);
        boolean->setTolerance(toleranceOf(pair));
        Facetta::PolyHedronI* made = nullptr;
        out.status = boolean->Execute(&made, nullptr);
        result.reset(made);
    } else {
        std::unique_ptr<Facetta::PolyBooleanOperatorI> boolean = Facetta::PolyBooleanOperatorI::create();
        if (!boolean) return std::nullopt;
        boolean->setFirstPolyHedron(a.get());
        boolean->setSecondPolyHedron(b.get());
        boolean->setOperation(operation);
        boolean->setOutputMode(0);
        EXPECT_TRUE(boolean->setTolerance(toleranceOf(pair)));
        std::unique_ptr<Facetta::ResultBooleanI> holder = boolean->execute(nullptr);
        EXPECT_TRUE(holder);
        if (!holder) return out;
        out.status = holder->getStatus();
        holder->takePolyHedron(result);
    }
    out.produced = result != nullptr;
    if (result) out.verdict = judge(fromPolyHedron(*result, out.fanned));
    out.operandsKept = unchanged(*a, pair.a) && unchanged(*b, pair.b);
    return out;
}

// Our result for a pair, operation and boolean, computed once; none when the
// boolean is not available.
const std::optional<Outcome>& oursResult(Kind kind, int pairIndex, int operation) {
    static std::map<std::tuple<Kind, int, int>, std::optional<Outcome>> cache;
    const auto key = std::tuple{kind, pairIndex, operation};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = runOurs(kind, pairAt(pairIndex), operation);
}

bool available(Kind kind) {
    if (kind == Kind::EarClipping) return std::unique_ptr<Facetta::PolyBooleanI>(Facetta::createPolyBoolean()) != nullptr;
    return Facetta::PolyBooleanOperatorI::create() != nullptr;
}

// ---- manifold-3d ------------------------------------------------------------

struct ManifoldRun {
    std::map<std::string, double> values;
    std::string skipped; // why it could not run; empty when it ran
};

// manifold-3d's three operations on a pair, run once by node.
const ManifoldRun& manifoldResult(int pairIndex) {
    static std::map<int, ManifoldRun> cache;
    if (const auto it = cache.find(pairIndex); it != cache.end()) return it->second;
    ManifoldRun& run = cache[pairIndex];
    fs::path node;
    for (const char* candidate : {"/usr/bin/node", "/usr/local/bin/node"})
        if (fs::exists(candidate)) {
            node = candidate;
            break;
        }
    if (node.empty()) {
        run.skipped = "node is not installed";
        return run;
    }
    const SolidPair& pair = pairAt(pairIndex);
    const fs::path folder = fs::temp_directory_path() / ("facetta-boolpeer-" + std::to_string(::getpid()) + "-" + pair.name);
    fs::create_directories(folder);
    const fs::path a = folder / "a.bin", b = folder / "b.bin", out = folder / "out.txt";
    if (!writeSolid(pair.a, a) || !writeSolid(pair.b, b)) {
        ADD_FAILURE() << "cannot write the operands to " << folder;
        run.skipped = "no operand files";
    } else {
        Platform::ChildProcess child;
        Platform::ChildProcess::Options options;
        options.hidden = true;
        int exitCode = -1;
        if (child.start(node, {TRIVANTA_BOOLEAN_NODE_DIR "/manifold_boolean.mjs", a.string(), b.string(), out.string()},
                        options) != Platform::ChildProcess::Ok ||
            child.wait(exitCode) != Platform::ChildProcess::Ok) {
            run.skipped = "node did not run";
        } else if (exitCode == 77) {
            run.skipped = "manifold-3d is not installed (scripts/install-bench-deps)";
        } else if (exitCode != 0) {
            ADD_FAILURE() << "the manifold-3d script failed with " << exitCode;
            run.skipped = "script failed";
        } else {
            std::ifstream in(out);
            std::string key;
            double value = 0.0;
            while (in >> key >> value) run.values[key] = value;
            if (run.values.size() < 4) ADD_FAILURE() << "unreadable manifold-3d output";
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return run;
}

double manifoldValue(const ManifoldRun& run, const std::string& key) {
    const auto it = run.values.find(key);
    EXPECT_NE(it, run.values.end()) << "manifold-3d gave no " << key;
    return it == run.values.end() ? std::nan("") : it->second;
}

// ---- the tests --------------------------------------------------------------

std::vector<int> pairIndices() {
    std::vector<int> all;
    for (std::size_t i = 0; i < peerPairs().size(); ++i) all.push_back(static_cast<int>(i));
    return all;
}

std::string pairName(int index) { return pairAt(index).name; }

// The references: closed, outward, crossing operands of the intended size and
// CGAL's results sound, with volumes that add up.
class BooleanPeerFixtures : public ::testing::TestWithParam<int> {};

TEST_P(BooleanPeerFixtures, OperandsAndReferencesAreSound) {
    const SolidPair& pair = pairAt(GetParam());
    SurfaceMesh a, b;
    for (const Solid* s : {&pair.a, &pair.b}) {
        expectSound(judge(*s), pair.name + (s == &pair.a ? " A" : " B"));
        EXPECT_GE(s->triangles.size(), 10000u);
        EXPECT_LE(s->triangles.size(), 100000u);
        EXPECT_TRUE(closedAndConsistent(*s));
        // The way back from our mesh, as our results take it, keeps the solid.
        const auto mesh = toPolyHedron(*s);
        ASSERT_TRUE(mesh);
        std::size_t fanned = 0;
        const Solid back = fromPolyHedron(*mesh, fanned);
        EXPECT_EQ(back.triangles.size(), s->triangles.size());
        EXPECT_EQ(fanned, 0u);
        EXPECT_TRUE(closedAndConsistent(back));
        EXPECT_TRUE(near(measure(back).volume, measure(*s).volume, 1e-12));
        EXPECT_TRUE(unchanged(*mesh, *s));
    }
    ASSERT_TRUE(toSurfaceMesh(pair.a, a) && toSurfaceMesh(pair.b, b));
    EXPECT_TRUE(PMP::do_intersect(a, b)) << "the operands must cross";
    const double va = operandMeasures(GetParam(), false).volume, vb = operandMeasures(GetParam(), true).volume;
    for (int op = 0; op < 3; ++op) {
        const Verdict& r = cgalResult(GetParam(), op);
        expectSound(r, pair.name + " CGAL " + kOperations[op]);
        EXPECT_GT(r.measures.volume, 0.0);
        EXPECT_LT(r.measures.volume, va + vb);
    }
    const double sum = cgalResult(GetParam(), 0).measures.volume + cgalResult(GetParam(), 2).measures.volume;
    EXPECT_TRUE(near(sum, va + vb, kRelative)) << sum << " vs " << va + vb;
    // A minus B and A n B make up A.
    const double parts = cgalResult(GetParam(), 1).measures.volume + cgalResult(GetParam(), 2).measures.volume;
    EXPECT_TRUE(near(parts, va, kRelative)) << parts << " vs " << va;
}

INSTANTIATE_TEST_SUITE_P(, BooleanPeerFixtures, ::testing::ValuesIn(pairIndices()),
                         [](const ::testing::TestParamInfo<int>& info) { return pairName(info.param); });

// The benchmark's pairs at a small size: the scan-like balls and the spheres
// moved by half a radius are sound, cross, and CGAL's union of them is sound.
TEST(BooleanPeerBenchPairs, AreSoundAtSmallSize) {
    for (const SolidPair& pair : {booltest::benchSpheres(20000), booltest::benchScans(20000)}) {
        SurfaceMesh a, b, out;
        for (const Solid* s : {&pair.a, &pair.b}) {
            expectSound(judge(*s), pair.name);
            EXPECT_TRUE(closedAndConsistent(*s)) << pair.name;
        }
        ASSERT_TRUE(toSurfaceMesh(pair.a, a) && toSurfaceMesh(pair.b, b));
        EXPECT_TRUE(PMP::do_intersect(a, b)) << pair.name;
        ASSERT_TRUE(PMP::corefine_and_compute_union(a, b, out)) << pair.name;
        const Solid join = fromSurfaceMesh(out);
        expectSound(judge(join), pair.name + " union");
        EXPECT_TRUE(closedAndConsistent(join)) << pair.name;
    }
}

// Our results against CGAL's.
using CaseParam = std::tuple<int, int, Kind>;
class BooleanPeerCgal : public ::testing::TestWithParam<CaseParam> {};

TEST_P(BooleanPeerCgal, MatchesCorefinement) {
    const auto [pairIndex, operation, kind] = GetParam();
    const std::optional<Outcome>& ours = oursResult(kind, pairIndex, operation);
    if (!ours) GTEST_SKIP() << kindName(kind) << " boolean not available";
    const std::string what = pairName(pairIndex) + " " + kOperations[operation] + " by " + kindName(kind);
    EXPECT_TRUE(ours->operandsKept) << what << ": an operand was changed";
    ASSERT_EQ(ours->status, 0) << what;
    ASSERT_TRUE(ours->produced) << what << ": no result mesh";
    EXPECT_EQ(ours->fanned, 0u) << what << ": faces of more than three corners";
    expectSound(ours->verdict, what);
    const Verdict& reference = cgalResult(pairIndex, operation);
    EXPECT_TRUE(near(ours->verdict.measures.volume, reference.measures.volume, kRelative))
        << what << ": volume " << ours->verdict.measures.volume << ", CGAL " << reference.measures.volume;
    EXPECT_TRUE(near(ours->verdict.measures.area, reference.measures.area, kRelative))
        << what << ": area " << ours->verdict.measures.area << ", CGAL " << reference.measures.area;
}

INSTANTIATE_TEST_SUITE_P(, BooleanPeerCgal,
                         ::testing::Combine(::testing::ValuesIn(pairIndices()), ::testing::Values(0, 1, 2),
                                            ::testing::Values(Kind::EarClipping, Kind::Operator)),
                         [](const ::testing::TestParamInfo<CaseParam>& info) {
                             return pairName(std::get<0>(info.param)) + "_" + kOperations[std::get<1>(info.param)] +
                                    "_" + kindName(std::get<2>(info.param));
                         });

// V(A u B) + V(A n B) = V(A) + V(B), and manifold-3d's volumes, per boolean.
using PairKind = std::tuple<int, Kind>;
class BooleanPeerIdentity : public ::testing::TestWithParam<PairKind> {};

TEST_P(BooleanPeerIdentity, UnionAndIntersectionAddUp) {
    const auto [pairIndex, kind] = GetParam();
    const std::optional<Outcome>& join = oursResult(kind, pairIndex, 0);
    const std::optional<Outcome>& meet = oursResult(kind, pairIndex, 2);
    if (!join || !meet) GTEST_SKIP() << kindName(kind) << " boolean not available";
    ASSERT_TRUE(join->status == 0 && join->produced && meet->status == 0 && meet->produced)
        << "statuses " << join->status << " and " << meet->status;
    const double sum = join->verdict.measures.volume + meet->verdict.measures.volume;
    const double operands = operandMeasures(pairIndex, false).volume + operandMeasures(pairIndex, true).volume;
    EXPECT_TRUE(near(sum, operands, kRelative)) << sum << " vs " << operands;
}

INSTANTIATE_TEST_SUITE_P(, BooleanPeerIdentity,
                         ::testing::Combine(::testing::ValuesIn(pairIndices()),
                                            ::testing::Values(Kind::EarClipping, Kind::Operator)),
                         [](const ::testing::TestParamInfo<PairKind>& info) {
                             return pairName(std::get<0>(info.param)) + "_" + kindName(std::get<1>(info.param));
                         });

// manifold-3d against CGAL (the script's own check) and against ours.
class BooleanPeerManifold : public ::testing::TestWithParam<int> {};

TEST_P(BooleanPeerManifold, AgreesWithCorefinement) {
    const int pairIndex = GetParam();
    const ManifoldRun& run = manifoldResult(pairIndex);
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
    EXPECT_TRUE(near(manifoldValue(run, "a_volume"), operandMeasures(pairIndex, false).volume, kManifoldRelative));
    EXPECT_TRUE(near(manifoldValue(run, "b_volume"), operandMeasures(pairIndex, true).volume, kManifoldRelative));
    for (int op = 0; op < 3; ++op) {
        const std::string name = kOperations[op];
        const double volume = manifoldValue(run, name + "_volume");
        const double reference = cgalResult(pairIndex, op).measures.volume;
        EXPECT_TRUE(near(volume, reference, kManifoldRelative))
            << name << ": manifold-3d " << volume << ", CGAL " << reference;
        std::printf("%s %s: manifold-3d volume off CGAL's by %.2e\n", pairName(pairIndex).c_str(), name.c_str(),
                    std::abs(volume - reference) / reference);
        EXPECT_EQ(manifoldValue(run, name + "_status"), 0.0) << name;
    }
}

TEST_P(BooleanPeerManifold, AgreesWithOurBooleans) {
    const int pairIndex = GetParam();
    int ran = 0;
    for (Kind kind : {Kind::EarClipping, Kind::Operator}) {
        if (!available(kind)) continue;
        const ManifoldRun& run = manifoldResult(pairIndex);
        if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
        ++ran;
        for (int op = 0; op < 3; ++op) {
            const std::optional<Outcome>& ours = oursResult(kind, pairIndex, op);
            const std::string what = std::string(kOperations[op]) + " by " + kindName(kind);
            ASSERT_TRUE(ours && ours->status == 0 && ours->produced) << what;
            const double volume = manifoldValue(run, std::string(kOperations[op]) + "_volume");
            EXPECT_TRUE(near(ours->verdict.measures.volume, volume, kManifoldRelative))
                << what << ": " << ours->verdict.measures.volume << ", manifold-3d " << volume;
        }
    }
    if (ran == 0) GTEST_SKIP() << "neither boolean available";
}

INSTANTIATE_TEST_SUITE_P(, BooleanPeerManifold, ::testing::ValuesIn(pairIndices()),
                         [](const ::testing::TestParamInfo<int>& info) { return pairName(info.param); });

} // namespace
