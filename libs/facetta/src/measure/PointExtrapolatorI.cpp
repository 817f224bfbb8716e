#include <facetta/PointExtrapolatorI.h>

#include "measure/PointExtrapolator.h"

#include <new>

namespace Facetta {

PointExtrapolatorI* PointExtrapolatorI::createPointExtrapolator() { return new (std::nothrow) PointExtrapolator(); }

} // namespace Facetta
