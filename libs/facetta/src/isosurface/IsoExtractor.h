#pragma once

#include <facetta/IsoExtractorI.h>
#include <facetta/PolyHedronI.h>

#include "iso/IsoIndexPair.h"
#include "iso/IsoIndexTriple.h"
#include "isosurface/MCLattice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Facetta {

class BVHFaceI;

class FACETTA_EXPORT IsoExtractor : public IsoExtractorI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    // A lattice edge as its two end points.
    using Edge = std::pair<IsoIndexTriple, IsoIndexTriple>;
    using Triangle = std::array<Edge, 3>;
    using FixedTest = std::function<bool(std::int32_t)>;

    // One lattice cube the surface may pass through.
    struct Cell {
        IsoIndexTriple idx;
        std::uint8_t bits = 0;  // bit k: corner k positive
        int featState = 0;      // 0 not tested, 1 no feature, 2 feature cell
        int featKind = 0;       // 0 none, 1 sharp edge, 2 sharp corner
        double innerPnt[3] = {0.0, 0.0, 0.0};
    };
    // A lattice point that is a corner of some cell.
    struct Cross {
        IsoIndexTriple idx{-1, -1, -1};
        int stat = 0;  // 0 undecided, 1 positive (outside), 2 negative (inside)
        double dist = 0.0;
        double nrm[3] = {0.0, 0.0, 0.0};
    };
    // A lattice edge between two crosses, smaller index first.
    struct Wire {
        int crsIdx[2] = {-1, -1};
        double pnt[3] = {0.0, 0.0, 0.0};
        double nrm[3] = {0.0, 0.0, 0.0};
        bool hasPnt = false;
        int vid = -1;
        int fid = -1;
    };
    using CrossMap = std::unordered_map<IsoIndexTriple, int, IsoIndexTriple::Hash>;
    using WireMap = std::unordered_map<IsoIndexPair, int, IsoIndexPair::Hash>;
    using TripleSet = std::unordered_set<IsoIndexTriple, IsoIndexTriple::Hash>;

    // Lattices beyond this many cells are refused: every cell is tested
    // against the face tree.
    static constexpr std::int64_t kMaxLatticeCells = std::int64_t(1) << 28;

    IsoExtractor();
    ~IsoExtractor() override;
    IsoExtractor(const IsoExtractor&) = delete;
    IsoExtractor& operator=(const IsoExtractor&) = delete;

    void setTolerances(const double* tolerances) override;
    void setPolyHedron(const PolyHedronI* mesh, bool useMeanEdgeLength) override;
    double getInterval() const override { return mInterval; }
    void setInterval(double interval) override { mInterval = interval; }
    void setSharpen(bool on) override { mSharpen = on; }
    void setRemesh(bool on) override { mRemesh = on; }
    void setCloseShells(bool on) override { mCloseShells = on; }
    int wrapping(PolyHedronI*& result) override;

    // Cell operations on a cell's index triple and case.
    static void getCellEdges(const IsoIndexTriple& cell, std::vector<Edge>& out);
    static void emitCellFaces(const IsoIndexTriple& cell, std::uint8_t c, std::vector<Edge>& out);
    static void getCellTriangles(const IsoIndexTriple& cell, std::uint8_t c, std::vector<Triangle>& out);

    // Steps of a run, public for the tests.
    int init();
    int fixLattice();
    int collectCells();
    int collectCrosses();
    int collectAllWires();
    int collectWires();
    int calcIsoPnts();
    int markPositiveCrs(TripleSet& positive);
    int markCrs(const IsoIndexTriple& t, TripleSet& positive, std::vector<IsoIndexTriple>& next);
    int updateCrossProp();
    int shrinkCells();
    int updateCellBits();
    int calcNrmOfIsoPnts();
    int estimateFeature();
    int estimateFeatureOfCell(Cell& cell);
    int calcInnerPnts();
    int calcInnerPntOfCell(Cell& cell);
    int addVtxsAndFaces(PolyHedronI& result);
    int sharpenPolyhedron(PolyHedronI& result);
    int closeShells(std::vector<std::int32_t>& added, PolyHedronI& mesh, double offset);
    int remesh(PolyHedronI& result);
    int adjustELen(PolyHedronI& result, const FixedTest& fixed, double splitAbove, double collapseBelow);
    int relaxVtxs(PolyHedronI& result, const FixedTest& fixed, double factor);
    int projectVtxs(PolyHedronI& result, const FixedTest& fixed);
    // Wire indices of the crossed edges of a cell, in edge order (appended).
    void collectFaceVertices(const Cell& cell, std::vector<int>& out) const;

    // Normal of the input at a nearest point (kind 0 vertex, 1 edge, 2 face).
    int calcNormal(Point3& normal, const Point3& query, const Point3& nearest, int kind, std::int32_t id1,
                   std::int32_t id2) const;

    const MCLattice& lattice() const { return mLattice; }
    const std::vector<Cell>& cells() const { return mCellA; }
    const std::vector<Cross>& crosses() const { return mCrossA; }
    const std::vector<Wire>& wires() const { return mWireA; }
    const std::unordered_set<std::int32_t>& featureVertices() const { return mSetFeatureVid; }
    const std::vector<std::pair<std::int32_t, std::int32_t>>& flipCandidates() const { return mCandFlip; }
    // Builds the face tree of the mesh the run samples (tests set up steps one by one).
    int buildTree(const PolyHedronI& mesh);

private:
    int calcIsoPntOnWire(class BVHIntersectTracerI& tracer, std::vector<struct IntersectResultS>& hits, Wire& wire);
    int calcValueAtCross(class BVHNearestTracerI& tracer, std::vector<struct NearestResultS>& found, Cross& cross);
    int removeClosingParts(PolyHedronI& result, const std::vector<std::int32_t>& added);
    void releaseRun();

    const PolyHedronI* mPgnP = nullptr;
    BVHFaceI* mBVHP = nullptr;
    MCLattice mLattice;
    double mInterval = 0.0;
    bool mSharpen = false;
    bool mRemesh = false;
    bool mCloseShells = false;
    const double mNormalConeThreshold = 0.9;
    const double mCornerThreshold = 0.7;
    double mTolerances[2] = {0.01, 0.0002617993877991494};

    std::vector<Cell> mCellA;
    std::vector<Cross> mCrossA;
    CrossMap mCrossMap;
    std::vector<Wire> mWireA;
    WireMap mWireMap;
    std::unordered_set<std::int32_t> mSetFeatureVid;
    std::vector<std::pair<std::int32_t, std::int32_t>> mCandFlip;

    // The mesh the lattice samples: the input, or a private copy of it with
    // its open shells closed (owned, one run).
    const PolyHedronI* mSampledP = nullptr;
    PolyHedronI* mClosedCopyP = nullptr;
    // Face tree of the open input for the final projection, when the
    // sampled mesh is the closed copy (owned, one run).
    BVHFaceI* mInputBVHP = nullptr;
};

} // namespace Facetta
