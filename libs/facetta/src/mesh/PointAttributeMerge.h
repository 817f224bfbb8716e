#pragma once

#include <facetta/PointCloudI.h>

#include <cstdint>
#include <vector>

namespace Facetta::detail {

// Enables on target, with the source's initial values, every point attribute of source it lacks;
// ids receives all the source's attribute ids. 0, or -9 when one cannot be enabled.
int enableMissingPointAttributes(const PointCloudI& source, PointCloudI& target, std::vector<std::int32_t>& ids);

} // namespace Facetta::detail
