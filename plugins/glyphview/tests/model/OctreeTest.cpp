// Picking octree: structure rules, and the two queries against brute force
// over random triangle soups.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "model/Mesh3pt.h"
#include "model/OctreeBuild.h"
#include "model/OctreeNode3.h"
#include "model/OctreeQueries.h"

namespace {

const float kUnitMin[3] = {0, 0, 0};
const float kUnitMax[3] = {1, 1, 1};

struct Soup {
    std::vector<float> v; // nine floats per triangle
    float min[3], max[3];
};

// count triangles of size about `size` scattered in the unit cube.
Soup randomSoup(std::size_t count, float size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0.0f, 1.0f), off(-size, size);
    Soup s;
    for (std::size_t i = 0; i < count; ++i) {
        const float c[3] = {pos(rng), pos(rng), pos(rng)};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                s.v.push_back(c[a] + off(rng));
    }
    for (int a = 0; a < 3; ++a) {
        s.min[a] = -size - 0.01f;
        s.max[a] = 1 + size + 0.01f;
    }
    return s;
}

std::unique_ptr<OctreeNode3> buildTree(const Soup& s, std::size_t threshold)
{
    auto root = std::make_unique<OctreeNode3>(0, s.min, s.max);
    root->splitTo(kOctreeDepth);
    const std::size_t n = s.v.size() / 9;
    for (std::size_t i = 0; i < n; ++i) {
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min({s.v[9 * i + a], s.v[9 * i + 3 + a], s.v[9 * i + 6 + a]});
            hi[a] = std::max({s.v[9 * i + a], s.v[9 * i + 3 + a], s.v[9 * i + 6 + a]});
        }
        root->insert(static_cast<std::uint32_t>(i), lo, hi, kOctreeDepth);
    }
    root->collapse(threshold);
    root->prune();
    return root;
}

// Line/triangle in double precision by solving O + tD = V0 + u E1 + v E2.
// 0 miss, 1 hit, 2 too close to an edge to call.
int bruteHit(const float* a, const float* b, const float* t, double& param)
{
    Eigen::Vector3d o(a[0], a[1], a[2]), d(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    Eigen::Vector3d v0(t[0], t[1], t[2]), v1(t[3], t[4], t[5]), v2(t[6], t[7], t[8]);
    Eigen::Matrix3d m;
    m << -d, v1 - v0, v2 - v0;
    if (std::abs(m.determinant()) < 1e-12)
        return 2;
    const Eigen::Vector3d x = m.fullPivLu().solve(o - v0);
    param = x[0];
    const double eps = 1e-4;
    const double w = 1 - x[1] - x[2];
    if (x[1] < -eps || x[2] < -eps || w < -eps)
        return 0;
    if (x[1] < eps || x[2] < eps || w < eps || std::abs(param) < eps)
        return 2;
    return 1;
}

bool boxHolds(const float* t, const float* p)
{
    for (int a = 0; a < 3; ++a) {
        const float lo = std::min({t[a], t[3 + a], t[6 + a]}), hi = std::max({t[a], t[3 + a], t[6 + a]});
        if (p[a] < lo || p[a] > hi)
            return false;
    }
    return true;
}

} // namespace

TEST(OctreeNode3Test, OctantsFollowTheBitOrder)
{
    OctreeNode3 root(0, kUnitMin, kUnitMax);
    root.splitOctants();
    struct Case {
        int octant;
        float min[3];
    } cases[] = {{0, {0, 0, 0}}, {7, {0.5f, 0.5f, 0.5f}}, {4, {0.5f, 0, 0}}, {2, {0, 0.5f, 0}}, {1, {0, 0, 0.5f}}};
    for (const Case& c : cases) {
        OctreeNode3* child = root.child(c.octant);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->depth(), 1);
        for (int a = 0; a < 3; ++a) {
            EXPECT_FLOAT_EQ(child->boxMin()[a], c.min[a]) << c.octant;
            EXPECT_FLOAT_EQ(child->boxMax()[a], c.min[a] + 0.5f) << c.octant;
        }
    }
}

