#include "mesh/PointAttributeMerge.h"

namespace Facetta::detail {

int enableMissingPointAttributes(const PointCloudI& source, PointCloudI& target, std::vector<std::int32_t>& ids) {
    std::vector<PointAttributeU> initialValues;
    source.getAttributeList(ids, &initialValues);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!target.isEnabledAttribute(ids[i]) && target.enableAttribute(ids[i], &initialValues[i]) != 0) return -9;
    return 0;
}

} // namespace Facetta::detail
