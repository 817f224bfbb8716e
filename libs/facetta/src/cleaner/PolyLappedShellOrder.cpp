#include <facetta/PolyLappedShellOrder.h>

namespace Facetta {

PolyLappedShellOrder::PolyLappedShellOrder() = default;

PolyLappedShellOrder::PolyLappedShellOrder(PolyInspectMode mode, double threshold)
    : PolyInspectOrderI(mode), m_threshold(threshold) {}

PolyLappedShellOrder::PolyLappedShellOrder(const PolyLappedShellOrder& other) = default;

PolyLappedShellOrder& PolyLappedShellOrder::operator=(const PolyLappedShellOrder& other) = default;

PolyLappedShellOrder::~PolyLappedShellOrder() = default;

PolyInspectionItem PolyLappedShellOrder::identity() const { return PolyInspectionItem::LappedShell; }

double PolyLappedShellOrder::getThreshold() const { return m_threshold; }

void PolyLappedShellOrder::setThreshold(double threshold) { m_threshold = threshold; }

} // namespace Facetta
