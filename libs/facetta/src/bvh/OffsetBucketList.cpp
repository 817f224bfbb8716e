#include "bvh/OffsetBucketList.h"

namespace Facetta {

OffsetBucketList::OffsetBucketList(std::size_t bucketCount) : buckets(bucketCount) {}

bool OffsetBucketList::add(std::int32_t index, std::int32_t value) {
    // 32-bit wrapping difference.
    const auto offset =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(baseIndex));
    if (offset < 0 || static_cast<std::size_t>(offset) >= buckets.size()) return false;
    buckets[static_cast<std::size_t>(offset)].push_back(value);
    return true;
}

} // namespace Facetta