TEST(OctreeNode3Test, InsertionPlacesTrianglesInTheDeepestContainingNode)
{
    OctreeNode3 root(0, kUnitMin, kUnitMax);
    root.splitTo(2);
    // Crosses the x centre plane: stays in the root.
    const float crossMin[3] = {0.4f, 0.1f, 0.1f}, crossMax[3] = {0.6f, 0.2f, 0.2f};
    root.insert(1, crossMin, crossMax, 5);
    EXPECT_EQ(root.nodeTriangleCount(), 1u);
    // Flat on the x centre plane, in the lower y and z halves: octant 0 is the
    // first that holds it (x range [0, 0.5] includes 0.5).
    const float flatMin[3] = {0.5f, 0.1f, 0.1f}, flatMax[3] = {0.5f, 0.2f, 0.2f};
    root.insert(2, flatMin, flatMax, 5);
    ASSERT_EQ(root.child(0)->countTriangles(true), 1u);
    EXPECT_EQ(root.child(4)->countTriangles(true), 0u);
    // Depth limit 1: stops in the child.
    const float smallMin[3] = {0.8f, 0.8f, 0.8f}, smallMax[3] = {0.81f, 0.81f, 0.81f};
    root.insert(3, smallMin, smallMax, 1);
    EXPECT_EQ(root.child(7)->nodeTriangleCount(), 1u);
    root.insert(4, smallMin, smallMax, 5);
    EXPECT_EQ(root.child(7)->child(7)->nodeTriangleCount(), 1u);
    EXPECT_EQ(&root.findList(smallMin, smallMax, 5), &root.child(7)->child(7)->triangleIndices());
    EXPECT_EQ(root.countTriangles(true), 4u);
    EXPECT_EQ(root.countTriangles(false), 1u);
}

