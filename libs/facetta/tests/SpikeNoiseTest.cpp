// Spike noise detection and repair on grids, pyramids and spheres built in code.
#include "PolyHedronTestSupport.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LogCapture.h>

#include <cstdlib>
#include <map>
#include <new>
#include <set>

namespace {

// When positive, the nothrow allocation that brings it to 0 fails.
thread_local int g_failNothrowAllocation = 0;

} // namespace

// The nothrow allocation of this test program, which can be made to fail
// once; it allocates as the library's own does.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNothrowAllocation > 0 && --g_failNothrowAllocation == 0) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

using Facetta::PolyHedronOperator;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Ids = std::vector<std::int32_t>;
using SpikeMap = std::multimap<double, std::int32_t, std::greater<double>>;

namespace {

// Records progress and hands-over of the mesh; asks to stop from the given
// question on (-1 never).
class SpikeSink final : public Facetta::PolyProgressManagerI {
public:
    explicit SpikeSink(int stopFrom = -1, bool updateTime = false) : m_stopFrom(stopFrom), m_updateTime(updateTime) {}
    void updateProgress(int percent) override { percents.push_back(percent); }
    bool checkStopRequest() override { return m_stopFrom >= 0 && m_calls++ >= m_stopFrom; }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI* mesh, bool) override { models.push_back(mesh); }
    bool isUpdateTime() override { return m_updateTime; }

    std::vector<int> percents;
    std::vector<const Facetta::PolyHedronI*> models;

private:
    int m_stopFrom;
    bool m_updateTime;
    int m_calls = 0;
};

class SinkScope {
public:
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

// A flat n x n grid of unit cells in z = 0, two triangles (a, b, c), (a, c, d)
// per cell, faces up; vertex (i, j) has id j (n + 1) + i.
MeshPtr flatGrid(int n) { return surftest::grid(n, 0, 0, 1, 1).build(); }

// The same grid of quadrangles.
MeshPtr quadGrid(int n) {
    std::vector<Point3> points;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) points.emplace_back(i, j, 0);
    std::vector<Ids> faces;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::int32_t a = j * (n + 1) + i;
            faces.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
    return makeMesh(points, faces);
}

void lift(Facetta::PolyHedronI& mesh, std::int32_t v, double dz) {
    Point3 p;
    mesh.getCoordinatesOfPoint(v, p);
    p[2] += dz;
    mesh.getPointCloudI()->setCoordinatesOfPoint(v, p, true);
}

Point3 pointOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Point3 p;
    mesh.getCoordinatesOfPoint(v, p);
    return p;
}

// Every face record and every vertex position, to see that nothing changed.
struct Snapshot {
    std::map<std::int32_t, Ids> faces;
    std::vector<Point3> points;

    explicit Snapshot(const Facetta::PolyHedronI& mesh) {
        Ids ids;
        for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
            mesh.getVerticesOfFace(f, ids, true);
            faces[f] = ids;
        }
        for (std::int32_t v = 0; v < mesh.getPointCloudI()->getNumberOfPoints(); ++v)
            points.push_back(pointOf(mesh, v));
    }
    bool operator==(const Snapshot&) const = default;
};

// Directed edges: each used once; with closed also met by its reverse.
::testing::AssertionResult consistentlyOriented(const Facetta::PolyHedronI& mesh, bool closed) {
    std::set<std::pair<std::int32_t, std::int32_t>> directed;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (!directed.emplace(ids[k], ids[(k + 1) % ids.size()]).second)
                return ::testing::AssertionFailure() << "edge " << ids[k] << "-" << ids[(k + 1) % ids.size()] << " twice";
    }
    if (closed)
        for (const auto& [a, b] : directed)
            if (!directed.count({b, a})) return ::testing::AssertionFailure() << "open edge " << a << "-" << b;
    return ::testing::AssertionSuccess();
}

struct Repair {
    int status = -100;
    Ids detected{-1}, corrected{-1}, failed{-1};
};

Repair correct(Facetta::PolyHedronI& mesh, double threshold) {
    Repair r;
    r.status = PolyHedronOperator::correctSpikeNoise(mesh, threshold, r.detected, r.corrected, r.failed);
    return r;
}

