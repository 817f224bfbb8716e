#include "simplify/PolySimplifier.h"

#include "mesh/PolyResultSimplification.h"
#include "uv/Stopwatch.h"

#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <set>
#include <stdexcept>

namespace Facetta {

PolySimplifierI* createSimplifier() { return new (std::nothrow) PolySimplifier(); }

PolySimplifier::PolySimplifier() = default;

PolySimplifier::~PolySimplifier() {
    // Every edge stands in the lists of both its ends or in the heap (or both).
    std::unordered_set<QEMBase::QSlimEdge*> edges;
    for (std::int64_t i = 0; i < m_heap.length; ++i) edges.insert(static_cast<QEMBase::QSlimEdge*>(m_heap.item(i)));
    for (std::int64_t v = 0; v < m_edgeLists.capacity; ++v) {
        const QEMBase::EdgeList& list = m_edgeLists[v];
        for (std::int64_t k = 0; k < list.length; ++k) edges.insert(list[k]);
    }
    for (QEMBase::QSlimEdge* e : edges) delete e;
    delete m_reference;
}

void PolySimplifier::setPolyHedron(PolyHedronI* mesh) {
    if (!mesh) return;
    m_mesh = mesh;
    delete m_reference;
    m_reference = PolyHedronFactory::createPolyHedron(*mesh, true);
    m_points = mesh->getPointCloudI();
    const int pointSlots = m_points ? m_points->getNumberOfPointSlots() : 0;
    m_quadrics.initialize(pointSlots);
    m_edgeLists.initialize(pointSlots);
    m_facePoints.assign(static_cast<std::size_t>(mesh->getNumberOfFaceSlots()), FacePoints{});
    m_pointOwners.assign(static_cast<std::size_t>(pointSlots), {0, 0});
}

void PolySimplifier::setReductionRate(double percent) {
    m_reductionRate = percent;
    m_mode = 2;
}
void PolySimplifier::setTargetFaceNumber(int count) {
    m_targetFaceNumber = count;
    m_mode = 1;
}
void PolySimplifier::setTolerance(double tolerance) {
    m_tolerance = tolerance;
    m_mode = 3;
}
void PolySimplifier::setTargetEdges(const std::unordered_set<PolyEdgeS>& edges) { m_targetEdges = edges; }
void PolySimplifier::setUVSeamEdges(const std::unordered_set<PolyEdgeS>& edges) { m_seamEdges = edges; }
void PolySimplifier::setFlatThreshold(double threshold) { m_flatThreshold = threshold; }
void PolySimplifier::setFeatureWeightLevel(int level) { m_featureWeightLevel = level; }
void PolySimplifier::setFeatureAngle(double degrees) { m_featureAngle = degrees; }
void PolySimplifier::setTimeLimit(double seconds) { m_timeLimit = seconds; }
void PolySimplifier::setMaxPassCount(double count) { m_maxPassCount = static_cast<int>(count); }
void PolySimplifier::setTolerances(std::vector<double> tolerances) {
    m_tolerances = std::move(tolerances);
    m_mode = 3;
}

void PolySimplifier::logCounters(LoggerI& logger, const Counters& c) const {
    logger.printLine(4,
                     L"<NG> in-out(3v): %d in-out(area0, nrm): %d flat: %d dist1: %d dist2: %d material boundary: %d "
                     L"boundary correction: %d",
                     c.inOut3v, c.inOutNormal, c.flat, c.dist1, c.dist2, c.material, c.boundaryCorrection);
}

ResultSimplificationI* PolySimplifier::execute() {
    auto* result = new PolyResultSimplification();
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolySimplifier::execute");
    if (!m_mesh) {
        if (trace) logger.printLine(6, L"Polygon is nullptr");
        result->setStatus(-14);
        return result;
    }
    m_progress = getPolyProgressManager();
    try {
        m_seamVertices.clear();
        if (m_mesh->isParameterized() && !m_seamEdges.empty()) {
            std::set<PolyEdgeS> exterior;
            m_mesh->getExteriorEdges(exterior);
            for (const PolyEdgeS& e : exterior) m_seamEdges.erase(e);
            for (const PolyEdgeS& e : m_seamEdges) {
                m_seamVertices.insert(e[0]);
                m_seamVertices.insert(e[1]);
            }
        }
        m_materials = false;
        if (m_mesh->isEnabledAttribute(eFaceAttrMaterial)) {
            std::vector<std::vector<std::int32_t>> groups;
            std::vector<FaceAttributeU> values;
            if (PolyHedronOperator::groupFaces(*m_mesh, eFaceAttrMaterial, groups, &values) == 0)
                for (const FaceAttributeU& v : values)
                    if (v.iValue != -1) m_materials = true;
        }
        if (m_mode == 0) {
            if (trace) logger.printLine(6, L"Reduction method not set");
            result->setStatus(-14);
            return result;
        }
        const int faceCount = m_mesh->getNumberOfFaces();
        int target = 0;
        if (m_mode == 1) {
            if (faceCount < m_targetFaceNumber) {
                if (trace) logger.printLine(6, L"target face number is more than current face number");
                result->setStatus(-1);
                return result;
            }
            target = m_targetFaceNumber;
        } else if (m_mode == 2) {
            target = faceCount - static_cast<int>(faceCount * m_reductionRate / 100.0);
        } else {
            target = m_targetFaceNumber >= 1 ? m_targetFaceNumber : 0;
        }
        Stopwatch watch;
        const std::size_t slot = watch.start();

        if (m_progress->checkStopRequest()) {
            result->setStatus(256);
            return result;
        }
        m_progress->updateProgress(5);
        const int setup = initializeQEM();
        if (setup != 0) {
            result->setStatus(setup == 256 ? 256 : -9);
            return result;
        }
        m_progress->updateProgress(20);

        const int f0 = m_mesh->getNumberOfFaces();
        const std::int64_t h0 = m_heap.length;
        logger.printLine(4, L"*heapSize: %d", static_cast<int>(h0));
        int stop = static_cast<int>(static_cast<double>(h0) * 0.1);
        const int step = (f0 - target) / 100;
        int progressIndex = 1;
        int lastPercent = 0;
        m_counters = Counters{};
        m_skipCount = m_skipCountColor = 0;
        int loops = 0, pass = 0;
        m_prevHeapSize = 0;
        m_exitFlag = 0;
        const bool perVertex = m_mode == 3 && !m_tolerances.empty();

        bool endPhase = false;
        while (!endPhase && m_mesh->getNumberOfFaces() > target) {
            ++loops;
            if (loops % 10 == 0) {
                if (m_progress->isUpdateTime()) m_progress->updateModel(m_mesh, true);
                if (m_progress->checkStopRequest()) {
                    result->setStatus(256);
                    return result;
                }
            }
            if (m_mesh->getNumberOfFaces() < f0 - progressIndex * step) {
                if (m_progress->checkStopRequest()) {
                    result->setStatus(256);
                    return result;
                }
                const int percent = static_cast<int>(progressIndex + 20.0);
                if (percent != lastPercent) {
                    m_progress->updateProgress(std::min(percent, 99));
                    lastPercent = percent;
                    ++progressIndex;
                }
            }
            if (m_timeLimit != 0.0 && watch.getElapsedMs(slot) > static_cast<std::int64_t>(m_timeLimit * 1000.0)) {
                result->setStatus(2);
                return result;
            }
            auto* edge = static_cast<QEMBase::QSlimEdge*>(m_heap.extract());
            if (!edge) {
                logger.printLine(6, L"target is NULL\n");
                result->setStatus(-9);
                return result;
            }
            if (m_skipCount + m_skipCountColor >= stop) {
                logger.printLine(4,
                                 L"[%d] %dloops. heap size: %d, edge num: %d <= skip count: %d or stop: %d <= "
                                 L"skipCountColor: %d",
                                 pass, loops, static_cast<int>(m_heap.length), m_mesh->getNumberOfEdges(), m_skipCount,
                                 stop, m_skipCountColor);
                if (pass == m_maxPassCount) {
                    m_heap.insert(edge);
                    break;
                }
                logCounters(logger, m_counters);
                m_counters = Counters{};
                m_skipCount = m_skipCountColor = 0;
                loops = 0;
                if (m_heap.length == m_prevHeapSize) {
                    m_heap.insert(edge);
                    break;
                }
                m_prevHeapSize = m_heap.length;
                stop = static_cast<int>(m_heap.length);
                ++pass;
            }
            int status = 0;
            switch (processEdge(edge, status)) {
            case Outcome::EndRun:
                result->setStatus(status);
                return result;
            case Outcome::EndPhase:
                endPhase = true;
                break;
            default:
                break;
            }
            (void)perVertex;
        }

        // End phase.
        const int slots = m_points->getNumberOfPointSlots();
        for (std::int32_t v = 0; v < slots; ++v)
            if (m_points->isEffectivePoint(v) && m_mesh->isIsolatedVertex(v)) m_points->deletePoint(v, true);
        const int f = m_mesh->getNumberOfFaces();
        result->setReductionRate(f0 > 0 ? 100.0 - static_cast<double>(f) / f0 * 100.0 : 0.0);
        if (m_counters.material != 0 && h0 > 0 && static_cast<double>(m_counters.material) / h0 > 0.7) {
            result->setStatus(3);
            result->setPolyHedron(m_mesh);
            return result;
        }
        if ((m_mode != 3 || target != 0) && f > target) {
            if (trace) logger.printLine(4, L"end under target face number");
            logCounters(logger, m_counters);
            result->setStatus(1);
            return result;
        }
        logger.printLine(4,
                         L"NG Sum: in-out(3v): %d in-out(area0, nrm): %d flat: %d dist1: %d dist2: %d material "
                         L"boundary: %d",
                         m_counters.inOut3v, m_counters.inOutNormal, m_counters.flat, m_counters.dist1,
                         m_counters.dist2, m_counters.material);
        logger.printLine(4, L"faces: %d", f);
        m_progress->updateProgress(100);
        if (trace)
            logger.printLine(4, L"NG Sum:upsidedown(3v): %d upsidedown(area0): %d flat: %d distance: %d",
                             m_counters.inOut3v, m_counters.inOutNormal, m_counters.flat, m_counters.dist1);
        result->setStatus(0);
        result->setPolyHedron(m_mesh);
        logger.printLine(4, L"heap size: %d, edge num: %d <= skip count: %d or stop: %d <= skipCountColor: %d",
                         static_cast<int>(m_heap.length), m_mesh->getNumberOfEdges(), m_skipCount, stop,
                         m_skipCountColor);
        return result;
    } catch (const std::bad_alloc& e) {
        logger.printLine(6, L"PolySimplifier::execute. !! %S !!", e.what());
    } catch (const std::length_error& e) {
        logger.printLine(6, L"PolySimplifier::execute. !! %S !!", e.what());
    } catch (const std::out_of_range& e) {
        logger.printLine(6, L"PolySimplifier::execute. !! %S !!", e.what());
    }
    result->setStatus(-9);
    return result;
}

void PolySimplifier::deferEdge(QEMBase::QSlimEdge* edge) {
    const double key = m_lowestKey - 1e-4;
    if (std::isinf(key) && key < 0) {
        GetLogger(nullptr).printLine(4, L"#.INF at:%d,%d", m_vertex1, m_vertex2);
        return;
    }
    m_lowestKey = key;
    edge->key = key;
    if (edge->isInHeap())
        m_heap.update(edge);
    else
        m_heap.insert(edge);
}

} // namespace Facetta
