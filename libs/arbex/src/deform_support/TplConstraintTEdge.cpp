#include "deform_support/TplConstraintTEdge.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <arbex/TplTCurveI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>

namespace Arbex {

TplConstraintTEdgeI::~TplConstraintTEdgeI() = default;

TplConstraintTEdge::TplConstraintTEdge(const TplTEdgeI& source, const TplTEdgeI* target,
                                       Numerix::EDirection direction)
    : ConstraintObjectT(source.getManager(), eTplKindCell, eCellConstraintTEdge) {
    if (!source.getParameterArea(m_sourceRange) || !source.getDirection(m_sense))
        throw std::runtime_error("source range or sense unreadable");
    m_sourceCurve = source.getTCurve();
    if (!m_sourceCurve) throw std::runtime_error("source without tessellated curve");
    if (!target) return;
    Numerix::EDirection targetSense = Numerix::eForward;
    if (!target->getDirection(targetSense)) throw std::runtime_error("target sense unreadable");
    m_targetCurve = target->getTCurve();
    if (!m_targetCurve) throw std::runtime_error("target without tessellated curve");
    if (!target->getParameterArea(m_targetRange)) throw std::runtime_error("target range unreadable");
    if (direction == targetSense)
        m_reversed = m_sense == Numerix::eForward ? 0 : 1;
    else
        m_reversed = m_sense == Numerix::eForward ? 1 : 0;
}

void TplConstraintTEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:constraint_TEdge id:%d", getId());
}

bool TplConstraintTEdge::getDirection(Numerix::EDirection& direction) const {
    direction = m_sense;
    return true;
}

bool TplConstraintTEdge::setDirection(Numerix::EDirection direction, bool noNotify) {
    if (!noNotify && notifyUpdate() < 0) return false;
    m_sense = direction;
    return true;
}

bool TplConstraintTEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    range = m_sourceRange;
    return true;
}

int TplConstraintTEdge::getCurveId() const { return m_sourceCurve->getId(); }

int TplConstraintTEdge::getDimension() const { return m_sourceCurve->getDimension(); }

bool TplConstraintTEdge::addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map,
                                                PAnnotation::EAnnotationID id, int option1, int option2) const {
    if (!map.isEnabled(id)) return false;
    const Facetta::ParameterizedPolyLineI* polyLine = m_sourceCurve->getPolyLine();
    if (!polyLine) return false;
    const double range[2] = {m_sourceRange.getLower(), m_sourceRange.getUpper()};
    std::vector<Numerix::PointT<double, 3>> points;
    if (polyLine->getSubPolyLine(range, points, nullptr) < 0) return false;
    return map.addPolyLineAnnotation(id, points, option1, option2);
}

bool TplConstraintTEdge::addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                            const std::wstring& text) const {
    if (!map.isEnabled(id)) return false;
    const Facetta::ParameterizedPolyLineI* polyLine = m_sourceCurve->getPolyLine();
    if (!polyLine) return false;
    const int dimension = polyLine->getDimension();
    if (dimension != 2 && dimension != 3) return false;
    Numerix::PointT<double, 3> point(0.0, 0.0, 0.0);
    const double middle = (m_sourceRange.getLower() + m_sourceRange.getUpper()) * 0.5;
    if (polyLine->getPointAtParameter(middle, point) < 0) return false;
    return map.addTextAnnotation(id, text, point);
}

namespace {

// The polyline's point at a parameter; a parameter that is not a number
// (a source range of zero span) is a failed evaluation.
ETplReturn pointAt(const Facetta::ParameterizedPolyLineI& polyLine, double parameter, double* out) {
    if (!std::isfinite(parameter)) return eTplOtherFailure;
    Numerix::PointT<double, 3> point(0.0, 0.0, 0.0);
    if (polyLine.getPointAtParameter(parameter, point) < 0) return eTplOtherFailure;
    for (int k = 0; k < 3; ++k) out[k] = point[k];
    return eTplSuccess;
}

} // namespace

ETplReturn TplConstraintTEdge::getConstraintPoints(double t, double* sourcePoint, double* targetPoint) const {
    const double lo = m_sourceRange.getLower();
    const double hi = m_sourceRange.getUpper();
    if (!(t >= lo && t <= hi)) return eTplOutsideSource;
    if (m_targetCurve) {
        const Facetta::ParameterizedPolyLineI* target = m_targetCurve->getPolyLine();
        if (!target) return eTplMissingPart;
        double s = (t - lo) / std::fabs(hi - lo);
        if (m_reversed == 1) s = 1.0 - s;
        const double tlo = m_targetRange.getLower();
        const double thi = m_targetRange.getUpper();
        double mapped = tlo + s * std::fabs(thi - tlo);
        if (s >= 1.0) mapped = thi;
        else if (s <= 0.0) mapped = tlo;
        const ETplReturn st = pointAt(*target, mapped, targetPoint);
        if (st != eTplSuccess) return st;
    }
    const Facetta::ParameterizedPolyLineI* source = m_sourceCurve->getPolyLine();
    if (!source) return eTplMissingPart;
    return pointAt(*source, t, sourcePoint);
}

} // namespace Arbex
