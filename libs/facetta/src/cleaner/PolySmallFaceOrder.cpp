#include <facetta/PolySmallFaceOrder.h>

namespace Facetta {

PolySmallFaceOrder::PolySmallFaceOrder() = default;

PolySmallFaceOrder::PolySmallFaceOrder(PolyInspectMode mode, double threshold)
    : PolyInspectOrderI(mode), m_threshold(threshold) {}

PolySmallFaceOrder::PolySmallFaceOrder(PolyInspectMode mode, double threshold, double dihedralAngle)
    : PolyInspectOrderI(mode), m_threshold(threshold), m_dihedralAngle(dihedralAngle) {}

PolySmallFaceOrder::PolySmallFaceOrder(const PolySmallFaceOrder& other) = default;

PolySmallFaceOrder& PolySmallFaceOrder::operator=(const PolySmallFaceOrder& other) = default;

PolySmallFaceOrder::~PolySmallFaceOrder() = default;

PolyInspectionItem PolySmallFaceOrder::identity() const { return PolyInspectionItem::SmallFace; }

double PolySmallFaceOrder::getThreshold() const { return m_threshold; }

void PolySmallFaceOrder::setThreshold(double threshold) { m_threshold = threshold; }

double PolySmallFaceOrder::getDihedralAngle() const { return m_dihedralAngle; }

void PolySmallFaceOrder::setDihedralAngle(double angle) { m_dihedralAngle = angle; }

} // namespace Facetta
