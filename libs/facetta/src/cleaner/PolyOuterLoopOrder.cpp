#include <facetta/PolyOuterLoopOrder.h>

namespace Facetta {

PolyOuterLoopOrder::PolyOuterLoopOrder() = default;

PolyOuterLoopOrder::PolyOuterLoopOrder(const PolyOuterLoopOrder& other) = default;

PolyOuterLoopOrder& PolyOuterLoopOrder::operator=(const PolyOuterLoopOrder& other) = default;

PolyOuterLoopOrder::~PolyOuterLoopOrder() = default;

PolyInspectionItem PolyOuterLoopOrder::identity() const { return PolyInspectionItem::OuterLoop; }

} // namespace Facetta
