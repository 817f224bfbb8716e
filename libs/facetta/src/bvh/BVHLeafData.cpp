#include "bvh/BVHLeafData.h"

namespace Facetta::bvh {

thread_local std::deque<std::vector<std::int32_t>> LeafBuffer::s_pool;
thread_local std::size_t LeafBuffer::s_level = 0;

} // namespace Facetta::bvh
