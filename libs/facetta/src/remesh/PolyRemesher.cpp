// The remesher's construction, options and their checks.
#include "remesh/PolyRemesher.h"

#include "mesh/PolyResultRemeshing.h"
#include "mesh/TraceScope.h"

#include <facetta/BVHFactory.h>
#include <facetta/EdgeStorageI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloud.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace Facetta {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool positiveLength(double value) { return value > 0.0 && std::isfinite(value); }

} // namespace

void PolyRemesher::DataPacket::reset() {
    m_cBVHP.reset();
    m_cPgnP.reset();
    m_stInpSubPgn.mFaceIds.clear();
    m_stInpSubPgn.mMasterSP = nullptr;
    m_stInpSubPgn.mSubCloudP = nullptr;
    region = false;
}

PolyRemesher::~PolyRemesher() {
    m_stDatPkt.reset();
    m_workA.clear();
    m_workB.clear();
}

void PolyRemesher::setTargetPolygon(SubPolyS& region) {
    m_stDatPkt.m_stInpSubPgn.mMasterSP = region.mMasterSP;
    m_stDatPkt.m_stInpSubPgn.mFaceIds = region.mFaceIds;
    m_stDatPkt.region = true;
}

void PolyRemesher::setTargetPolygon(PolyHedronI* mesh) {
    m_stDatPkt.m_stInpSubPgn.mMasterSP = mesh;
    m_stDatPkt.m_stInpSubPgn.mFaceIds.clear();
    m_stDatPkt.region = false;
}

bool PolyRemesher::setTargetUpperEdgeLength(double length) {
    if (!positiveLength(length)) return false;
    m_range.longest = length;
    return true;
}

bool PolyRemesher::setTargetLowerEdgeLength(double length) {
    if (!positiveLength(length)) return false;
    m_range.shortest = length;
    return true;
}

bool PolyRemesher::setRelaxationWeight(double weight) {
    if (!(weight >= 0.0 && weight < 1.0)) return false;
    m_range.fraction = weight;
    return true;
}

bool PolyRemesher::setFeatureAngle(double angle, int unit) {
    if (!(angle >= 0.0) || (unit != 0 && unit != 1)) return false;
    m_featureAngle = unit == 0 ? angle * kPi / 180.0 : angle;
    return true;
}

void PolyRemesher::setCollapseOnFeature(int flag) { m_collapseOnFeature = static_cast<unsigned char>(flag); }

void PolyRemesher::setKeepBoundary(int keepVertices, int keepEdges) {
    m_keepBoundaryVertices = static_cast<unsigned char>(keepVertices);
    m_keepBoundaryEdges = static_cast<unsigned char>(keepEdges);
}

void PolyRemesher::setFeatureAttribute(int attributeId, RemeshFeatureComparator comparator) {
    m_featureAttribute = attributeId;
    m_comparator = comparator;
}

bool PolyRemesher::setDiffusionThreshold(double threshold) {
    if (!(threshold > 0.0 && threshold <= 1.0)) return false;
    m_diffusionThreshold = threshold;
    return true;
}

bool PolyRemesher::setTolerances(const double* tolerances) {
    if (!tolerances || !(tolerances[0] > 0.0) || !(tolerances[1] > 0.0)) return false;
    m_tolerances[0] = tolerances[0];
    m_tolerances[1] = tolerances[1];
    return true;
}

bool PolyRemesher::setIterationCount(int count) {
    if (count <= 0) return false;
    m_iterations = count;
    return true;
}

int PolyRemesher::getFeatures(std::vector<int>& vertexKinds, std::vector<PolyEdgeS>& featureEdges) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyRemesher::getFeatures");
    auto say = [&](const wchar_t* format, int status) {
        if (trace) logger.printLine(eLogLevelError, format, status);
        return status;
    };
    if (trace) logger.printLine(eLogLevelError, L"--- begin PolyRemesher::getFeatures ---");
    PolyHedronI* input = m_stDatPkt.m_stInpSubPgn.mMasterSP;
    if (!input || !input->getPointCloudI()) return -1;
    std::unique_ptr<EdgeStorageI> storage(createEdgeStorage());
    if (!storage) {
        if (trace) logger.printLine(eLogLevelError, L"allocation for cEdgStrgP was failed.");
        return -10;
    }
    int status = m_stDatPkt.region ? PolyHedronOperator::getEdges(m_stDatPkt.m_stInpSubPgn, *storage)
                                   : input->getEdges(*storage);
    if (status != 0) return say(L"getEdges() was failed. niStat = %d", status);
    // Outside a run the recognition works on the input itself.
    int pathCount = 0;
    status = recognizeFeatures(*input, *storage, pathCount, m_range.longest);
    if (status != 0) return say(L"getFeatures() was failed. niStat = %d", status);
    const PointCloudI& cloud = *input->getPointCloudI();
    vertexKinds.assign(static_cast<std::size_t>(std::max(cloud.getNumberOfPointSlots(), 0)), 0);
    for (std::size_t v = 0; v < vertexKinds.size(); ++v) {
        PointAttributeU value{};
        status = cloud.getAttribute(static_cast<std::int32_t>(v), kVertexKindAttribute, value, true);
        if (status != 0) return say(L"getAttribute() was failed. niStat = %d", status);
        vertexKinds[v] = value.iValue;
    }
    featureEdges.clear();
    std::vector<std::int32_t> ids;
    status = storage->getAllIdOfEdge(ids);
    for (std::size_t i = 0; status == 0 && i < ids.size(); ++i) {
        EdgeAttributeU kind{};
        PolyEdgeS edge;
        status = storage->getAttribute(ids[i], kEdgeKind, kind, true);
        if (status == 0 && (kind.intValue & kAnyFeatureEdge)) {
            status = storage->getEdge(ids[i], edge, true);
            if (status == 0) featureEdges.push_back(edge);
        }
    }
    if (status != 0) return say(L"getFeatureEdges() was failed. niStat = %d", status);
    return 0;
}

