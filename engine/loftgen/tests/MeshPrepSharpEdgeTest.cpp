#include "MeshPrepFixtures.h"
#include "kernel/PolySet.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/SegmentSets.h"
#include "meshprep/SharpEdge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace meshfix;

struct Mesh {
    MeshData m;
    explicit Mesh(std::vector<double> tri) {
        EXPECT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &m), 0);
    }
    ~Mesh() { mesh3FreMeshData(&m); }
};

TEST(MeshPrepSharpEdge, DihedralThresholds) {
    // Two triangles sharing the edge (0,0,0)-(1,0,0); the second is turned about it.
    struct Case {
        double y2, z2;  // apex of the second triangle
        double angle;
        int sharp;
    };
    const std::vector<Case> cases = {
        {-1, 0, 1, 0},     // coplanar: never sharp
        {-1, 0, 179, 0},   //
        {0, 1, 89, 1},     // right angle: sharp up to 90 degrees
        {0, 1, 90, 1},     //
        {0, 1, 91, 0},     //
        {1, 1e-9, 30, 0},  // folded flat onto itself: not sharp
    };
    for (const Case& c : cases) {
        std::vector<double> tri = {0, 0, 0, 1, 0, 0, 0.5, 1, 0, 1, 0, 0, 0, 0, 0, 0.5, c.y2, c.z2};
        Mesh g(tri);
        std::vector<std::uint8_t> flags(g.m.numed);
        std::int32_t n = -1;
        ASSERT_EQ(polyCalcSharpEdges(g.m, c.angle, &n, flags.data()), 0);
        EXPECT_EQ(n, c.sharp) << c.y2 << " " << c.z2 << " " << c.angle;
    }
}

TEST(MeshPrepSharpEdge, CubeHasTwelveCreases) {
    Mesh g(cube());
    std::vector<std::uint8_t> flags(g.m.numed);
    std::int32_t n = 0;
    polyCalcSharpEdges(g.m, 30.0, &n, flags.data());
    EXPECT_EQ(n, 12);

    // Faces of 18 triangles are kept by the cleaning: 36 crease segments stay.
    Mesh fine(fineCube(3));
    std::vector<std::uint8_t> ff(fine.m.numed);
    ASSERT_EQ(srfitTraceSharpEdges(&fine.m, 30.0, ff.data()), 0);
    int kept = 0;
    for (auto f : ff) {
        kept += f;
    }
    EXPECT_EQ(kept, 36);
}

TEST(MeshPrepSharpEdge, SmallPatchesAreCleanedAway) {
    // The coarse cube's faces are 2-triangle blocks: each small block merges
    // into a neighbour and the creases between them vanish.
    Mesh g(cube());
    std::vector<std::uint8_t> flags(g.m.numed);
    ASSERT_EQ(srfitTraceSharpEdges(&g.m, 30.0, flags.data()), 0);
    int kept = 0;
    for (auto f : flags) {
        kept += f;
    }
    EXPECT_LT(kept, 12);
    std::vector<std::int32_t> map(g.m.numlp);
    std::vector<std::uint8_t> bf(g.m.numlp + 1);
    std::int32_t nb = 0;
    ASSERT_EQ(srfitGenBlock(&g.m, flags.data(), g.m.numlp + 1, &nb, bf.data(), map.data()), 0);
    EXPECT_LT(nb, 6);
}

