#include "geometry/GeoResultCurveContainer.h"

namespace Vectora {

GeoResultCurveContainerI::~GeoResultCurveContainerI() = default;

GeoResultCurveContainerI* GeoResultCurveContainerI::createResultCurveContainer() {
    try {
        return new GeoResultCurveContainer();
    } catch (...) {
        return nullptr;
    }
}

int GeoResultCurveContainer::getStatus() const { return m_status; }
void GeoResultCurveContainer::setStatus(int status) { m_status = status; }

void GeoResultCurveContainer::clearCurves() {
    m_curves.clear();
    m_rangeSet.clear();
    m_ranges.clear();
    m_status = eGeoWrongDimension;
}

int GeoResultCurveContainer::getNumberOfCurves() const { return static_cast<int>(m_curves.size()); }

bool GeoResultCurveContainer::setCurve(int index, std::unique_ptr<GeoCurveI>&& curve,
                                       const Numerix::RangeT<double>* range) {
    if (index < 0) return false;
    const size_t i = static_cast<size_t>(index);
    if (i >= m_curves.size()) {
        m_curves.resize(i + 1);
        m_rangeSet.resize(i + 1, false);
        m_ranges.resize(i + 1, Numerix::RangeT<double>(0.0, 0.0));
    }
    if (&curve != &m_curves[i]) m_curves[i] = std::move(curve);
    m_rangeSet[i] = range != nullptr;
    if (range) m_ranges[i] = *range;
    return true;
}

void GeoResultCurveContainer::addCurve(std::unique_ptr<GeoCurveI>&& curve, const Numerix::RangeT<double>* range) {
    m_curves.push_back(std::move(curve));
    m_rangeSet.push_back(range != nullptr);
    m_ranges.push_back(range ? *range : Numerix::RangeT<double>(0.0, 0.0));
}

bool GeoResultCurveContainer::takeCurve(int index, std::unique_ptr<GeoCurveI>& curve,
                                        Numerix::RangeT<double>* range) {
    if (index < 0 || index >= getNumberOfCurves()) return false;
    const size_t i = static_cast<size_t>(index);
    if (range) {
        if (m_rangeSet[i])
            *range = m_ranges[i];
        else if (m_curves[i])
            m_curves[i]->getParameterRange(*range);
    }
    curve = std::move(m_curves[i]);
    return true;
}

} // namespace Vectora
