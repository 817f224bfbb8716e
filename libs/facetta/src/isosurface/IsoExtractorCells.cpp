#include "isosurface/IsoExtractor.h"

#include "isosurface/IsoLog.h"
#include "isosurface/IsoParallel.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/PolyHedronOperator.h>

#include "isosurface/MCTables.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>

namespace Facetta {

int IsoExtractor::fixLattice() {
    const IsoLog log("fixLattice");
    Numerix::AABBT<double, 3> box;
    const int status = mSampledP ? PolyHedronOperator::getBoundaryBox(*mSampledP, box) : -9;
    if (status != 0) {
        log.error(L"fixLattice : error %d getBoundaryBox", status);
        return -9;
    }
    mLattice.setBox(box);
    mLattice.expand(0.433 * mInterval);
    mLattice.setInterval(mInterval);
    // A tiny interval over a large box asks for more cells than can be
    // counted or visited.
    if (mLattice.fixVoxelNum() != 0) {
        log.error(L"fixLattice : error %d fixVoxelNum", -9);
        return -9;
    }
    int n[3];
    mLattice.getVoxelNum(n);
    if (std::int64_t(n[0]) * n[1] * n[2] > kMaxLatticeCells) {
        log.error(L"fixLattice : error %d fixVoxelNum", -9);
        return -9;
    }
    log.info(L"fixLattice : end");
    return 0;
}

int IsoExtractor::collectCells() {
    const IsoLog log("collectCells");
    int n[3];
    mLattice.getVoxelNum(n);
    mCellA.clear();
    if (mBVHP) {
        isoParallelBlocks(n[2], [&](std::int64_t begin, std::int64_t end) {
            std::vector<Cell> mine;
            Numerix::AABBT<double, 3> box;
            for (std::int64_t i0 = begin; i0 < end; ++i0)
                for (int i1 = 0; i1 < n[1]; ++i1)
                    for (int i2 = 0; i2 < n[0]; ++i2) {
                        const IsoIndexTriple t{static_cast<std::int32_t>(i0), i1, i2};
                        mLattice.getCellBox(t, box);
                        if (mBVHP->overlapsBox(box) == 0) continue;
                        Cell cell;
                        cell.idx = t;
                        mine.push_back(cell);
                    }
#pragma omp critical
            mCellA.insert(mCellA.end(), mine.begin(), mine.end());
        });
    }
    log.info(L"collectCells : info mCellA.size() %d", static_cast<int>(mCellA.size()));
    return 0;
}

int IsoExtractor::collectCrosses() {
    TripleSet corners;
    corners.max_load_factor(1.0f);
    IsoIndexTriple c[8];
    for (const Cell& cell : mCellA) {
        mLattice.getCellCorners(cell.idx, c);
        corners.insert(c, c + 8);
    }
    mCrossA.assign(corners.size(), Cross());
    mCrossMap.clear();
    mCrossMap.reserve(corners.size());
    int i = 0;
    for (const IsoIndexTriple& t : corners) {
        mCrossA[static_cast<std::size_t>(i)].idx = t;
        mCrossMap.emplace(t, i);
        ++i;
    }
    IsoLog("collectCrosses").info(L"collectCrosses : info mCrossA.size() %d", static_cast<int>(mCrossA.size()));
    return 0;
}

namespace {

using PairSet = std::unordered_set<IsoIndexPair, IsoIndexPair::Hash>;

// Numbers the merged pairs as wires.
void numberWires(const PairSet& pairs, std::vector<IsoExtractor::Wire>& wires, IsoExtractor::WireMap& map) {
    wires.assign(pairs.size(), IsoExtractor::Wire());
    map.clear();
    map.reserve(pairs.size());
    int i = 0;
    for (const IsoIndexPair& p : pairs) {
        wires[static_cast<std::size_t>(i)].crsIdx[0] = p.first();
        wires[static_cast<std::size_t>(i)].crsIdx[1] = p.second();
        map.emplace(p, i);
        ++i;
    }
}

} // namespace

int IsoExtractor::collectAllWires() {
    // Every edge of every cell as its two cross numbers, smaller first,
    // packed into one 64-bit key; an edge shared by up to four cells is kept
    // once after sorting. Sorted arrays instead of hash sets: each cell adds
    // twelve keys, most of them already seen.
    const auto key = [](int a, int b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    };
    std::vector<std::vector<std::uint64_t>> parts(static_cast<std::size_t>(omp_get_max_threads()));
    isoParallelBlocks(static_cast<std::int64_t>(mCellA.size()), [&](std::int64_t begin, std::int64_t end) {
        std::vector<std::uint64_t>& mine = parts[static_cast<std::size_t>(omp_get_thread_num())];
        mine.reserve(static_cast<std::size_t>(12 * (end - begin)));
        IsoIndexTriple corners[8];
        int cross[8];
        for (std::int64_t c = begin; c < end; ++c) {
            mLattice.getCellCorners(mCellA[static_cast<std::size_t>(c)].idx, corners);
            for (int k = 0; k < 8; ++k) cross[k] = mCrossMap.at(corners[k]);
            for (const auto& e : MCTables::kEdgeCorners) mine.push_back(key(cross[e[0]], cross[e[1]]));
        }
        std::sort(mine.begin(), mine.end());
        mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    });
    std::vector<std::uint64_t> keys;
    for (std::vector<std::uint64_t>& part : parts) {
        const std::size_t middle = keys.size();
        keys.insert(keys.end(), part.begin(), part.end());
        std::inplace_merge(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(middle), keys.end());
        part = {};
    }
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    mWireA.assign(keys.size(), Wire());
    mWireMap.clear();
    mWireMap.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int first = static_cast<int>(keys[i] >> 32), second = static_cast<int>(keys[i] & 0xffffffffu);
        mWireA[i].crsIdx[0] = first;
        mWireA[i].crsIdx[1] = second;
        mWireMap.emplace(IsoIndexPair(first, second), static_cast<int>(i));
    }
    IsoLog("collectAllWires").info(L"collectAllWires : info mWireA.size() %d", static_cast<int>(mWireA.size()));
    return 0;
}

