#include "topology/TplTEdge.h"

#include <vector>

#include <arbex/TplTCurveI.h>
#include <arbex/TplVertexI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>

namespace Arbex {

TplTEdgeI::~TplTEdgeI() = default;

TplTEdge::TplTEdge(TopologicalManagerI& manager) : TplEdgeEndsT(manager, eTplKindCell, eCellTessellatedEdge) {
    registerSelf();
}

TplTEdge::TplTEdge(TopologicalManagerI& manager, int id) : TplEdgeEndsT(manager, eTplKindCell, eCellTessellatedEdge) {
    setId(id);
}

TplTEdge::~TplTEdge() = default;

void TplTEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:t-edge id:%d, crv_id:%d, s_vtx_id:%d, e_vtx_id:%d", getId(), m_curveId,
                     m_startVertexId, m_endVertexId);
}

ETplReturn TplTEdge::onReferenceUpdated(int id, int kind, int) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    if (id != m_curveId && !isEnd(id)) return eTplSuccess;
    return notifyUpdate();
}

ETplReturn TplTEdge::onReferenceRemoved(int id, int kind, int) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    bool matched = false;
    if (id == m_curveId) {
        m_curveId = -1;
        matched = true;
    } else {
        matched = forgetEnd(id);
    }
    return matched ? notifyUpdate() : eTplSuccess;
}

bool TplTEdge::getDirection(Numerix::EDirection& direction) const {
    direction = m_direction;
    return true;
}

bool TplTEdge::setDirection(Numerix::EDirection direction, bool noNotify) {
    if (!noNotify && notifyUpdate() < 0) return false;
    m_direction = direction;
    return true;
}

bool TplTEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    range = m_range;
    return true;
}

bool TplTEdge::setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) {
    if (range.getLower() > range.getUpper()) return false;
    if (!noNotify && notifyUpdate() < 0) return false;
    m_range = range;
    return true;
}

TplTCurveI* TplTEdge::getTCurve() const { return dynamic_cast<TplTCurveI*>(resolve(m_curveId)); }
TplTCurveI* TplTEdge::getTCurve() { return static_cast<const TplTEdge*>(this)->getTCurve(); }

ETplReturn TplTEdge::setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) {
    bool stored = false;
    const ETplReturn st = replacePart(m_curveId, id, removeOld, noNotify, &stored);
    if (stored) m_direction = direction;
    return st;
}

ETplReturn TplTEdge::setCurveReference(TplTCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                       bool noNotify) {
    if (curve.getId() < 0) return eTplInvalid;
    return setCurveReference(curve.getId(), direction, removeOld, noNotify);
}

int TplTEdge::getDimension() const {
    const TplTCurveI* curve = getTCurve();
    return curve ? curve->getDimension() : -1;
}

bool TplTEdge::addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                      int option1, int option2) const {
    if (!map.isEnabled(id)) return false;
    const TplTCurveI* curve = getTCurve();
    const Facetta::ParameterizedPolyLineI* polyLine = curve ? curve->getPolyLine() : nullptr;
    if (!polyLine) return false;
    const double range[2] = {m_range.getLower(), m_range.getUpper()};
    std::vector<Numerix::PointT<double, 3>> points;
    if (polyLine->getSubPolyLine(range, points, nullptr) < 0) return false;
    return map.addPolyLineAnnotation(id, points, option1, option2);
}

bool TplTEdge::addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                  const std::wstring& text) const {
    if (!map.isEnabled(id)) return false;
    const TplTCurveI* curve = getTCurve();
    const Facetta::ParameterizedPolyLineI* polyLine = curve ? curve->getPolyLine() : nullptr;
    if (!polyLine) return false;
    const int dimension = polyLine->getDimension();
    if (dimension != 2 && dimension != 3) return false;
    Numerix::PointT<double, 3> point(0.0, 0.0, 0.0);
    if (polyLine->getPointAtParameter((m_range.getLower() + m_range.getUpper()) * 0.5, point) < 0) return false;
    return map.addTextAnnotation(id, text, point);
}

} // namespace Arbex
