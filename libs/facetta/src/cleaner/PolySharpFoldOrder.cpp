#include <facetta/PolySharpFoldOrder.h>

namespace Facetta {

PolySharpFoldOrder::PolySharpFoldOrder() = default;

PolySharpFoldOrder::PolySharpFoldOrder(PolyInspectMode mode, int detectMode, double threshold, bool iteration)
    : PolyInspectOrderI(mode), m_threshold(threshold), m_detectMode(detectMode), m_iteration(iteration) {}

PolySharpFoldOrder::PolySharpFoldOrder(const PolySharpFoldOrder& other) = default;

PolySharpFoldOrder& PolySharpFoldOrder::operator=(const PolySharpFoldOrder& other) = default;

PolySharpFoldOrder::~PolySharpFoldOrder() = default;

PolyInspectionItem PolySharpFoldOrder::identity() const { return PolyInspectionItem::SharpFold; }

double PolySharpFoldOrder::getThreshold() const { return m_threshold; }

void PolySharpFoldOrder::setThreshold(double threshold) { m_threshold = threshold; }

void PolySharpFoldOrder::getSharpFoldMode(int& detectMode, bool& iteration) const {
    detectMode = m_detectMode;
    iteration = m_iteration;
}

void PolySharpFoldOrder::setSharpFoldMode(int detectMode, bool iteration) {
    m_detectMode = detectMode;
    m_iteration = iteration;
}

} // namespace Facetta
