#include "boolean/PolyBooleanOperator.h"

#include "boolean/PolyBooleanOperatorImprint.h"
#include "mesh/PolyResultBoolean.h"
#include "uv/Stopwatch.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/BVHPolygonTreeT.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>

namespace Facetta {

namespace {

constexpr const char* kPrepareName = "Facetta::PolyBooleanOperator::prepare";
constexpr const char* kExecuteName = "Facetta::PolyBooleanOperator::execute";

// Face tree over the mesh's effective faces. Deleted slots are left out: their
// records still hold vertex ids, and a crossing found on one would be
// imprinted into a face that is not there.
int buildFaceTree(const PolyHedronI& mesh, Numerix::BVHPolygonTreeT<double, 3>& tree) {
    const PointCloudI* cloud = mesh.getPointCloudI();
    if (cloud == nullptr) return -9;
    std::vector<std::int32_t> ids;
    if (mesh.getAllIdOfFace(ids) < 0) return -9;
    tree.setPolygonAccessor(&mesh, cloud);
    return tree.build(ids) == 0 ? 0 : -9;
}

// Relative size of the rounding of a crossing point against the extent of
// the meshes, with ample room for nearly parallel faces.
constexpr double kSnapFraction = 1e-9;

// Largest extent of the box around the effective points of both meshes.
double extentOf(const PolyHedronI& a, const PolyHedronI& b) {
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    bool first = true;
    for (const PolyHedronI* mesh : {&a, &b}) {
        const PointCloudI* cloud = mesh->getPointCloudI();
        if (cloud == nullptr) continue;
        const int slots = cloud->getNumberOfPointSlots();
        for (std::int32_t v = 0; v < slots; ++v) {
            const double* p = cloud->getPointerOfPoint(v);
            if (p == nullptr) continue;
            for (int k = 0; k < 3; ++k) {
                lo[k] = first ? p[k] : std::min(lo[k], p[k]);
                hi[k] = first ? p[k] : std::max(hi[k], p[k]);
            }
            first = false;
        }
    }
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

} // namespace

std::unique_ptr<PolyBooleanOperatorI> PolyBooleanOperatorI::create() { return std::make_unique<PolyBooleanOperator>(); }

PolyBooleanOperator::PolyBooleanOperator() = default;

PolyBooleanOperator::~PolyBooleanOperator() = default;

void PolyBooleanOperator::setFirstPolyHedron(PolyHedronI* mesh) {
    m_first = mesh;
    m_prepared = m_chained = false;
}

void PolyBooleanOperator::setSecondPolyHedron(PolyHedronI* mesh) {
    m_second = mesh;
    m_prepared = m_chained = false;
}

void PolyBooleanOperator::setOperation(int operation) { m_operation = operation; }

void PolyBooleanOperator::setOutputMode(int mode) { m_outputMode = mode; }

bool PolyBooleanOperator::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

int PolyBooleanOperator::prepare(std::vector<std::vector<Point3>>* polylines) {
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled(kPrepareName)) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kPrepareName);
    if (m_first == nullptr || m_second == nullptr) return -1;

    m_normalsA.clear();
    m_normalsB.clear();
    m_records.clear();
    m_chains.clear();
    m_chainDirections.clear();
    m_prepared = m_chained = false;

    if (m_first->getNormalOfFaces(m_normalsA) < 0 || m_second->getNormalOfFaces(m_normalsB) < 0) return -9;
    Numerix::BVHPolygonTreeT<double, 3> treeA, treeB;
    if (buildFaceTree(*m_first, treeA) != 0 || buildFaceTree(*m_second, treeB) != 0) return -9;

    Numerix::BVHBooleanTracer tracer;
    if (!(m_tolerance > 0.0)) return -1;
    const double rounding = kSnapFraction * extentOf(*m_first, *m_second);
    m_snapTolerance = rounding > 0.0 ? std::min(m_tolerance, rounding) : m_tolerance;
    if (!tracer.setTolerance(m_snapTolerance)) return -1;
    const PointCloudI* cloudA = m_first->getPointCloudI();
    if (m_first->getNumberOfPolygons() < 1 || cloudA == nullptr || cloudA->getNumberOfPoints() < 1) return -9;
    tracer.setNormals(&m_normalsA, &m_normalsB);
    tracer.setRecords(&m_records);
    if (treeA.collide(treeB, tracer) != 0) return -9;

    if (m_records.empty()) {
        if (polylines != nullptr) polylines->clear(); // no stale lines from an earlier call
        m_prepared = true;
        return 8;
    }
    if (polylines == nullptr) {
        m_prepared = true;
        return 0;
    }

    std::vector<Point3> ends;
    ends.reserve(2 * m_records.size());
    for (const TriangleIntersectionS& r : m_records) {
        ends.push_back(r.start);
        ends.push_back(r.end);
    }
    std::vector<std::vector<int>> chains;
    if (Numerix::MathematicalOperator::alignmentSegmentsByNearestPoint(ends, m_tolerance, chains,
                                                                       m_chainDirections) < 0) {
        m_chainDirections.clear();
        return -9;
    }
    m_chains.resize(chains.size());
    polylines->assign(chains.size(), {});
    for (std::size_t c = 0; c < chains.size(); ++c) {
        m_chains[c].assign(chains[c].begin(), chains[c].end());
        std::vector<Point3>& line = (*polylines)[c];
        line.reserve(chains[c].size() + 1);
        for (std::size_t i = 0; i < chains[c].size(); ++i) {
            const TriangleIntersectionS& r = m_records[static_cast<std::size_t>(chains[c][i])];
            const bool forward = m_chainDirections[c][i] == Numerix::eForward;
            if (i == 0) line.push_back(forward ? r.start : r.end);
            line.push_back(forward ? r.end : r.start);
        }
    }
    m_prepared = m_chained = true;
    return 0;
}

