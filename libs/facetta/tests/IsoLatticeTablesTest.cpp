// Marching-cubes tables, the cube lattice and the cell operations of the
// iso-surface extractor.

#include "isosurface/IsoExtractor.h"
#include "isosurface/MCLattice.h"
#include "isosurface/MCTables.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <vector>

namespace {

using namespace Facetta;
using Point3 = Numerix::PointT<double, 3>;

Point3 edgeMidpoint(int e) {
    const int* a = MCTables::kCornerOffset[MCTables::kEdgeCorners[e][0]];
    const int* b = MCTables::kCornerOffset[MCTables::kEdgeCorners[e][1]];
    return Point3((a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0);
}

TEST(IsoTables, EveryCaseUsesExactlyItsCrossedEdgesAndFacesThePositiveCorners) {
    for (int c = 0; c < 256; ++c) {
        const auto cs = static_cast<std::uint8_t>(c);
        const std::array<int, 16>& row = MCTables::triangles(cs);
        int entries = 0;
        while (entries < 16 && row[entries] >= 0) ++entries;
        for (int i = entries; i < 16; ++i) EXPECT_EQ(row[i], -1) << "case " << c;
        ASSERT_EQ(entries % 3, 0) << "case " << c;
        EXPECT_EQ(MCTables::triangleEntries(cs), entries) << "case " << c;

        std::set<int> used(row.begin(), row.begin() + entries), crossed;
        for (int e = 0; e < 12; ++e) {
            const bool a = (c >> MCTables::kEdgeCorners[e][0]) & 1, b = (c >> MCTables::kEdgeCorners[e][1]) & 1;
            EXPECT_EQ(((MCTables::crossedEdges(cs) >> e) & 1) != 0, a != b) << "case " << c << " edge " << e;
            if (a != b) crossed.insert(e);
        }
        EXPECT_EQ(used, crossed) << "case " << c;

        // With its corners at the edge midpoints, each triangle faces the
        // positive ends of the edges it crosses (summed over its three edges:
        // a slanted triangle may lean away from one of them), and triangles
        // sharing an edge run through it in opposite directions.
        std::set<std::pair<int, int>> directed;
        for (int t = 0; t < entries; t += 3) {
            const Point3 p0 = edgeMidpoint(row[t]), p1 = edgeMidpoint(row[t + 1]), p2 = edgeMidpoint(row[t + 2]);
            const Point3 u(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]), v(p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]);
            const Point3 n(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
            double side = 0.0;
            for (int a = 0; a < 3; ++a) {
                const int e = row[t + a];
                int pos = MCTables::kEdgeCorners[e][0], neg = MCTables::kEdgeCorners[e][1];
                if (!((c >> pos) & 1)) std::swap(pos, neg);
                const int* pp = MCTables::kCornerOffset[pos];
                const int* pn = MCTables::kCornerOffset[neg];
                side += n[0] * (pp[0] - pn[0]) + n[1] * (pp[1] - pn[1]) + n[2] * (pp[2] - pn[2]);
                EXPECT_TRUE(directed.insert({row[t + a], row[t + (a + 1) % 3]}).second)
                    << "case " << c << " triangle " << t / 3;
            }
            EXPECT_GT(side, 0.0) << "case " << c << " triangle " << t / 3;
        }
        const int pieces = MCTables::pieces(cs);
        EXPECT_LE(pieces, 4) << "case " << c;
        EXPECT_EQ(pieces == 0, entries == 0) << "case " << c;
    }
}

TEST(IsoTables, RowsThatFixTheVariantAndPieceCounts) {
    struct Row {
        int c;
        std::vector<int> edges;
        int pieces;
    };
    const Row rows[] = {{0, {}, 0},
                        {1, {0, 8, 3}, 1},
                        {2, {0, 1, 9}, 1},
                        {3, {1, 8, 3, 9, 8, 1}, 1},
                        {5, {0, 8, 3, 1, 2, 10}, 2},
                        {6, {9, 2, 10, 0, 2, 9}, 1},
                        {7, {2, 8, 3, 2, 10, 8, 10, 9, 8}, 1},
                        {15, {9, 8, 10, 10, 8, 11}, 1},
                        {23, {2, 10, 9, 2, 9, 7, 2, 7, 3, 7, 9, 4}, 1},
                        {127, {7, 11, 6}, 1},
                        {128, {7, 6, 11}, 1},
                        {254, {0, 3, 8}, 1},
                        {255, {}, 0}};
    for (const Row& r : rows) {
        const std::array<int, 16>& row = MCTables::triangles(static_cast<std::uint8_t>(r.c));
        std::vector<int> got;
        for (int v : row)
            if (v >= 0) got.push_back(v);
        EXPECT_EQ(got, r.edges) << "case " << r.c;
        EXPECT_EQ(MCLattice::getNumberOfPieces(static_cast<std::uint8_t>(r.c)), r.pieces) << "case " << r.c;
    }
    // Four separate corners cut off.
    EXPECT_EQ(MCTables::pieces(static_cast<std::uint8_t>(1 | 4 | 32 | 128)), 4);
}

TEST(IsoLattice, WholeCellsAroundTheCentre) {
    struct Case {
        double lo, hi, size;
        int cells;
        double newLo, newHi;
    };
    const Case cases[] = {{0.0, 10.0, 3.0, 4, -1.0, 11.0},  // 10 long with size 3: 4 cells, 12 long
                          {2.0, 2.0, 1.0, 0, 2.0, 2.0},     // flat, no margin: no cell
                          {-1.0, 1.0, 0.5, 4, -1.0, 1.0}};  // exact fit
    for (const Case& c : cases) {
        MCLattice lattice;
        lattice.setBox(Numerix::AABBT<double, 3>(Point3(c.lo, c.lo, c.lo), Point3(c.hi, c.hi, c.hi)));
        lattice.setInterval(c.size);
        ASSERT_EQ(lattice.fixVoxelNum(), 0);
        int n[3];
        lattice.getVoxelNum(n);
        Numerix::AABBT<double, 3> box;
        lattice.getBox(box);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(n[a], c.cells);
            EXPECT_NEAR(box.getMin()[a], c.newLo, 1e-12);
            EXPECT_NEAR(box.getMax()[a], c.newHi, 1e-12);
        }
    }
    // A flat box widened by the extractor's margin holds one cell across.
    MCLattice flat;
    flat.setBox(Numerix::AABBT<double, 3>(Point3(0, 0, 5), Point3(4, 4, 5)));
    flat.expand(0.433 * 0.5);
    flat.setInterval(0.5);
    ASSERT_EQ(flat.fixVoxelNum(), 0);
    int n[3];
    flat.getVoxelNum(n);
    EXPECT_EQ(n[2], 1);
    EXPECT_EQ(n[0], 9);  // 4 + 0.433 long
}