TEST(OctreeNode3Test, CollapseMergesSmallSubtreesRootFirstAndPruneDeletesEmptyNodes)
{
    OctreeNode3 root(0, kUnitMin, kUnitMax);
    root.splitTo(kOctreeDepth);
    std::vector<OctreeNode3*> all;
    root.collectAll(all);
    EXPECT_EQ(all.size(), 37449u);

    const float crossMin[3] = {0.4f, 0.4f, 0.4f}, crossMax[3] = {0.6f, 0.6f, 0.6f};
    const float aMin[3] = {0.1f, 0.1f, 0.1f}, aMax[3] = {0.11f, 0.11f, 0.11f};
    const float bMin[3] = {0.9f, 0.9f, 0.9f}, bMax[3] = {0.91f, 0.91f, 0.91f};
    root.insert(10, aMin, aMax, 5);
    root.insert(11, crossMin, crossMax, 5);
    root.insert(12, bMin, bMax, 5);

    OctreeNode3 big(0, kUnitMin, kUnitMax);
    big.splitTo(kOctreeDepth);
    big.insert(10, aMin, aMax, 5);
    big.insert(12, bMin, bMax, 5);
    big.collapse(2); // the root's subtree holds 2: the children stay
    EXPECT_TRUE(big.prune());
    all.clear();
    big.collectAll(all);
    EXPECT_EQ(all.size(), 3u); // root, and one merged leaf in octants 0 and 7
    EXPECT_EQ(big.child(0)->nodeTriangleCount(), 1u);
    EXPECT_EQ(big.child(7)->nodeTriangleCount(), 1u);

    root.collapse(kOctreeCollapseThreshold);
    EXPECT_FALSE(root.hasChildren());
    EXPECT_EQ(root.triangleIndices(), (OctreeNode3::TriangleList{11, 10, 12}));
    EXPECT_TRUE(root.prune());

    OctreeNode3 empty(0, kUnitMin, kUnitMax);
    empty.splitTo(kOctreeDepth);
    empty.collapse(kOctreeCollapseThreshold);
    EXPECT_FALSE(empty.prune());
    std::vector<std::uint32_t> out{99};
    const float a[3] = {0.5f, 0.5f, -1}, b[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(pickTrianglesOnSegment({&empty}, nullptr, a, b, out, nullptr, nullptr));
    EXPECT_EQ(out, std::vector<std::uint32_t>{99});
}

namespace {

// A mesh that reports its own destruction.
struct CountedMesh : Mesh3pt {
    CountedMesh(int& alive) : Mesh3pt(0, nullptr), alive(alive) { ++alive; }
    ~CountedMesh() override { --alive; }
    int& alive;
};

} // namespace

TEST(OctreeNode3Test, NodesAndTheirMeshesAreDeletedWhenMergedPrunedOrDestroyed)
{
    int alive = 0;
    {
        auto root = std::make_unique<OctreeNode3>(0, kUnitMin, kUnitMax);
        root->splitTo(2);
        std::vector<OctreeNode3*> nodes;
        root->collectAll(nodes);
        for (OctreeNode3* n : nodes)
            n->setMesh(std::make_unique<CountedMesh>(alive));
        EXPECT_EQ(alive, 73);
        root->prune(); // nothing stored: every child goes
        EXPECT_EQ(alive, 1);
        root->splitTo(1);
        root->child(3)->setMesh(std::make_unique<CountedMesh>(alive));
        root->collapse(10);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

// Segment picks over random soups: every reported triangle is met by the line
// in front of A (checked in double precision), hits come nearest first, every
// triangle whose box holds B and which the line meets is reported, and the
// hit point is the nearest reported hit.
TEST(OctreePickTest, SegmentPickAgreesWithBruteForce)
{
    struct Case {
        std::size_t triangles;
        float size;
        std::size_t threshold;
        unsigned seed;
        bool clip;
    } cases[] = {
        {200, 0.05f, 60000, 1, false}, {3000, 0.03f, 40, 2, false}, {3000, 0.2f, 25, 3, false},
        {5000, 0.01f, 8, 4, true},     {1500, 0.1f, 1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        const Soup s = randomSoup(c.triangles, c.size, c.seed);
        auto root = buildTree(s, c.threshold);
        std::mt19937 rng(c.seed + 100);
        std::uniform_int_distribution<std::size_t> pickTri(0, c.triangles - 1);
        std::uniform_real_distribution<float> bary(0.05f, 0.45f), far(-3.0f, 3.0f);
        const float plane[6] = {0.5f, 0.5f, 0.5f, 0.3f, -0.8f, 0.5f};
        int checked = 0;
        for (int q = 0; q < 60; ++q) {
            const float* t = &s.v[9 * pickTri(rng)];
            const float u = bary(rng), v = bary(rng);
            float b[3], a[3];
            for (int i = 0; i < 3; ++i) {
                b[i] = t[i] + u * (t[3 + i] - t[i]) + v * (t[6 + i] - t[i]);
                a[i] = far(rng);
            }
            std::vector<std::uint32_t> out;
            float hit[3] = {-7, -7, -7};
            const bool found = pickTrianglesOnSegment({root.get()}, s.v.data(), a, b, out, c.clip ? plane : nullptr,
                                                      hit);
            std::set<std::uint32_t> reported(out.begin(), out.end());
            EXPECT_EQ(reported.size(), out.size());
            double previous = -1;
            bool ambiguous = false;
            for (std::uint32_t i : out) {
                double param;
                const int h = bruteHit(a, b, &s.v[9 * i], param);
                ambiguous |= h == 2;
                if (h == 2)
                    continue;
                EXPECT_EQ(h, 1) << "triangle " << i << " reported but missed";
                EXPECT_GE(param, -1e-4);
                EXPECT_GE(param, previous - 1e-4) << "not nearest first";
                previous = param;
            }
            for (std::size_t i = 0; i < c.triangles; ++i) {
                const float* ti = &s.v[9 * i];
                double param;
                if (!boxHolds(ti, b) || bruteHit(a, b, ti, param) != 1 || param < 0)
                    continue;
                const double x[3] = {a[0] + (b[0] - a[0]) * param, a[1] + (b[1] - a[1]) * param,
                                     a[2] + (b[2] - a[2]) * param};
                if (c.clip) {
                    const double side = plane[3] * (x[0] - plane[0]) + plane[4] * (x[1] - plane[1]) +
                                        plane[5] * (x[2] - plane[2]);
                    if (std::abs(side) < 1e-4)
                        continue;
                    if (side < 0)
                        continue;
                }
                EXPECT_TRUE(found);
                EXPECT_TRUE(reported.count(static_cast<std::uint32_t>(i))) << "triangle " << i << " not reported";
                ++checked;
            }
            if (!out.empty() && !ambiguous) {
                double param;
                bruteHit(a, b, &s.v[9 * out.front()], param);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(hit[i], a[i] + (b[i] - a[i]) * param, 1e-3);
            }
        }
        EXPECT_GT(checked, 20);
    }
}

TEST(OctreePickTest, HitsBehindTheStartAndOutsideEveryBoxAreNotReported)
{
    // Two parallel squares (two triangles each) at z = 0.2 and z = 0.8.
    std::vector<float> v;
    for (float z : {0.2f, 0.8f}) {
        const float quad[18] = {0, 0, z, 1, 0, z, 1, 1, z, 0, 0, z, 1, 1, z, 0, 1, z};
        v.insert(v.end(), quad, quad + 18);
    }
    auto root = buildTriangleArrayOctree(4, v.data(), kUnitMin, kUnitMax);
    struct Case {
        float a[3], b[3];
        bool found;
        std::vector<std::uint32_t> out;
        float hitZ;
    } cases[] = {
        {{0.7f, 0.2f, 1.5f}, {0.7f, 0.2f, 0.5f}, true, {2, 0}, 0.8f},  // from above: both, top first
        {{0.7f, 0.2f, 0.5f}, {0.7f, 0.2f, 0.2f}, true, {0}, 0.2f},     // the top one lies behind A
        {{0.2f, 0.7f, 0.1f}, {0.2f, 0.7f, 0.05f}, true, {}, -7},       // every hit behind A
        {{0.5f, 0.5f, 3.0f}, {0.5f, 0.5f, 2.0f}, false, {}, -7},       // B outside the box
        {{0.7f, 0.2f, 1.5f}, {0.7f, 0.2f, 0.8f}, true, {2, 0}, 0.8f},  // B on the surface
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out;
        float hit[3] = {-7, -7, -7};
        EXPECT_EQ(pickTrianglesOnSegment({root.get()}, v.data(), c.a, c.b, out, nullptr, hit), c.found);
        EXPECT_EQ(out, c.out);
        EXPECT_NEAR(hit[2], c.hitZ, 1e-5);
    }
    // A clip plane keeping z >= 0.5 drops the lower square.
    const float plane[6] = {0, 0, 0.5f, 0, 0, 1};
    std::vector<std::uint32_t> out;
    const float a[3] = {0.7f, 0.2f, 1.5f}, b[3] = {0.7f, 0.2f, 0.5f};
    EXPECT_TRUE(pickTrianglesOnSegment({root.get()}, v.data(), a, b, out, plane, nullptr));
    EXPECT_EQ(out, std::vector<std::uint32_t>{2});
}

TEST(OctreePickTest, EqualDistancesKeepListOrderAndMeshesReplaceTheRawArray)
{
    // The same triangle twice: equal t, reported in list order.
    const float tri[9] = {0, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f};
    std::vector<float> v(tri, tri + 9);
    v.insert(v.end(), tri, tri + 9);
    auto root = buildTriangleArrayOctree(2, v.data(), kUnitMin, kUnitMax);
    const float a[3] = {0.2f, 0.2f, 1}, b[3] = {0.2f, 0.2f, 0.5f};
    std::vector<std::uint32_t> out;
    ASSERT_TRUE(pickTrianglesOnSegment({root.get()}, v.data(), a, b, out, nullptr, nullptr));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 1}));
    // Through a mesh, triangle k of the node is read at position k.
    root->setMesh(std::make_unique<Mesh3pt>(2, v.data()));
    out.clear();
    ASSERT_TRUE(pickTrianglesOnSegment({root.get()}, nullptr, a, b, out, nullptr, nullptr));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 1}));
}