RemesherI* createRemesher() { return new (std::nothrow) PolyRemesher(); }

namespace {

// Progress points of a run: a stop request answers true; otherwise the
// counter rises and the sink hears the percentage.
class ProgressPoints {
public:
    ProgressPoints(PolyProgressManagerI* sink, int iterations) : m_sink(sink), m_total(5 * iterations + 9) {}
    bool stop() {
        if (!m_sink) return false;
        if (m_sink->checkStopRequest()) return true;
        ++m_count;
        m_sink->updateProgress(static_cast<int>(static_cast<long long>(m_count) * 100 / m_total));
        return false;
    }
    bool stopWithoutReport() { return m_sink && m_sink->checkStopRequest(); }

private:
    PolyProgressManagerI* m_sink;
    int m_total;
    int m_count = 0;
};

} // namespace

ResultRemeshingI* PolyRemesher::execute(PolyProgressManagerI* sink) {
    const char* name = "Facetta::PolyRemesher::execute";
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(name);
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %S ---", name);
    struct EndFrame {
        LoggerI& logger;
        bool on;
        const char* name;
        ~EndFrame() {
            if (on) logger.printLine(eLogLevelInfo, L"--- end %S ---", name);
        }
    } endFrame{logger, trace, name};

    auto* result = new (std::nothrow) PolyResultRemeshing();
    if (!result) return nullptr;
    // Without input, lower length or diffusion threshold there is nothing a
    // run could stand on.
    if (!m_stDatPkt.m_stInpSubPgn.mMasterSP) {
        logAlways(eLogLevelError, L"PolyRemesher::execute: no input mesh.");
        result->setStatus(-1);
        return result;
    }
    if (!(m_range.shortest > 0.0) || !(m_diffusionThreshold > 0.0)) {
        logAlways(eLogLevelError, L"PolyRemesher::execute: lower target edge length or diffusion threshold not set.");
        result->setStatus(-1);
        return result;
    }
    PolyHedronI& input = *m_stDatPkt.m_stInpSubPgn.mMasterSP;
    ProgressPoints progress(sink, m_iterations);
    std::unique_ptr<EdgeStorageI> storage;
    // The working copy and the tree never outlive the run.
    struct Release {
        PolyRemesher& self;
        ~Release() {
            self.m_stDatPkt.m_cBVHP.reset();
            self.m_stDatPkt.m_cPgnP.reset();
            self.m_cloud = nullptr;
            self.m_featureLines.clear();
            self.m_radii.clear();
        }
    } release{*this};
    auto fail = [&](const wchar_t* format, int status) {
        if (trace) logger.printLine(eLogLevelError, format, status);
        result->setStatus(status);
        return result;
    };
    auto stopped = [&]() {
        result->setStatus(256);
        result->setPolyHedron(m_stDatPkt.m_cPgnP.release());
        result->setEdgeStorage(std::move(storage));
        return result;
    };
    if (progress.stopWithoutReport()) {
        result->setStatus(256);
        return result;
    }

    // Working copy with the input's ids.
    m_stDatPkt.m_cPgnP.reset();
    m_stDatPkt.m_cPgnP.reset(PolyHedronFactory::createPolyHedron(input, true));
    if (!m_stDatPkt.m_cPgnP) {
        if (trace) logger.printLine(eLogLevelError, L"allocation for m_stDatPkt.m_stInpSubPgn.mMasterSP was failed.");
        result->setStatus(-10);
        return result;
    }
    m_cloud = dynamic_cast<PointCloud*>(m_stDatPkt.m_cPgnP->getPointCloudI());
    if (!m_cloud) {
        if (trace) logger.printLine(eLogLevelError, L"casting m_stDatPkt.m_cPgnP->getPointCloudI() was failed.");
        result->setStatus(-10);
        return result;
    }
    if (progress.stop()) return stopped();

    // Face tree over the input.
    m_stDatPkt.m_cBVHP.reset();
    m_stDatPkt.m_cBVHP.reset(m_stDatPkt.region ? BVHFactory::createBVHFace(m_stDatPkt.m_stInpSubPgn)
                                               : BVHFactory::createBVHFace(&input));
    if (!m_stDatPkt.m_cBVHP) {
        if (trace) logger.printLine(eLogLevelError, L"allocation for m_stDatPkt.m_cBVHP was failed.");
        result->setStatus(-10);
        return result;
    }
    int status = m_stDatPkt.m_cBVHP->create(10, 2147483647, 1);
    if (status != 0) return fail(L"BVH::create() was failed. niStat = %d", status);
    if (progress.stop()) return stopped();

    // Lengths of this run; the options keep what the caller set.
    m_run = m_range;
    m_run.normalize();

    storage.reset(createEdgeStorage());
    if (!storage) {
        if (trace) logger.printLine(eLogLevelError, L"allocation for cEdgStrgP was failed.");
        result->setStatus(-10);
        return result;
    }
    status = m_stDatPkt.region ? PolyHedronOperator::getEdges(m_stDatPkt.m_stInpSubPgn, *storage)
                               : m_stDatPkt.m_cPgnP->getEdges(*storage);
    if (status != 0) return fail(L"getEdges() was failed. niStat = %d", status);
    int pathCount = 0;
    status = recognizeFeatures(*m_stDatPkt.m_cPgnP, *storage, pathCount, m_run.longest);
    if (status != 0) return fail(L"getFeatures() was failed. niStat = %d", status);
    status = storeFeatureLines(*storage, pathCount);
    if (status != 0) return fail(L"getFeatureEdges() was failed. niStat = %d", status);
    if (progress.stop()) return stopped();
    status = setEdgeAttributes(*storage, true);
    if (status != 0) return fail(L"setEdgeAttributes() was failed. niStat = %d", status);
    if (progress.stop()) return stopped();
    status = smoothingTargetEdgeLengthAtEdges(*storage);
    if (status != 0) return fail(L"smoothingTargetEdgeLengthAtVertices() was failed. niStat = %d", status);
    if (progress.stop()) return stopped();

    m_weight = 0.2;
    m_iteration = 0;
    const int h1 = static_cast<int>(m_iterations * 0.5);
    const int h2 = static_cast<int>(m_iterations * 2.0 / 3.0);
    int projected = 0;
    for (int iteration = 0; iteration < m_iterations; ++iteration) {
        if (m_run.adaptive && (iteration == h1 || iteration == h2)) {
            status = setEdgeAttributes(*storage, false);
            if (status != 0) return fail(L"setEdgeAttributes() was failed. niStat = %d", status);
            if (progress.stop()) return stopped();
            status = smoothingTargetEdgeLengthAtEdges(*storage);
            if (status != 0) return fail(L"smoothingTargetEdgeLengthAtEdges() was failed. niStat = %d", status);
            if (progress.stop()) return stopped();
        }
        int splits = 0, collapses = 0, flips = 0;
        status = splitLongEdges(*storage, splits);
        if (status != 0) return fail(L"splitLongEdges() was failed. niStat = %d", status);
        if (progress.stop()) return stopped();
        status = collapseShortEdges(*storage, collapses);
        if (status != 0) return fail(L"collapseShortEdges() was failed. niStat = %d", status);
        if (progress.stop()) return stopped();
        status = equalizeValences(*storage, flips);
        if (status != 0) return fail(L"equalizeValences() was failed. niStat = %d", status);
        if (progress.stop()) return stopped();
        status = relaxVertices(*storage);
        if (status != 0) return fail(L"relaxVertices() was failed. niStat = %d", status);
        if (progress.stop()) return stopped();
        projected = projectVertices(*storage);
        if (projected < 0) return fail(L"projectVertices() was failed. niStat = %d", projected);
        if (progress.stop()) return stopped();
        if (sink && sink->isUpdateTime()) sink->updateModel(m_stDatPkt.m_cPgnP.get(), true);
        if (trace) logger.printLine(eLogLevelInfo, L"split: %d collapse: %d flip: %d", splits, collapses, flips);
        if (splits + collapses + flips == 0) break;
        m_weight = std::min(m_weight + 0.2, 1.0);
        ++m_iteration;
    }

    result->setPolyHedron(m_stDatPkt.m_cPgnP.release());
    result->setEdgeStorage(std::move(storage));
    result->setStatus(projected);
    return result;
}

} // namespace Facetta
