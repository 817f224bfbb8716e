// The registrator's settings and the flow of one registration.
#include "registration/PolyRegistrator.h"

#include "registration/NearestToolSet.h"
#include "registration/PolyResultRegistration.h"

#include <facetta/BVHFaceI.h>
#include <facetta/EPolyReturn.h>

#include "mesh/TraceScope.h"

#include <numerix/UsableThreads.h>

#include <algorithm>
#include <new>

namespace Facetta {

PolyRegistratorI::~PolyRegistratorI() = default;

PolyRegistratorI* PolyRegistratorI::createRegistrator() { return new (std::nothrow) PolyRegistrator(); }

TargetDataPaketS::~TargetDataPaketS() { delete faceTree; }

void PolyRegistrator::setSource(const SubPolyS& source) {
    m_source.mMasterSP = source.mMasterSP;
    m_source.mFaceIds = source.mFaceIds;
    m_useSourceFaces = true;
}

void PolyRegistrator::setSource(PolyHedronI* source) {
    m_source.mMasterSP = source;
    m_useSourceFaces = false;
}

void PolyRegistrator::setTarget(const SubPolyS& target) {
    m_target.mMasterSP = target.mMasterSP;
    m_target.mFaceIds = target.mFaceIds;
    m_useTargetFaces = true;
}

void PolyRegistrator::setTarget(PolyHedronI* target) {
    m_target.mMasterSP = target;
    m_useTargetFaces = false;
}

bool PolyRegistrator::setThreshold(double threshold) {
    if (!(threshold > 0.0)) return false;
    m_settings.threshold = threshold;
    return true;
}

bool PolyRegistrator::setAuxiliaryFactor(double factor) {
    if (!(factor >= 0.0)) return false;
    m_settings.auxiliaryFactor = factor;
    return true;
}

bool PolyRegistrator::setRotationScale(double scale) {
    if (!(scale > 0.0 && scale <= 2.0)) return false;
    m_settings.rotationScale = scale;
    return true;
}

bool PolyRegistrator::setClusterEdgeLength(double length) {
    if (!(length >= 1e-14)) return false;
    m_settings.clusterEdgeLength = length;
    return true;
}

bool PolyRegistrator::setConstraintWeight(double weight) {
    if (!(weight >= 0.0)) return false;
    m_settings.constraintWeight = weight;
    return true;
}

bool PolyRegistrator::setMaxIteration(int count) {
    if (count <= 0) return false;
    m_settings.maxIteration = count;
    return true;
}

bool PolyRegistrator::setSamplingNumber(int count) {
    if (count <= 0) return false;
    m_settings.samplingNumber = count;
    return true;
}

ResultRegistrationI* PolyRegistrator::execute() {
    TraceScope trace("Facetta::PolyRegistrator::execute");
    auto* result = new (std::nothrow) PolyResultRegistration();
    if (!result) return nullptr;
    int status = 0;
    {
        // One tool per usable thread, and at least one even when the
        // platform reports none.
        const std::size_t threads = std::max(1u, Numerix::usableThreadCount());
        Registration::NearestToolSet toolSet(threads);
        TargetDataPaketS target;
        SourceDataPaketS source;
        std::vector<int> samples;
        double radius = 0.0, minRadius = 0.0;
        if (!toolSet.ok()) {
            trace.failure(L"[line:%d] memory allocation for stBVHTrcToolA[ii].m_cNrTrcrP was failed.", __LINE__);
            status = ePolyAllocationFailed;
        } else if ((status = getTargetDataPaket(m_target, m_useTargetFaces, target)) != 0) {
            trace.failure(L"[line:%d] getTargetDataPaket() was failed. niStat = %d", __LINE__, status);
        } else if ((status = getSourceDataPaket(m_source, m_useSourceFaces, source)) != 0) {
            trace.failure(L"[line:%d] getSourceDataPaket() was failed. niStat = %d", __LINE__, status);
        } else if ((status = samplingByPointFeature(source, m_settings, samples)) != 0) {
            trace.failure(L"[line:%d] samplingByPointFeature() was failed. niStat = %d", __LINE__, status);
        } else if ((status = getInitialRadius(samples, source, target, radius, minRadius)) != 0) {
            trace.failure(L"[line:%d] getInitialRadius() was failed. niStat = %d", __LINE__, status);
        } else if (m_settings.mode == 0) {
            status = executeRigidRegistration(samples, source, target, m_settings, radius, minRadius,
                                              toolSet.tools(), result->matrix());
            if (status != 0)
                trace.failure(L"[line:%d] executeRigidRegistration() was failed. niStat = %d", __LINE__, status);
        } else if (m_settings.mode == 1 || m_settings.mode == 2) {
            status = executeNonRigidRegistration(samples, source, target, m_settings, radius, minRadius,
                                                 toolSet.tools(), *result);
            if (status != 0)
                trace.failure(L"[line:%d] executeNonRigidRegistration() was failed. niStat = %d", __LINE__, status);
        } else {
            trace.failure(L"[line:%d] unknown operation.", __LINE__);
            status = ePolyStepFailed;
        }
    }
    result->setStatus(status);
    return result;
}

} // namespace Facetta
