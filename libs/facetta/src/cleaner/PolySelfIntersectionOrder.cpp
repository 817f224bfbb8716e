#include <facetta/PolySelfIntersectionOrder.h>

namespace Facetta {

PolySelfIntersectionOrder::PolySelfIntersectionOrder() = default;

PolySelfIntersectionOrder::PolySelfIntersectionOrder(PolyInspectMode mode, double tolerance, int number, bool adjust)
    : PolyInspectOrderI(mode), m_tolerance(tolerance), m_number(number), m_adjust(adjust) {}

PolySelfIntersectionOrder::PolySelfIntersectionOrder(PolyInspectMode mode, int boundaryLimit,
                                                     bool allowMultipleBoundaries)
    : PolyInspectOrderI(mode), m_boundarySet(true), m_boundaryLimit(boundaryLimit),
      m_allowMultipleBoundaries(allowMultipleBoundaries) {}

PolySelfIntersectionOrder::PolySelfIntersectionOrder(const PolySelfIntersectionOrder& other) = default;

PolySelfIntersectionOrder& PolySelfIntersectionOrder::operator=(const PolySelfIntersectionOrder& other) = default;

PolySelfIntersectionOrder::~PolySelfIntersectionOrder() = default;

PolyInspectionItem PolySelfIntersectionOrder::identity() const { return PolyInspectionItem::SelfIntersection; }

std::tuple<bool, double, int, bool> PolySelfIntersectionOrder::getIsectParam() const {
    if (m_boundarySet) return {true, 0.0, m_boundaryLimit, m_allowMultipleBoundaries};
    return {false, m_tolerance, m_number, m_adjust};
}

void PolySelfIntersectionOrder::setIsectParam(int boundaryLimit, bool allowMultipleBoundaries) {
    m_boundaryLimit = boundaryLimit;
    m_allowMultipleBoundaries = allowMultipleBoundaries;
    m_boundarySet = true;
}

void PolySelfIntersectionOrder::setIsectParam(double tolerance, int number, bool adjust) {
    m_tolerance = tolerance;
    m_number = number;
    m_adjust = adjust;
    m_boundarySet = false;
}

} // namespace Facetta
