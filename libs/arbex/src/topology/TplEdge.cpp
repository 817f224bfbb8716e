#include "topology/TplEdge.h"

#include <cmath>
#include <stdexcept>

#include <arbex/TplCurveI.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplEdgeI::~TplEdgeI() = default;

int TplEdge::checkedType(ECellType type) {
    if (type != eCellEdge && type != eCellIsolatedEdge) throw std::invalid_argument("edge type");
    return type;
}

TplEdge::TplEdge(TopologicalManagerI& manager, ECellType type)
    : TplEdgeEndsT(manager, eTplKindCell, checkedType(type)) {
    registerSelf();
}

TplEdge::TplEdge(TopologicalManagerI& manager, int id, ECellType type)
    : TplEdgeEndsT(manager, eTplKindCell, checkedType(type)) {
    setId(id);
}

TplEdge::~TplEdge() = default;

void TplEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:edge id:%d, crv_id:%d, s_vtx_id:%d, e_vtx_id:%d", getId(), m_curveId,
                     m_startVertexId, m_endVertexId);
}

ETplReturn TplEdge::onReferenceUpdated(int id, int kind, int) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    if (id != m_curveId && !isEnd(id)) return eTplSuccess;
    // A part changed (a replaced curve geometry above all): the polyline is stale.
    dropCache();
    return notifyUpdate();
}

ETplReturn TplEdge::onReferenceRemoved(int id, int kind, int) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    bool matched = false;
    if (id == m_curveId) {
        m_curveId = -1;
        dropCache();
        matched = true;
    } else {
        matched = forgetEnd(id);
    }
    if (!matched) return eTplSuccess;
    return getManager().markUpdated(getId(), id);
}

// --- points and tangents along the edge -------------------------------------

ETplReturn TplEdge::evalRatio(double t, double* out, bool tangent) const {
    return evalOnArea(t, out, tangent, eTplMissingPart);
}

// --- direction, range ------------------------------------------------------

bool TplEdge::reverse(bool noNotify) {
    if (!flipSense(noNotify)) return false;
    swapEnds();
    return true;
}

bool TplEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    range = m_range;
    return true;
}

bool TplEdge::setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) {
    if (range.getLower() > range.getUpper()) return false;
    if (!noNotify && notifyUpdate() < 0) return false;
    m_range = range;
    dropCache();
    return true;
}

// --- curve part -----------------------------------------------------------------

ETplReturn TplEdge::setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) {
    bool stored = false;
    const ETplReturn st = replacePart(m_curveId, id, removeOld, noNotify, &stored);
    // The direction and the dropped polyline go with the stored id.
    if (stored) {
        m_sense = direction;
        dropCache();
    }
    return st;
}

ETplReturn TplEdge::setCurveReference(TplCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                      bool noNotify) {
    if (curve.getId() < 0) return eTplInvalid;
    return setCurveReference(curve.getId(), direction, removeOld, noNotify);
}

} // namespace Arbex