TEST(OctreeSphereTest, SphereQueryMatchesBruteForce)
{
    struct Case {
        std::size_t triangles;
        float size, radius;
        std::size_t threshold;
        unsigned seed;
    } cases[] = {{500, 0.02f, 0.2f, 60000, 11}, {4000, 0.02f, 0.15f, 30, 12}, {4000, 0.1f, 0.3f, 5, 13},
                 {2000, 0.01f, 0.05f, 1, 14}};
    for (const Case& c : cases) {
        const Soup s = randomSoup(c.triangles, c.size, c.seed);
        auto root = buildTree(s, c.threshold);
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<float> pos(0.0f, 1.0f);
        for (int q = 0; q < 20; ++q) {
            const float centre[3] = {pos(rng), pos(rng), pos(rng)};
            const float ref[3] = {0, 0, 0};
            std::vector<SphereHit> hits;
            const bool found = collectTrianglesInSphere(root.get(), s.v.data(), ref, centre, c.radius, hits);
            std::multiset<std::uint32_t> got, expected;
            for (const SphereHit& h : hits) {
                got.insert(h.index);
                EXPECT_EQ(h.node->indexAt(h.k), h.index);
                EXPECT_NEAR(h.value, std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]),
                            1e-5);
            }
            for (std::size_t i = 0; i < c.triangles; ++i) {
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const Eigen::Vector3d p(s.v[9 * i + 3 * k], s.v[9 * i + 3 * k + 1], s.v[9 * i + 3 * k + 2]);
                    inside &= (p - Eigen::Vector3d(centre[0], centre[1], centre[2])).norm() <= c.radius;
                }
                if (inside)
                    expected.insert(static_cast<std::uint32_t>(i));
            }
            EXPECT_EQ(got, expected);
            EXPECT_EQ(found, !expected.empty());
        }
    }
}