TEST(SpikeNoise, FlatMeshHasNone) {
    MeshPtr mesh = flatGrid(4);
    const Snapshot before(*mesh);
    SpikeMap spikes{{1.0, 7}};
    EXPECT_EQ(PolyHedronOperator::detectSpikeNoise(*mesh, 0.01, spikes), 1);
    EXPECT_TRUE(spikes.empty());
    const Repair r = correct(*mesh, 0.01);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.detected.empty());
    EXPECT_TRUE(r.corrected.empty());
    EXPECT_TRUE(r.failed.empty());
    EXPECT_TRUE(Snapshot(*mesh) == before);
}

// Two equal spikes: highest score first, equal scores by ascending id; the
// mesh is not changed by the detection.
TEST(SpikeNoise, DetectionOrder) {
    MeshPtr mesh = flatGrid(4);
    // 6 and 18 have the same neighbourhood; 8 shares no neighbour with either.
    lift(*mesh, 18, 1.0);
    lift(*mesh, 6, 1.0);
    lift(*mesh, 8, 0.6);
    const Snapshot before(*mesh);
    SpikeMap spikes;
    ASSERT_EQ(PolyHedronOperator::detectSpikeNoise(*mesh, 0.4, spikes), 0);
    ASSERT_EQ(spikes.size(), 3u);
    auto it = spikes.begin();
    const double top = it->first;
    EXPECT_EQ(it->second, 6);
    ++it;
    EXPECT_EQ(it->first, top);
    EXPECT_EQ(it->second, 18);
    ++it;
    EXPECT_LT(it->first, top);
    EXPECT_EQ(it->second, 8);
    EXPECT_TRUE(Snapshot(*mesh) == before);

    // A threshold of 0 takes every vertex with a non-zero mean offset.
    ASSERT_EQ(PolyHedronOperator::detectSpikeNoise(*mesh, 0.0, spikes), 0);
    EXPECT_GT(spikes.size(), 3u);
    for (const auto& [score, v] : spikes) EXPECT_GT(score, 0.0) << v;
}

// A spike on the boundary goes back to the midpoint of its two boundary
// neighbours; no face is deleted. Its neighbours, lifted with it in the
// first scoring, are flat again when their turn comes and are listed nowhere.
TEST(SpikeNoise, BoundarySpikeMovesToTheMidpoint) {
    MeshPtr mesh = flatGrid(4);
    lift(*mesh, 2, 1.0);
    SpikeMap spikes;
    ASSERT_EQ(PolyHedronOperator::detectSpikeNoise(*mesh, 0.05, spikes), 0);
    ASSERT_GT(spikes.size(), 1u);
    EXPECT_EQ(spikes.begin()->second, 2);

    const Repair r = correct(*mesh, 0.05);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.detected, Ids{2});
    EXPECT_TRUE(r.failed.empty());
    // The faces around vertex 2: (1, 2, 7), (2, 3, 8) and (2, 8, 7).
    EXPECT_EQ(r.corrected, (Ids{2, 4, 5}));
    EXPECT_EQ(pointOf(*mesh, 2), Point3(2, 0, 0));
    EXPECT_EQ(mesh->getNumberOfFaces(), 32);
}

struct InteriorCase {
    const char* name;
    bool quadrangles;
    int facesFilled; // triangles of the ring's patch
};

class SpikeNoiseInterior : public ::testing::TestWithParam<InteriorCase> {};

