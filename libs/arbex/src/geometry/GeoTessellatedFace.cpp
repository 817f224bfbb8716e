#include <arbex/GeoTessellatedFace.h>

#include <exception>

namespace Vectora {

GeoTessellatedFace::GeoTessellatedFace(std::vector<Numerix::PointT<double, 3>>&& points,
                                       std::vector<Numerix::PointT<double, 2>>&& uvPoints,
                                       std::vector<int>&& triangles)
    : m_points(std::move(points)), m_uvPoints(std::move(uvPoints)), m_triangles(std::move(triangles)),
      m_box(Numerix::AABBT<double, 3>::emptyBox()), m_uvBox(Numerix::AABBT<double, 2>::emptyBox()) {
    if (m_points.empty() || m_points.size() != m_uvPoints.size()) throw std::bad_exception();
    for (const auto& p : m_points) m_box.add(p);
    for (const auto& p : m_uvPoints) m_uvBox.add(p);
}

} // namespace Vectora
