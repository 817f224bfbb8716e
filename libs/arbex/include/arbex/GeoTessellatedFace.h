#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>

namespace Vectora {

// The cached triangle mesh of a face: vertices, their uv parameters, three
// vertex indices per triangle and the boxes of both point lists.
class ARBEX_EXPORT GeoTessellatedFace {
public:
    // Throws std::bad_exception when points is empty or the uv list differs
    // in length.
    GeoTessellatedFace(std::vector<Numerix::PointT<double, 3>>&& points,
                       std::vector<Numerix::PointT<double, 2>>&& uvPoints, std::vector<int>&& triangles);

    const std::vector<Numerix::PointT<double, 3>>& getPoints() const { return m_points; }
    const std::vector<Numerix::PointT<double, 2>>& getUVPoints() const { return m_uvPoints; }
    const std::vector<int>& getTriangles() const { return m_triangles; }
    const Numerix::AABBT<double, 3>& getBoundaryBox() const { return m_box; }
    const Numerix::AABBT<double, 2>& getUVBoundaryBox() const { return m_uvBox; }

private:
    std::vector<Numerix::PointT<double, 3>> m_points;
    std::vector<Numerix::PointT<double, 2>> m_uvPoints;
    std::vector<int> m_triangles;
    Numerix::AABBT<double, 3> m_box;
    Numerix::AABBT<double, 2> m_uvBox;
};

} // namespace Vectora
