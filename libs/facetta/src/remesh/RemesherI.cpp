#include <facetta/RemesherI.h>

namespace Facetta {

RemesherI::~RemesherI() = default;

} // namespace Facetta