// An interior spike is cut out and its ring filled, faces turned like the
// rest. A fan of quadrangles gives a ring through their far vertices.
TEST_P(SpikeNoiseInterior, CutOutAndFilled) {
    const InteriorCase& c = GetParam();
    MeshPtr mesh = c.quadrangles ? quadGrid(4) : flatGrid(4);
    const int facesBefore = mesh->getNumberOfFaces();
    Ids ring;
    mesh->getAdjacentVerticesOfVertex(12, ring);
    lift(*mesh, 12, 2.0);
    const Repair r = correct(*mesh, 0.5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.detected, Ids{12});
    EXPECT_TRUE(r.failed.empty());
    EXPECT_TRUE(mesh->isIsolatedVertex(12));
    ASSERT_EQ(static_cast<int>(r.corrected.size()), c.facesFilled);
    EXPECT_TRUE(std::is_sorted(r.corrected.begin(), r.corrected.end()));
    const int fanSize = c.quadrangles ? 4 : 6;
    EXPECT_EQ(mesh->getNumberOfFaces(), facesBefore - fanSize + c.facesFilled);
    std::set<std::int32_t> used;
    Ids ids;
    for (std::int32_t f : r.corrected) {
        ASSERT_EQ(mesh->getVerticesOfFace(f, ids, true), 0);
        EXPECT_EQ(ids.size(), 3u);
        used.insert(ids.begin(), ids.end());
        Point3 normal;
        double area = 0.0;
        ASSERT_EQ(mesh->getNormalOfFace(f, normal, &area), 0);
        EXPECT_GT(normal[2], 0.99) << f;
        EXPECT_GT(area, 0.1) << f;
    }
    EXPECT_EQ(used, std::set<std::int32_t>(ring.begin(), ring.end()));
    EXPECT_TRUE(consistentlyOriented(*mesh, false));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

INSTANTIATE_TEST_SUITE_P(SpikeNoise, SpikeNoiseInterior,
                         ::testing::Values(InteriorCase{"triangles", false, 4}, InteriorCase{"quadrangles", true, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A closed sphere with one vertex pulled far out: cut out, filled, closed again.
TEST(SpikeNoise, SphereSpikeLeavesAClosedMesh) {
    MeshPtr mesh = surftest::icoSphere(1.0, 2).build();
    const std::int32_t v = 20;
    Point3 p = pointOf(*mesh, v);
    mesh->getPointCloudI()->setCoordinatesOfPoint(v, p * 1.5, true);
    Ids ring;
    mesh->getAdjacentVerticesOfVertex(v, ring);
    SpikeMap spikes;
    ASSERT_EQ(PolyHedronOperator::detectSpikeNoise(*mesh, 0.05, spikes), 0);
    EXPECT_EQ(spikes.begin()->second, v);
    const Repair r = correct(*mesh, 0.05);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.detected, Ids{v});
    EXPECT_TRUE(r.failed.empty());
    EXPECT_EQ(r.corrected.size(), ring.size() - 2);
    EXPECT_TRUE(mesh->isIsolatedVertex(v));
    EXPECT_TRUE(consistentlyOriented(*mesh, true));
}

// Two fans meet at the apex: a non-manifold vertex is reported and left.
TEST(SpikeNoise, NonManifoldVertexFails) {
    MeshPtr mesh = makeMesh({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {2, 2, 0}, {-2, 2, 0},
                             {-2, -2, 0}, {2, -2, 0}},
                            {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {0, 5, 6}, {0, 6, 7}, {0, 7, 8}, {0, 8, 5}});
    const Snapshot before(*mesh);
    const Repair r = correct(*mesh, 0.8);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.detected, Ids{0});
    EXPECT_EQ(r.failed, Ids{0});
    EXPECT_TRUE(r.corrected.empty());
    EXPECT_TRUE(Snapshot(*mesh) == before);
}

// A third face on a ring edge: the spike is reported as failed and still
// filled; on the closing edge of the ring (the far edge of the spike's
// first face) it is only reported.
TEST(SpikeNoise, RingEdgeWithThreeFaces) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing edge" : "other edge");
        MeshPtr mesh = flatGrid(4);
        const std::int32_t a = closing ? 6 : 13, b = closing ? 7 : 18;
        const Point3 mid = (pointOf(*mesh, a) + pointOf(*mesh, b)) * 0.5;
        std::int32_t x = -1, f = -1;
        ASSERT_EQ(mesh->createVertex(mid + Point3(0.3, -0.3, 0.2), x, -1), 0);
        ASSERT_EQ(mesh->createFace(Ids{a, b, x}, f, -1), 0);
        lift(*mesh, 12, 2.0);
        const Snapshot before(*mesh);
        const Repair r = correct(*mesh, 0.5);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.detected, Ids{12});
        EXPECT_EQ(r.failed, Ids{12});
        if (closing) {
            EXPECT_TRUE(r.corrected.empty());
            EXPECT_TRUE(Snapshot(*mesh) == before);
        } else {
            EXPECT_TRUE(mesh->isIsolatedVertex(12));
            EXPECT_EQ(r.corrected.size(), 4u);
            EXPECT_EQ(mesh->getNumberOfFaces(), 33 - 6 + 4);
        }
    }
}

