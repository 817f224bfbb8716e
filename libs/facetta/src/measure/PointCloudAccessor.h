#pragma once

#include <numerix/PointAccessorIT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// The listed points of a cloud as an indexed point source: index i is the
// i-th listed id. Built on the stack for one call; owns nothing.
class PointCloudAccessor final : public Numerix::PointAccessorIT<double, 3> {
public:
    PointCloudAccessor(const PointCloudI* cloud, const std::vector<std::int32_t>* ids) : m_cloud(cloud), m_ids(ids) {}

    // false for an index outside the list, or an id that is out of range or deleted.
    bool getPoint(std::int32_t index, Numerix::PointT<double, 3>& point) const override;
    std::int32_t getNumberOfPoints() const override;

private:
    const PointCloudI* m_cloud;
    const std::vector<std::int32_t>* m_ids;
};

} // namespace Facetta
