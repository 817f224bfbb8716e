#include <facetta/PolyNrmOrientationOrder.h>

namespace Facetta {

PolyNrmOrientationOrder::PolyNrmOrientationOrder() = default;

PolyNrmOrientationOrder::PolyNrmOrientationOrder(PolyInspectMode mode) : PolyInspectOrderI(mode) {}

PolyNrmOrientationOrder::PolyNrmOrientationOrder(const PolyNrmOrientationOrder& other) = default;

PolyNrmOrientationOrder& PolyNrmOrientationOrder::operator=(const PolyNrmOrientationOrder& other) = default;

PolyNrmOrientationOrder::~PolyNrmOrientationOrder() = default;

PolyInspectionItem PolyNrmOrientationOrder::identity() const { return PolyInspectionItem::NrmOrientation; }

} // namespace Facetta
