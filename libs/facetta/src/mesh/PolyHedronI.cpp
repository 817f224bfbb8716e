#include <facetta/PolyHedronI.h>

namespace Facetta {

PolyHedronI::~PolyHedronI() = default;

} // namespace Facetta