int IsoExtractor::collectWires() {
    PairSet shared;
    shared.max_load_factor(1.0f);
    std::vector<Edge> edges;
    for (const Cell& cell : mCellA) {
        emitCellFaces(cell.idx, cell.bits, edges);
        for (const Edge& e : edges) shared.insert(IsoIndexPair(mCrossMap.at(e.first), mCrossMap.at(e.second)));
    }
    numberWires(shared, mWireA, mWireMap);
    IsoLog("collectWires").info(L"collectWires : info mWireA.size() %d", static_cast<int>(mWireA.size()));
    return 0;
}

int IsoExtractor::calcIsoPntOnWire(BVHIntersectTracerI& tracer, std::vector<IntersectResultS>& hits, Wire& wire) {
    wire.hasPnt = false;
    Point3 a, b;
    mLattice.getLatticePoint(mCrossA[static_cast<std::size_t>(wire.crsIdx[0])].idx, a);
    mLattice.getLatticePoint(mCrossA[static_cast<std::size_t>(wire.crsIdx[1])].idx, b);
    const Point3 direction(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    hits.clear();
    tracer.setLine(a, direction, true);
    tracer.setResultContainer(&hits);
    tracer.setRangeEnabled(true);
    tracer.setRange(0.0, 1.0);
    const int status = mBVHP->search(&tracer, nullptr);
    if (status != 0) {
        IsoLog("calcIsoPntOnWire")
            .error(L"calcIsoPntOnWire : error %d mBVHP->search (%d, %d)", status, wire.crsIdx[0], wire.crsIdx[1]);
        return -9;
    }
    if (hits.empty()) return 0;
    // The first hit the walk met, not the nearest along the wire.
    const IntersectResultS& hit = hits.front();
    Point3 normal;
    const int ns = mSampledP->getNormalOfFace(hit.faceId, normal);
    if (ns != 0) {
        IsoLog("calcIsoPntOnWire").error(L"calcIsoPntOnWire : error %d getNormalOfFace (%d)", ns, hit.faceId);
        return -9;
    }
    for (int k = 0; k < 3; ++k) {
        wire.pnt[k] = hit.point[k];
        wire.nrm[k] = normal[k];
    }
    if (hit.faceId >= 0) wire.fid = hit.faceId;
    wire.hasPnt = true;
    return 0;
}

int IsoExtractor::calcIsoPnts() {
    // A wire whose search fails would leave a hole or let the fill leak:
    // the run fails instead.
    std::atomic<int> failures{0};
    isoParallelBlocks(static_cast<std::int64_t>(mWireA.size()), [&](std::int64_t begin, std::int64_t end) {
        if (begin >= end) return;
        std::unique_ptr<BVHIntersectTracerI> tracer(BVHFactory::createBVHIntersectTracer());
        if (!tracer) {
            failures += 1;
            return;
        }
        std::vector<IntersectResultS> hits;
        for (std::int64_t w = begin; w < end; ++w)
            if (calcIsoPntOnWire(*tracer, hits, mWireA[static_cast<std::size_t>(w)]) != 0) failures += 1;
    });
    const IsoLog log("calcIsoPnts");
    if (failures.load() != 0) {
        log.error(L"calcIsoPnts : error %d wires", failures.load());
        return -9;
    }
    log.info(L"calcIsoPnts : end");
    return 0;
}

int IsoExtractor::markPositiveCrs(TripleSet& positive) {
    const IsoLog log("markPositiveCrs");
    int n[3];
    mLattice.getVoxelNum(n);
    bool seeded = false;
    IsoIndexTriple seed;
    // The plane i0 = 0 lies below the whole input: its crosses are outside.
    for (int i0 = 0; i0 < n[2] && !seeded && !mCrossMap.empty(); ++i0)
        for (int i1 = 0; i1 < n[1] && !seeded; ++i1)
            for (int i2 = 0; i2 < n[0] && !seeded; ++i2)
                if (mCrossMap.count(IsoIndexTriple{i0, i1, i2})) {
                    seed = IsoIndexTriple{i0, i1, i2};
                    seeded = true;
                }
    if (!seeded) {
        log.error(L"markPositiveCrs : error (no seed)");
        return -9;
    }
    std::deque<IsoIndexTriple> queue{seed};
    std::vector<IsoIndexTriple> next;
    while (!queue.empty()) {
        const IsoIndexTriple t = queue.front();
        queue.pop_front();
        markCrs(t, positive, next);
        queue.insert(queue.end(), next.begin(), next.end());
    }
    log.info(L"markPositiveCrs : info oSetPosCrsIdx.size() %d", static_cast<int>(positive.size()));
    return 0;
}

int IsoExtractor::markCrs(const IsoIndexTriple& t, TripleSet& positive, std::vector<IsoIndexTriple>& next) {
    next.clear();
    if (positive.count(t)) return 0;
    positive.insert(t);
    const int self = mCrossMap.at(t);
    mCrossA[static_cast<std::size_t>(self)].stat = 1;
    for (const IsoIndexTriple& nb : t.neighbours()) {
        const auto cross = mCrossMap.find(nb);
        if (cross == mCrossMap.end()) continue;
        // The fill does not cross the surface; an edge that is no wire does not stop it.
        const auto wire = mWireMap.find(IsoIndexPair(self, cross->second));
        if (wire != mWireMap.end() && mWireA[static_cast<std::size_t>(wire->second)].hasPnt) continue;
        next.push_back(nb);
    }
    return 0;
}

int IsoExtractor::calcNormal(Point3& normal, const Point3& query, const Point3& nearest, int kind, std::int32_t id1,
                             std::int32_t id2) const {
    const IsoLog log("calcNormal");
    if (kind == 2) {
        const int status = mSampledP->getNormalOfFace(id1, normal);
        if (status != 0) {
            log.error(L"calcNormal : error %d getNormalOfFace (%d)", status, id1);
            return -9;
        }
        return 0;
    }
    if (kind != 0 && kind != 1) {
        log.error(L"iNear.m_ePosInfo : error %d", kind);
        return -9;
    }
    std::vector<std::int32_t> faces;
    const int status = kind == 1 ? mSampledP->getAdjacentFacesOfEdge(id1, id2, faces)
                                 : mSampledP->getAdjacentFacesOfVertex(id1, faces);
    if (status != 0) {
        log.error(L"calcNormal : error %d", status);
        return -9;
    }
    const Point3 r(query[0] - nearest[0], query[1] - nearest[1], query[2] - nearest[2]);
    bool found = false;
    double best = 0.0;
    for (std::int32_t f : faces) {
        Point3 n;
        if (mSampledP->getNormalOfFace(f, n) != 0) continue;
        const double d = n[0] * r[0] + n[1] * r[1] + n[2] * r[2];
        if (!found || d > best) {
            found = true;
            best = d;
            normal = n;
        }
    }
    if (!found) normal = r;
    return 0;
}

int IsoExtractor::calcValueAtCross(BVHNearestTracerI& tracer, std::vector<NearestResultS>& found, Cross& cross) {
    Point3 p;
    mLattice.getLatticePoint(cross.idx, p);
    found.clear();
    tracer.setQueryPoint(p);
    const int status = mBVHP->search(&tracer, nullptr);
    if (status != 0) {
        IsoLog("calcValueAtCross")
            .error(L"calcValueAtCross : error %d mBVHP->search (%d, %d, %d)", status, cross.idx.k, cross.idx.j,
                   cross.idx.i);
        return -9;
    }
    if (found.empty()) {
        cross.stat = 0;
        return 0;
    }
    const NearestResultS& r = found.front();
    const Point3 q(r.point[0], r.point[1], r.point[2]);
    cross.dist = r.distance;
    Point3 n;
    const int ns = calcNormal(n, p, q, r.kind, r.id1, r.id2);
    if (ns != 0) {
        IsoLog("calcValueAtCross").error(L"calcValueAtCross : error %d @ calcNormal", ns);
        return -9;
    }
    for (int k = 0; k < 3; ++k) cross.nrm[k] = n[k];
    const double side = (p[0] - q[0]) * n[0] + (p[1] - q[1]) * n[1] + (p[2] - q[2]) * n[2];
    cross.stat = side > 0.0 ? 1 : 2;
    return 0;
}

int IsoExtractor::updateCrossProp() {
    std::atomic<int> failures{0};
    const double reach = 1.74 * mInterval;
    isoParallelBlocks(static_cast<std::int64_t>(mCrossA.size()), [&](std::int64_t begin, std::int64_t end) {
        if (begin >= end) return;
        std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
        if (!tracer) {
            failures += 1;
            return;
        }
        std::vector<NearestResultS> found;
        tracer->setResultContainer(&found);
        tracer->setPositionMode(2);
        tracer->setMaxDistanceEnabled(true);
        if (reach >= 0.0) tracer->setMaxDistance(reach);
        for (std::int64_t c = begin; c < end; ++c)
            if (calcValueAtCross(*tracer, found, mCrossA[static_cast<std::size_t>(c)]) != 0) failures += 1;
    });
    const IsoLog log("updateCrossProp");
    // An undecided cross near the surface would drop its cells and leave a hole.
    if (failures.load() != 0) {
        log.error(L"updateCrossProp : error %d crosses", failures.load());
        return -9;
    }
    log.info(L"updateCrossProp : end");
    return 0;
}

int IsoExtractor::shrinkCells() {
    IsoIndexTriple c[8];
    std::vector<Cell> kept;
    kept.reserve(mCellA.size());
    for (const Cell& cell : mCellA) {
        mLattice.getCellCorners(cell.idx, c);
        bool decided = true;
        for (int k = 0; k < 8 && decided; ++k) decided = mCrossA[static_cast<std::size_t>(mCrossMap.at(c[k]))].stat != 0;
        if (decided) kept.push_back(cell);
    }
    mCellA.swap(kept);
    IsoLog("shrinkCells").info(L"shrinkCells : info mCellA.size() %d", static_cast<int>(mCellA.size()));
    return 0;
}

int IsoExtractor::updateCellBits() {
    const IsoLog log("updateCellBits");
    IsoIndexTriple c[8];
    for (Cell& cell : mCellA) {
        mLattice.getCellCorners(cell.idx, c);
        cell.bits = 0;
        for (int k = 0; k < 8; ++k) {
            const Cross& cross = mCrossA[static_cast<std::size_t>(mCrossMap.at(c[k]))];
            if (cross.stat == 1) cell.bits = static_cast<std::uint8_t>(cell.bits | (1u << k));
            else if (cross.stat != 2) {
                log.error(L"updateCellBits : error CrsStat (%d, %d, %d)", cross.idx.k, cross.idx.j, cross.idx.i);
                return -9;
            }
        }
    }
    std::vector<Cell> kept;
    kept.reserve(mCellA.size());
    for (const Cell& cell : mCellA)
        if (cell.bits != 0 && cell.bits != 255) kept.push_back(cell);
    mCellA.swap(kept);
    log.info(L"updateCellBits : info mCellA.size() %d", static_cast<int>(mCellA.size()));
    return 0;
}

int IsoExtractor::calcNrmOfIsoPnts() {
    std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
    if (!tracer) return -9;
    std::vector<NearestResultS> found;
    tracer->setResultContainer(&found);
    tracer->setPositionMode(2);
    tracer->setMaxDistanceEnabled(true);
    tracer->setMaxDistance(0.00001);
    const IsoLog wireLog("calcNrmOfWirePnt");
    for (Wire& w : mWireA) {
        if (!w.hasPnt) continue;
        const Point3 p(w.pnt[0], w.pnt[1], w.pnt[2]);
        found.clear();
        tracer->setQueryPoint(p);
        int status = mBVHP->search(tracer.get(), nullptr);
        Point3 n;
        if (status == 0 && found.empty()) status = -9;
        if (status != 0) {
            wireLog.error(L"calcValueAtCross : error %d", status);
        } else {
            const NearestResultS& r = found.front();
            status = calcNormal(n, p, Point3(r.point[0], r.point[1], r.point[2]), r.kind, r.id1, r.id2);
            if (status != 0) wireLog.error(L"calcValueAtCross : error %d @ calcNormal", status);
        }
        if (status != 0) {
            IsoLog("calcNrmOfIsoPnts").error(L"calcIsoPnts : error %d @ calcNrmOfWirePnt", -9);
            return -9;
        }
        for (int k = 0; k < 3; ++k) w.nrm[k] = n[k];
    }
    IsoLog("calcNrmOfIsoPnts").info(L"calcNrmOfIsoPnts : end");
    return 0;
}

} // namespace Facetta