// A face of the fan turned against its neighbours breaks the ring: the
// spike is reported and left alone.
TEST(SpikeNoise, TurnedFaceInTheFanFails) {
    MeshPtr mesh = flatGrid(4);
    mesh->reverseFace(20); // (12, 13, 18)
    lift(*mesh, 12, 2.0);
    const Snapshot before(*mesh);
    const Repair r = correct(*mesh, 0.5);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.detected, Ids{12});
    EXPECT_EQ(r.failed, Ids{12});
    EXPECT_TRUE(Snapshot(*mesh) == before);
}

// Without a hole filler the fan stays where it is.
TEST(SpikeNoise, NoFillerLeavesTheMeshUnchanged) {
    MeshPtr mesh = flatGrid(4);
    lift(*mesh, 12, 2.0);
    const Snapshot before(*mesh);
    g_failNothrowAllocation = 1;
    const Repair r = correct(*mesh, 0.5);
    const int left = g_failNothrowAllocation;
    g_failNothrowAllocation = 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(r.status, -10);
    EXPECT_EQ(r.detected, Ids{12});
    EXPECT_TRUE(r.corrected.empty());
    EXPECT_TRUE(Snapshot(*mesh) == before);
}

TEST(SpikeNoise, ProgressStopAndTrace) {
    {
        // A few spikes: progress only before the loop; the mesh is handed
        // to the sink when it asks for it.
        MeshPtr mesh = flatGrid(4);
        lift(*mesh, 12, 2.0);
        SpikeSink sink(-1, true);
        SinkScope scope(&sink);
        Numerix::LogCapture capture("Facetta::PolyHedronOperator::correctSpikeNoise", 0);
        const Repair r = correct(*mesh, 0.5);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sink.percents, (std::vector<int>{10, 20}));
        ASSERT_FALSE(sink.models.empty());
        EXPECT_EQ(sink.models.front(), mesh.get());
        EXPECT_TRUE(capture.contains(L"enter PolyHedronOperator::correctSpikeNoise. iThrsld= 0.5"));
        EXPECT_TRUE(capture.contains(L"exit PolyHedronOperator::correctSpikeNoise. status= 0"));
        EXPECT_TRUE(capture.contains(L"     size of oDtctVtxIdA= 1"));
        EXPECT_TRUE(capture.contains(L"     size of oCrctFacA= 4"));
    }
    {
        // Many spikes: a report every mask + 1 entries of the first scoring,
        // mask + 1 the smallest power of two not below a sixteenth of them.
        MeshPtr mesh = flatGrid(8);
        for (int j = 1; j < 8; j += 2)
            for (int i = 1; i < 8; i += 2) lift(*mesh, j * 9 + i, 2.0);
        SpikeMap spikes;
        ASSERT_EQ(PolyHedronOperator::detectSpikeNoise(*mesh, 0.5, spikes), 0);
        const int n = static_cast<int>(spikes.size());
        ASSERT_GT(n, 16);
        int step = 1;
        while (step * 16 < n) step *= 2;
        std::vector<int> expected{10, 20};
        for (int k = step; k <= n; k += step) expected.push_back(static_cast<int>(k * 80.0 / n + 20));
        SpikeSink sink;
        SinkScope scope(&sink);
        const Repair r = correct(*mesh, 0.5);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.detected.size(), 16u);
        EXPECT_TRUE(r.failed.empty());
        EXPECT_EQ(sink.percents, expected);
    }
    {
        MeshPtr mesh = flatGrid(4);
        lift(*mesh, 12, 2.0);
        const Snapshot before(*mesh);
        SpikeSink sink(0);
        SinkScope scope(&sink);
        const Repair r = correct(*mesh, 0.5);
        EXPECT_EQ(r.status, 256);
        EXPECT_TRUE(r.detected.empty());
        EXPECT_TRUE(r.corrected.empty());
        EXPECT_TRUE(Snapshot(*mesh) == before);
    }
}

} // namespace