TEST(MeshPrepBlocks, BlocksAndPolygonSets) {
    Mesh g(grid(3));  // 18 triangles
    std::vector<std::uint8_t> flags(g.m.numed, 0);
    // fence the first square (polygons 1 and 2) off
    for (int e = 0; e < g.m.numed; ++e) {
        const MeshEdge& ed = g.m.edlist[e];
        const bool in0 = ed.lp0 == 1 || ed.lp0 == 2;
        const bool in1 = ed.lp1 == 1 || ed.lp1 == 2;
        if (in0 != in1) {
            flags[e] = 1;
        }
    }
    std::vector<std::int32_t> map(g.m.numlp);
    std::vector<std::uint8_t> bf(8);
    std::int32_t nb = 0;
    ASSERT_EQ(srfitGenBlock(&g.m, flags.data(), 8, &nb, bf.data(), map.data()), 0);
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 1);
    EXPECT_EQ(map[3], 2);
    EXPECT_EQ(bf[1] + bf[2], 2);

    PolygonSet set;
    ASSERT_EQ(srfitGenPolygonSet(g.m.numlp, nb, map.data(), &set), 0);
    EXPECT_EQ(set.num[0], 1);
    EXPECT_EQ(set.num[1], 2);
    EXPECT_EQ(set.num[2], 16);
    EXPECT_EQ(set.first[1], 1);
    EXPECT_EQ(set.first[2], 3);
    srfitFrePolygonSet(&set);

    std::int32_t dim = 0;
    std::vector<std::uint8_t> all(nb + 1, 1);
    std::vector<std::uint8_t> matrix(((nb + 1) * (nb + 1) + 7) / 8);
    ASSERT_EQ(srfitNearFragmentMap(g.m, nb, all.data(), map.data(), &dim, matrix.data()), 0);
    std::vector<std::int32_t> near(dim);
    std::int32_t cnt = 0;
    srfitRefNearFragment(1, dim, matrix.data(), &cnt, near.data());
    ASSERT_EQ(cnt, 1);
    EXPECT_EQ(near[0], 2);
    EXPECT_TRUE(matrix[(dim * 1 + 0) / 8] & (1u << ((dim * 1 + 0) % 8)));  // label 1 touches the boundary
    // capacity too small: status 1, count stays 0
    std::int32_t nb2 = 5;
    EXPECT_EQ(srfitGenBlock(&g.m, flags.data(), 2, &nb2, bf.data(), map.data()), 1);
    EXPECT_EQ(nb2, 0);
}

TEST(MeshPrepPolySet, VerticesEdgesAndChains) {
    Mesh g(grid(1));  // two triangles sharing the diagonal
    const std::int32_t both[2] = {1, 2};
    std::int32_t n = 0;
    std::vector<std::int32_t> v(6);
    ASSERT_EQ(polyGetPolySetVrtx(g.m, 2, both, 6, &n, v.data()), 0);  // gathering
    EXPECT_EQ(n, 4);
    ASSERT_EQ(polyGetPolySetVrtx(g.m, 2, both, 4, &n, v.data()), 0);  // marking
    EXPECT_EQ(n, 4);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[3], 3);
    EXPECT_EQ(polyGetPolySetVrtx(g.m, 2, both, 3, &n, v.data()), 1);

    double c[3];
    std::int32_t nv = 0;
    EXPECT_EQ(polyCalcPolyCenter(g.m, 1, &nv, c), 0);
    EXPECT_EQ(nv, 3);
    EXPECT_NEAR(c[0], 2.0 / 3, 1e-12);

    std::vector<std::int32_t> labels(g.m.numlp, 7);
    double area = 0, nrm[3];
    ASSERT_EQ(polyCalcLabelNormArea(g.m, 7, labels.data(), &area, nrm), 0);
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_NEAR(nrm[2], 1.0, 1e-12);
    EXPECT_EQ(polyCalcLabelNormArea(g.m, 3, labels.data(), &area, nrm), 1);

    const std::int32_t square[4] = {0, 1, 2, 3};  // grid(1) welds (0,0) (1,0) (1,1) (0,1) in this order
    ASSERT_EQ(polyCalcLoopArea(g.m, 4, square, &area, nrm), 0);
    EXPECT_NEAR(area, 1.0, 1e-12);
    const double z = nrm[2];
    const std::int32_t rev[4] = {3, 2, 1, 0};
    polyCalcLoopArea(g.m, 4, rev, &area, nrm);
    EXPECT_NEAR(nrm[2], -z, 1e-12);
}

