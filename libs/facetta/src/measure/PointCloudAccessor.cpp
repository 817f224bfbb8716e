#include "measure/PointCloudAccessor.h"

#include <facetta/PointCloudI.h>

namespace Facetta {

bool PointCloudAccessor::getPoint(std::int32_t index, Numerix::PointT<double, 3>& point) const {
    if (!m_cloud || !m_ids || index < 0 || static_cast<std::size_t>(index) >= m_ids->size()) return false;
    // A 2D cloud leaves z at 0.
    double p[3] = {0.0, 0.0, 0.0};
    if (m_cloud->getCoordinatesOfPoint((*m_ids)[static_cast<std::size_t>(index)], p, true) != 0) return false;
    point = Numerix::PointT<double, 3>(p);
    return true;
}

std::int32_t PointCloudAccessor::getNumberOfPoints() const {
    return m_ids ? static_cast<std::int32_t>(m_ids->size()) : 0;
}

} // namespace Facetta
