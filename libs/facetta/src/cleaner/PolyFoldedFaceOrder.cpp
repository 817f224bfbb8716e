#include <facetta/PolyFoldedFaceOrder.h>

namespace Facetta {

PolyFoldedFaceOrder::PolyFoldedFaceOrder() = default;

PolyFoldedFaceOrder::PolyFoldedFaceOrder(PolyInspectMode mode, double threshold)
    : PolyInspectOrderI(mode), m_threshold(threshold) {}

PolyFoldedFaceOrder::PolyFoldedFaceOrder(const PolyFoldedFaceOrder& other) = default;

PolyFoldedFaceOrder& PolyFoldedFaceOrder::operator=(const PolyFoldedFaceOrder& other) = default;

PolyFoldedFaceOrder::~PolyFoldedFaceOrder() = default;

PolyInspectionItem PolyFoldedFaceOrder::identity() const { return PolyInspectionItem::FoldedFace; }

double PolyFoldedFaceOrder::getThreshold() const { return m_threshold; }

void PolyFoldedFaceOrder::setThreshold(double threshold) { m_threshold = threshold; }

} // namespace Facetta