TEST(MeshPrepPolySet, EdgeChainOrdering) {
    Mesh g(grid(2));
    // find edges by their end vertices
    auto edgeOf = [&](int a, int b) {
        for (int e = 0; e < g.m.numed; ++e) {
            const MeshEdge& ed = g.m.edlist[e];
            if ((ed.vx0 == a && ed.vx1 == b) || (ed.vx0 == b && ed.vx1 == a)) {
                return e;
            }
        }
        return -1;
    };
    // a path along three consecutive welded vertices of polygon 1 and back
    const MeshEdge& e0 = g.m.edlist[g.m.lplist[1].ed];
    const int a = e0.vx0, b = e0.vx1;
    int c = -1;
    for (int e = 0; e < g.m.numed; ++e) {
        const MeshEdge& ed = g.m.edlist[e];
        if (e != g.m.lplist[1].ed && (ed.vx0 == b || ed.vx1 == b) && ed.vx0 != a && ed.vx1 != a) {
            c = ed.vx0 == b ? ed.vx1 : ed.vx0;
            break;
        }
    }
    ASSERT_GE(c, 0);
    const std::int32_t two[2] = {edgeOf(a, b), edgeOf(b, c)};
    EdgeChain ch;
    ASSERT_EQ(polyOrderEdgeChain(g.m, 2, two, &ch), 0);
    EXPECT_EQ(ch.nvrtx, 3);
    EXPECT_EQ(ch.vrtx[0], a);
    EXPECT_EQ(ch.vrtx[1], b);
    EXPECT_EQ(ch.vrtx[2], c);
    EXPECT_EQ(ch.close, 1);
    std::vector<float> values(g.m.numed, 2.5f);
    double sum = 0;
    polySumLineValue(ch, values.data(), &sum);
    EXPECT_EQ(sum, 5.0);
    polyFreEdgeChain(&ch);

    const std::int32_t one[1] = {two[0]};
    EXPECT_EQ(polyOrderEdgeChain(g.m, 1, one, &ch), 1);
    // two edges that do not meet
    int far = -1;
    for (int e = 0; e < g.m.numed; ++e) {
        const MeshEdge& ed = g.m.edlist[e];
        if (ed.vx0 != a && ed.vx1 != a && ed.vx0 != b && ed.vx1 != b) {
            far = e;
            break;
        }
    }
    const std::int32_t apart[2] = {two[0], far};
    EXPECT_EQ(polyOrderEdgeChain(g.m, 2, apart, &ch), 2);
    polyFreEdgeChain(&ch);
}

} // namespace

namespace {

TEST(MeshPrepBlocks, LabelMapEdgeCases) {
    // all labels 0: everything in label 0, empty labels have first 0 and num 0
    const std::int32_t zeros[5] = {0, 0, 0, 0, 0};
    PolygonSet set;
    ASSERT_EQ(srfitGenPolygonSet(5, 3, zeros, &set), 0);
    EXPECT_EQ(set.num[0], 5);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(set.first[k], 0);
        EXPECT_EQ(set.num[k], 0);
    }
    srfitFrePolygonSet(&set);
    srfitFrePolygonSet(&set);  // a second release is harmless
    const std::int32_t outOfRange[2] = {0, 4};
    EXPECT_NE(srfitGenPolygonSet(2, 3, outOfRange, &set), 0);

    // n = 0: a 1 x 1 matrix and no neighbour
    MeshData m;
    std::vector<double> tri = meshfix::grid(1);
    ASSERT_EQ(mesh3GenMeshData(2, tri.data(), &m), 0);
    std::vector<std::int32_t> labels(m.numlp, 0);
    std::uint8_t all[1] = {1};
    std::uint8_t matrix[1] = {0xff};
    std::int32_t dim = 0;
    ASSERT_EQ(srfitNearFragmentMap(m, 0, all, labels.data(), &dim, matrix), 0);
    EXPECT_EQ(dim, 1);
    EXPECT_EQ(matrix[0] & ~1u, 0u);
    std::int32_t cnt = 7;
    std::int32_t list[1];
    srfitRefNearFragment(0, dim, matrix, &cnt, list);
    EXPECT_EQ(cnt, 0);

    // a deleted neighbour polygon sets no bit across its edges
    labels[1] = 1;
    labels[2] = 2;
    m.lplist[2].flag = 0;
    std::uint8_t flags3[3] = {1, 1, 1};
    std::uint8_t mat3[2] = {0, 0};
    ASSERT_EQ(srfitNearFragmentMap(m, 2, flags3, labels.data(), &dim, mat3), 0);
    EXPECT_FALSE(mat3[(3 * 1 + 2) / 8] & (1u << ((3 * 1 + 2) % 8)));
    EXPECT_TRUE(mat3[(3 * 1 + 0) / 8] & (1u << ((3 * 1 + 0) % 8)));  // label 1 touches the boundary
    mesh3FreMeshData(&m);
}

} // namespace
