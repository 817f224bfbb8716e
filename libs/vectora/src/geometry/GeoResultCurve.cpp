#include "geometry/GeoResultCurve.h"

namespace Vectora {

GeoResultCurveI::~GeoResultCurveI() = default;

GeoResultCurveI* GeoResultCurveI::createResultCurve() {
    try {
        return new GeoResultCurve();
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<GeoResultCurveI> GeoResultCurveI::create() {
    return std::unique_ptr<GeoResultCurveI>(createResultCurve());
}

int GeoResultCurve::getStatus() const { return m_status; }
void GeoResultCurve::setStatus(int status) { m_status = status; }

void GeoResultCurve::setCurve(std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) {
    if (&curve != &m_curve) m_curve = std::move(curve);
    m_rangeSet = range != nullptr;
    if (range) m_range = *range;
}

std::unique_ptr<GeoCurveI> GeoResultCurve::takeCurve(Numerix::RangeT<double>* range) {
    if (range) {
        if (m_rangeSet)
            *range = m_range;
        else if (m_curve)
            m_curve->getParameterRange(*range);
    }
    return std::move(m_curve);
}

} // namespace Vectora