std::unique_ptr<ResultBooleanI> PolyBooleanOperator::execute(const std::vector<int>* chainIds) {
    LoggerI& logger = GetLogger(nullptr);
    const bool tracing = logger.isEnabled(kExecuteName);
    Stopwatch watch;
    if (tracing) {
        logger.printLine(eLogLevelInfo, L"--- begin %S ---", kExecuteName);
        watch.start();
    }
    auto holder = std::make_unique<PolyResultBoolean>();
    auto finish = [&](int status) -> std::unique_ptr<ResultBooleanI> {
        holder->setOutputMode(m_outputMode);
        holder->setStatus(status);
        if (tracing) {
            logger.printLine(eLogLevelInfo, L"total process time:%d", static_cast<int>(watch.getElapsedMs(0)));
            logger.printLine(eLogLevelInfo, L"return status:%d", status);
            logger.printLine(eLogLevelInfo, L"--- end %S ---", kExecuteName);
        }
        return std::move(holder);
    };

    if (m_first == nullptr || m_second == nullptr) return finish(-20);
    if (chainIds != nullptr) {
        if (!m_prepared || !m_chained) return finish(-20);
        // Checked before any work so that a bad list leaves no partial run.
        for (int id : *chainIds)
            if (id < 0 || static_cast<std::size_t>(id) >= m_chains.size()) return finish(-1);
    } else if (!m_prepared) {
        const int status = prepare(nullptr);
        if (status < 0) return finish(status);
    }
    // Meshes that do not cross: no region would get a side, and the keep
    // rules would hand back empty or unchanged meshes as a success.
    if (m_records.empty()) return finish(8);

    SegmentTableS segmentsA, segmentsB;
    FaceEdgeIds edgesA, edgesB;
    buildSegmentTable(*m_first, segmentsA, edgesA);
    buildSegmentTable(*m_second, segmentsB, edgesB);

    PolyOverlayS overlayA(m_first), overlayB(m_second);
    std::vector<Point3> normalsA = m_normalsA, normalsB = m_normalsB; // the division extends them
    std::vector<int> sidesA(static_cast<std::size_t>(std::max(overlayA.pointCount, 0)), -1);
    std::vector<int> sidesB(static_cast<std::size_t>(std::max(overlayB.pointCount, 0)), -1);
    std::vector<std::int32_t> vertexMap(static_cast<std::size_t>(std::max(overlayB.pointCount, 0)) + m_records.size(),
                                        -1);
    SegmentPointTableS segmentPointsA, segmentPointsB;
    FacePointTableS facePointsA, facePointsB;
    FaceSegmentTableS faceSegmentsA, faceSegmentsB;
    SegmentPairs segmentPairs;
    ImprintTablesS tablesA{overlayA, normalsA, sidesA, segmentsA, edgesA, segmentPointsA, facePointsA, faceSegmentsA};
    ImprintTablesS tablesB{overlayB, normalsB, sidesB, segmentsB, edgesB, segmentPointsB, facePointsB, faceSegmentsB};

    const double squaredTolerance = m_snapTolerance * m_snapTolerance;
    auto imprint = [&](const TriangleIntersectionS& r) {
        return imprintIntersection(m_tolerance, r, segmentPairs, tablesA, tablesB, vertexMap, squaredTolerance);
    };
    if (chainIds != nullptr) {
        for (int id : *chainIds)
            for (std::size_t r : m_chains[static_cast<std::size_t>(id)])
                if (!imprint(m_records[r])) return finish(-9);
    } else {
        for (const TriangleIntersectionS& r : m_records)
            if (!imprint(r)) return finish(-9);
    }

    if (divideTriangles(overlayA, normalsA, edgesA, segmentsA, segmentPointsA, faceSegmentsA, m_snapTolerance) < 0 ||
        divideTriangles(overlayB, normalsB, edgesB, segmentsB, segmentPointsB, faceSegmentsB, m_snapTolerance) < 0)
        return finish(-9);

    MeshRegionsS regionsA, regionsB;
    classifyRegions(m_operation, overlayA, normalsA, edgesA, segmentsA, sidesA, overlayB, normalsB, edgesB,
                    segmentsB, sidesB, segmentPairs, regionsA, regionsB);

    std::unique_ptr<PolyHedronI> mesh;
    const int status =
        assembleResult(m_outputMode, m_operation, overlayA, overlayB, regionsA, regionsB, vertexMap, mesh);
    // Edits in place leave the records describing meshes that are gone.
    if (m_outputMode == 1 || m_outputMode == 2) m_prepared = m_chained = false;
    if (status == 0 && mesh) holder->setPolyHedron(std::move(mesh));
    return finish(status);
}

} // namespace Facetta
