#include <facetta/PolyTJunctionOrder.h>

namespace Facetta {

PolyTJunctionOrder::PolyTJunctionOrder() = default;

PolyTJunctionOrder::PolyTJunctionOrder(PolyInspectMode mode, double threshold)
    : PolyInspectOrderI(mode), m_threshold(threshold) {}

PolyTJunctionOrder::PolyTJunctionOrder(const PolyTJunctionOrder& other) = default;

PolyTJunctionOrder& PolyTJunctionOrder::operator=(const PolyTJunctionOrder& other) = default;

PolyTJunctionOrder::~PolyTJunctionOrder() = default;

PolyInspectionItem PolyTJunctionOrder::identity() const { return PolyInspectionItem::TJunction; }

double PolyTJunctionOrder::getThreshold() const { return m_threshold; }

void PolyTJunctionOrder::setThreshold(double threshold) { m_threshold = threshold; }

} // namespace Facetta
