#include <arbex/GeoTessellatedCurve.h>

#include <algorithm>
#include <stdexcept>

namespace Vectora {

GeoTessellatedCurve::GeoTessellatedCurve(int dimension, std::vector<Numerix::PointT<double, 3>>&& points,
                                         std::vector<double>&& parameters)
    : m_dimension(dimension), m_points(std::move(points)), m_parameters(std::move(parameters)) {
    if ((dimension != 2 && dimension != 3) || m_points.empty() || m_points.size() != m_parameters.size())
        throw std::invalid_argument("tessellated curve");
    Numerix::PointT<double, 3> lo = m_points.front(), hi = m_points.front();
    for (const auto& p : m_points)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    m_box = Numerix::AABBT<double, 3>(lo, hi);
}

} // namespace Vectora
