#include "isosurface/IsoExtractor.h"

#include "isosurface/IsoLog.h"
#include "isosurface/MCTables.h"
#include "bvh/BVHFace.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyProgressManagerI.h>

#include <omp.h>

#include <climits>
#include <cmath>

namespace Facetta {

IsoExtractorI::~IsoExtractorI() = default;

IsoExtractorI* createIsoExtractor() { return new IsoExtractor(); }

IsoExtractor::IsoExtractor() = default;

IsoExtractor::~IsoExtractor() {
    releaseRun();
    delete mBVHP;
}

void IsoExtractor::releaseRun() {
    // The tree over a private copy goes with the copy.
    if (mClosedCopyP && mSampledP == mClosedCopyP) {
        delete mBVHP;
        mBVHP = nullptr;
    }
    if (mSampledP == mClosedCopyP) mSampledP = nullptr;
    delete mClosedCopyP;
    mClosedCopyP = nullptr;
    delete mInputBVHP;
    mInputBVHP = nullptr;
}

void IsoExtractor::setTolerances(const double* tolerances) {
    if (!tolerances) return;
    mTolerances[0] = tolerances[0];
    mTolerances[1] = tolerances[1];
}

void IsoExtractor::setPolyHedron(const PolyHedronI* mesh, bool useMeanEdgeLength) {
    mPgnP = mesh;
    if (!useMeanEdgeLength) return;
    int count = 0;
    double mean = 0.0, maximum = 0.0, minimum = 0.0;
    if (!mesh || mesh->getLengthOfEdges(count, mean, maximum, minimum) != 0 || count <= 0) mean = 0.0;
    mInterval = mean;
}

void IsoExtractor::getCellEdges(const IsoIndexTriple& cell, std::vector<Edge>& out) {
    out.clear();
    MCLattice lattice;
    IsoIndexTriple corners[8];
    lattice.getCellCorners(cell, corners);
    for (int e = 0; e < 12; ++e)
        out.emplace_back(corners[MCTables::kEdgeCorners[e][0]], corners[MCTables::kEdgeCorners[e][1]]);
}

void IsoExtractor::emitCellFaces(const IsoIndexTriple& cell, std::uint8_t c, std::vector<Edge>& out) {
    out.clear();
    MCLattice lattice;
    IsoIndexTriple corners[8];
    lattice.getCellCorners(cell, corners);
    const int mask = MCTables::crossedEdges(c);
    for (int e = 0; e < 12; ++e)
        if (mask & (1 << e))
            out.emplace_back(corners[MCTables::kEdgeCorners[e][0]], corners[MCTables::kEdgeCorners[e][1]]);
}

void IsoExtractor::getCellTriangles(const IsoIndexTriple& cell, std::uint8_t c, std::vector<Triangle>& out) {
    out.clear();
    MCLattice lattice;
    IsoIndexTriple corners[8];
    lattice.getCellCorners(cell, corners);
    const std::array<int, 16>& row = MCTables::triangles(c);
    for (int t = 0; t + 2 < 16 && row[t] >= 0; t += 3) {
        Triangle tri;
        for (int a = 0; a < 3; ++a) {
            const int e = row[t + a];
            tri[a] = Edge(corners[MCTables::kEdgeCorners[e][0]], corners[MCTables::kEdgeCorners[e][1]]);
        }
        out.push_back(tri);
    }
}

int IsoExtractor::init() {
    mCellA.clear();
    mCrossA.clear();
    mCrossMap.clear();
    mWireA.clear();
    mWireMap.clear();
    mSetFeatureVid.clear();
    mCandFlip.clear();
    mCrossMap.max_load_factor(1.0f);
    mWireMap.max_load_factor(1.0f);
    mSetFeatureVid.max_load_factor(1.0f);
    IsoLog("init").info(L"init : end");
    return 0;
}

int IsoExtractor::buildTree(const PolyHedronI& mesh) {
    delete mBVHP;
    mBVHP = nullptr;
    mSampledP = &mesh;
    // The tree only reads the mesh.
    mBVHP = BVHFactory::createBVHFace(const_cast<PolyHedronI*>(&mesh));
    if (!mBVHP) return -9;
    // The library's own tree builds on the threads of the run (the same
    // tree, node for node).
    if (auto* own = dynamic_cast<BVHFace*>(mBVHP)) own->setBuildThreads(omp_get_max_threads());
    mBVHP->create(10, INT_MAX, 1);
    return 0;
}

int IsoExtractor::wrapping(PolyHedronI*& result) {
    result = nullptr;
    const IsoLog log("wrapping");
    log.info(L"isosurfacing : start");
    log.info(L"isosurfacing : prm (PgnP, interval, sharpen, remesh) = ( %p, %lf, %d, %d )",
             static_cast<const void*>(mPgnP), mInterval, mSharpen ? 1 : 0, mRemesh ? 1 : 0);
    // The private closed copy and the trees over it live for this call only,
    // whether it returns or a stop request unwinds it.
    struct RunGuard {
        IsoExtractor& self;
        ~RunGuard() { self.releaseRun(); }
    } guard{*this};
    releaseRun();

    auto fail = [&log](int status, const wchar_t* step) {
        log.error(L"isosurfacing : error %d %s", status, step);
        return -9;
    };
    if (!mPgnP) return fail(-9, L"setPolyHedron");
    if (!(mInterval >= 0.0) || !std::isfinite(mInterval)) return fail(-9, L"setInterval");

    PolyProgressManagerI* progress = getPolyProgressManager();
    auto report = [progress](int percent) {
        progress->updateProgress(percent);
        progress->checkCancel(true);
    };

    init();
    report(10);

    // Closing works on a private copy: the caller's mesh is never written.
    std::vector<std::int32_t> added;
    const PolyHedronI* sampled = mPgnP;
    if (mCloseShells) {
        mClosedCopyP = PolyHedronFactory::createPolyHedron(*mPgnP, false);
        if (!mClosedCopyP) return fail(-9, L"closeShells");
        const int status = closeShells(added, *mClosedCopyP, -1.74 * mInterval);
        if (status < 0) return fail(status, L"closeShells");
        if (!added.empty()) sampled = mClosedCopyP;
    }

    if (buildTree(*sampled) != 0) return fail(-9, L"BVHFaceI::create");
    if (sampled != mPgnP) {
        // The projection of the remeshing follows the open input only.
        mInputBVHP = BVHFactory::createBVHFace(const_cast<PolyHedronI*>(mPgnP));
        if (!mInputBVHP) return fail(-9, L"BVHFaceI::create");
        if (auto* own = dynamic_cast<BVHFace*>(mInputBVHP)) own->setBuildThreads(omp_get_max_threads());
        mInputBVHP->create(10, INT_MAX, 1);
    }

    int status = fixLattice();
    if (status != 0) return fail(status, L"fixLattice");
    status = collectCells();
    if (status != 0) return fail(status, L"collectCells");
    report(30);
    status = collectCrosses();
    if (status != 0) return fail(status, L"collectCrosses");
    report(40);
    status = collectAllWires();
    if (status != 0) return fail(status, L"collectAllWires");
    report(45);
    status = calcIsoPnts();
    if (status != 0) return fail(status, L"calcIsoPnts");
    report(55);

    TripleSet positive;
    positive.max_load_factor(1.0f);
    positive.reserve(mCrossA.size() / 2);
    status = markPositiveCrs(positive);
    if (status != 0) return fail(status, L"markPositiveCrs");
    report(60);

    if (positive.size() < mCrossA.size()) {
        log.info(L"isosurfacing : info labeling path");
        for (Cross& c : mCrossA)
            if (c.stat != 1) c.stat = 2;
    } else {
        log.info(L"isosurfacing : info distance path");
        for (Cross& c : mCrossA) c.stat = 0;
        status = updateCrossProp();
        if (status != 0) return fail(status, L"updateCrossProp");
        report(65);
        shrinkCells();
    }

    status = updateCellBits();
    if (status != 0) return fail(status, L"updateCellBits");
    report(70);

    if (mSharpen) {
        status = estimateFeature();
        if (status != 0) return fail(status, L"estimateFeature");
        report(75);
        status = calcInnerPnts();
        if (status != 0) return fail(status, L"calcInnerPnts");
        report(80);
    }

    result = PolyHedronFactory::createPolyHedron(3, 10000);
    if (!result) {
        log.error(L"isosurfacing : error @ createPolyHedron");
        return -9;
    }
    status = addVtxsAndFaces(*result);
    if (status != 0) return fail(status, L"addVtxsAndFaces");
    report(90);

    if (mSharpen) {
        status = sharpenPolyhedron(*result);
        if (status != 0) return fail(status, L"sharpenPolyhedron");
    }

    if (!added.empty()) {
        status = removeClosingParts(*result, added);
        if (status == 1) return fail(-9, L"getAdjacentFacesOfVertex");
        if (status == 2) return fail(-9, L"deleteFace");
        if (status == 3) return fail(-9, L"deletePoint");
    }
    report(95);

    if (mRemesh) {
        status = remesh(*result);
        if (status != 0) return fail(status, L"remesh");
        report(98);
    }
    log.info(L"isosurfacing : end");
    return 0;
}

} // namespace Facetta
