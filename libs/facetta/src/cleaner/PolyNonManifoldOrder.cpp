#include <facetta/PolyNonManifoldOrder.h>

namespace Facetta {

PolyNonManifoldOrder::PolyNonManifoldOrder() = default;

PolyNonManifoldOrder::PolyNonManifoldOrder(PolyInspectMode mode, double threshold, PolyNonManifoldAdjustMode adjustMode)
    : PolyInspectOrderI(mode), m_threshold(threshold), m_adjustMode(adjustMode) {}

PolyNonManifoldOrder::PolyNonManifoldOrder(const PolyNonManifoldOrder& other) = default;

PolyNonManifoldOrder& PolyNonManifoldOrder::operator=(const PolyNonManifoldOrder& other) = default;

PolyNonManifoldOrder::~PolyNonManifoldOrder() = default;

PolyInspectionItem PolyNonManifoldOrder::identity() const { return PolyInspectionItem::NonManifold; }

double PolyNonManifoldOrder::getThreshold() const { return m_threshold; }

void PolyNonManifoldOrder::setThreshold(double threshold) { m_threshold = threshold; }

PolyNonManifoldAdjustMode PolyNonManifoldOrder::getNmAdjustMode() const { return m_adjustMode; }

void PolyNonManifoldOrder::setNmAdjustMode(PolyNonManifoldAdjustMode mode) { m_adjustMode = mode; }

} // namespace Facetta