TEST(IsoLattice, RefusesSizesThatCannotBeCounted) {
    for (double size : {-1.0, 1e-12, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        MCLattice lattice;
        lattice.setBox(Numerix::AABBT<double, 3>(Point3(0, 0, 0), Point3(1000, 1, 1)));
        lattice.setInterval(size);
        EXPECT_EQ(lattice.fixVoxelNum(), -9) << size;
        int n[3] = {7, 7, 7};
        lattice.getVoxelNum(n);
        EXPECT_EQ(n[0], 0) << size;
    }
    MCLattice none;
    none.setBox(Numerix::AABBT<double, 3>(Point3(0, 0, 0), Point3(1, 1, 1)));
    none.setInterval(0.0);
    EXPECT_EQ(none.fixVoxelNum(), 0);
    int n[3];
    none.getVoxelNum(n);
    EXPECT_EQ(n[0] + n[1] + n[2], 0);
}

TEST(IsoLattice, PointsCornersAndDump) {
    MCLattice lattice;
    lattice.setBox(Numerix::AABBT<double, 3>(Point3(0, 0, 0), Point3(4, 2, 2)));
    lattice.setInterval(1.0);
    ASSERT_EQ(lattice.fixVoxelNum(), 0);
    Point3 p;
    lattice.getLatticePoint(IsoIndexTriple{1, 2, 3}, p);  // i0 along z, i2 along x
    EXPECT_EQ(p, Point3(3.0, 2.0, 1.0));
    lattice.getCellCenter(IsoIndexTriple{0, 0, 0}, p);
    EXPECT_EQ(p, Point3(0.5, 0.5, 0.5));
    IsoIndexTriple corners[8];
    lattice.getCellCorners(IsoIndexTriple{5, 6, 7}, corners);
    EXPECT_EQ(corners[1], (IsoIndexTriple{5, 6, 8}));  // +x
    EXPECT_EQ(corners[3], (IsoIndexTriple{5, 7, 7}));  // +y
    EXPECT_EQ(corners[4], (IsoIndexTriple{6, 6, 7}));  // +z
    EXPECT_EQ(corners[6], (IsoIndexTriple{6, 7, 8}));

    std::ostringstream out;
    out << lattice;
    EXPECT_EQ(out.str(),
              "MCLattice [\n"
              "  mInterval :     1.000000\n"
              "  mVxNumA   : 4 2 2\n"
              "  mMinA     :     0.000000     0.000000     0.000000\n"
              "  mCenterA  :     2.000000     1.000000     1.000000\n"
              "  mMaxA     :     4.000000     2.000000     2.000000\n"
              "  length    :     4.000000     2.000000     2.000000\n"
              "MCLattice ]");
}

TEST(IsoCellOps, EdgesCrossedEdgesAndTriangles) {
    const IsoIndexTriple cell{2, 3, 4};
    std::vector<IsoExtractor::Edge> edges;
    IsoExtractor::getCellEdges(cell, edges);
    ASSERT_EQ(edges.size(), 12u);
    EXPECT_EQ(edges[8], IsoExtractor::Edge(IsoIndexTriple{2, 3, 4}, IsoIndexTriple{3, 3, 4}));  // corner 0 to 4

    // Case 1: edges 0, 3, 8 in edge order; one triangle (0, 8, 3).
    IsoExtractor::emitCellFaces(cell, 1, edges);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0], IsoExtractor::Edge(IsoIndexTriple{2, 3, 4}, IsoIndexTriple{2, 3, 5}));
    EXPECT_EQ(edges[1], IsoExtractor::Edge(IsoIndexTriple{2, 4, 4}, IsoIndexTriple{2, 3, 4}));
    EXPECT_EQ(edges[2], IsoExtractor::Edge(IsoIndexTriple{2, 3, 4}, IsoIndexTriple{3, 3, 4}));
    std::vector<IsoExtractor::Triangle> triangles;
    IsoExtractor::getCellTriangles(cell, 1, triangles);
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0][1], edges[2]);
    IsoExtractor::getCellTriangles(cell, 0, triangles);
    EXPECT_TRUE(triangles.empty());
    IsoExtractor::emitCellFaces(cell, 255, edges);
    EXPECT_TRUE(edges.empty());
}

} // namespace
