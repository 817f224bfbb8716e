#include <facetta/PolySimplifierI.h>

namespace Facetta {

PolySimplifierI::~PolySimplifierI() = default;

} // namespace Facetta
