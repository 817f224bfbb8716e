#include <facetta/PointCloudI.h>

namespace Facetta {

PointCloudI::~PointCloudI() = default;

} // namespace Facetta
