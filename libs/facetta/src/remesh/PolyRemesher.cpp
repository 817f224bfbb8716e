// The remesher's construction, options and their checks.
#include "remesh/PolyRemesher.h"

#include "mesh/PolyResultRemeshing.h"
#include "mesh/TraceScope.h"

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

int PolyRemesher::getFeatures(std::vector<int>&, std::vector<PolyEdgeS>&) {
    logAlways(eLogLevelError, L"PolyRemesher::getFeatures: feature recognition is not built yet.");
    return -9;
}

// The checks of a run come first; the remeshing steps are not built yet, so
// every run ends with a failure status and no mesh.
ResultRemeshingI* PolyRemesher::execute(PolyProgressManagerI*) {
    auto* result = new (std::nothrow) PolyResultRemeshing();
    if (!result) return nullptr;
    if (!m_stDatPkt.m_stInpSubPgn.mMasterSP) {
        logAlways(eLogLevelError, L"PolyRemesher::execute: no input mesh.");
        result->setStatus(-1);
    } else if (!(m_range.shortest > 0.0) || !(m_diffusionThreshold > 0.0)) {
        logAlways(eLogLevelError, L"PolyRemesher::execute: lower target edge length or diffusion threshold not set.");
        result->setStatus(-1);
    } else {
        logAlways(eLogLevelError, L"PolyRemesher::execute: remeshing is not built yet.");
        result->setStatus(-9);
    }
    return result;
}

} // namespace Facetta
