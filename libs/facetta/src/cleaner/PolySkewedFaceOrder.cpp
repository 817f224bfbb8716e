#include <facetta/PolySkewedFaceOrder.h>

namespace Facetta {

PolySkewedFaceOrder::PolySkewedFaceOrder() = default;

PolySkewedFaceOrder::PolySkewedFaceOrder(PolyInspectMode mode, double threshold)
    : PolyInspectOrderI(mode), m_threshold(threshold) {}

PolySkewedFaceOrder::PolySkewedFaceOrder(const PolySkewedFaceOrder& other) = default;

PolySkewedFaceOrder& PolySkewedFaceOrder::operator=(const PolySkewedFaceOrder& other) = default;

PolySkewedFaceOrder::~PolySkewedFaceOrder() = default;

PolyInspectionItem PolySkewedFaceOrder::identity() const { return PolyInspectionItem::SkewedFace; }

double PolySkewedFaceOrder::getThreshold() const { return m_threshold; }

void PolySkewedFaceOrder::setThreshold(double threshold) { m_threshold = threshold; }

} // namespace Facetta
