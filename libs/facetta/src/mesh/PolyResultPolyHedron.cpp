#include "mesh/PolyResultPolyHedron.h"

#include <facetta/PolyHedronI.h>
#include <facetta/SubCloudS.h>
#include <facetta/SubPolyS.h>

namespace Facetta {

PolyResultPolyHedron::~PolyResultPolyHedron() {
    delete m_mesh;
    release(m_subPoly);
}

void PolyResultPolyHedron::release(SubPolyS* subPoly) {
    if (!subPoly) return;
    delete subPoly->mSubCloudP;
    delete subPoly;
}

int PolyResultPolyHedron::getStatus() const { return m_status; }
void PolyResultPolyHedron::setStatus(int status) { m_status = status; }

bool PolyResultPolyHedron::takePolyHedron(PolyHedronI*& mesh) {
    if (!m_hasMesh) return false;
    mesh = m_mesh;
    m_mesh = nullptr;
    m_hasMesh = false;
    return true;
}

bool PolyResultPolyHedron::takeSubPoly(SubPolyS*& subPoly) {
    if (!m_hasSubPoly) return false;
    subPoly = m_subPoly;
    m_subPoly = nullptr;
    m_hasSubPoly = false;
    return true;
}

void PolyResultPolyHedron::setPolyHedron(PolyHedronI* mesh) {
    if (!mesh || mesh == m_mesh) return;
    delete m_mesh;
    m_mesh = mesh;
    m_hasMesh = true;
}

void PolyResultPolyHedron::setSubPoly(SubPolyS* subPoly) {
    if (!subPoly || subPoly == m_subPoly) return;
    release(m_subPoly);
    m_subPoly = subPoly;
    m_hasSubPoly = true;
}

bool PolyResultPolyHedron::beginSubPoly(PolyHedronI* mesh) {
    if (m_subPoly) return false;
    m_subPoly = new SubPolyS;
    m_subPoly->mMasterSP = mesh;
    return true;
}

bool PolyResultPolyHedron::appendFace(std::int32_t faceId) {
    if (!m_subPoly) return false;
    m_subPoly->mFaceIds.push_back(faceId);
    return true;
}

bool PolyResultPolyHedron::markSubPolyHeld() {
    if (!m_subPoly) return false;
    m_hasSubPoly = true;
    m_status = 0;
    return true;
}

ResultPolyHedronI* createResultPolyHedron() { return new PolyResultPolyHedron(); }

void deleteResultPolyHedron(ResultPolyHedronI* result) { delete result; }

} // namespace Facetta
