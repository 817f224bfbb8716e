#include <facetta/PolyShortEdgeOrder.h>

namespace Facetta {

PolyShortEdgeOrder::PolyShortEdgeOrder() = default;

PolyShortEdgeOrder::PolyShortEdgeOrder(PolyInspectMode mode, double threshold)
    : PolyInspectOrderI(mode), m_threshold(threshold) {}

PolyShortEdgeOrder::PolyShortEdgeOrder(const PolyShortEdgeOrder& other) = default;

PolyShortEdgeOrder& PolyShortEdgeOrder::operator=(const PolyShortEdgeOrder& other) = default;

PolyShortEdgeOrder::~PolyShortEdgeOrder() = default;

PolyInspectionItem PolyShortEdgeOrder::identity() const { return PolyInspectionItem::ShortEdge; }

double PolyShortEdgeOrder::getThreshold() const { return m_threshold; }

void PolyShortEdgeOrder::setThreshold(double threshold) { m_threshold = threshold; }

} // namespace Facetta
