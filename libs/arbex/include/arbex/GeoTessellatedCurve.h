#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <numerix/AABBT.h>
#include <numerix/PointT.h>

namespace Vectora {

// The cached polyline of an edge: points along the curve from the range's
// minimum to its maximum, the curve parameter of each, and their box. Users
// get weak references, which expire when the edge drops the polyline.
class ARBEX_EXPORT GeoTessellatedCurve {
public:
    // Throws std::invalid_argument unless the dimension is 2 or 3 and both
    // vectors hold the same number (at least 1) of entries.
    GeoTessellatedCurve(int dimension, std::vector<Numerix::PointT<double, 3>>&& points,
                        std::vector<double>&& parameters);

    int getDimension() const { return m_dimension; }
    const std::vector<Numerix::PointT<double, 3>>& getPoints() const { return m_points; }
    const std::vector<double>& getParameters() const { return m_parameters; }
    const Numerix::AABBT<double, 3>& getBoundaryBox() const { return m_box; }

private:
    int m_dimension;
    std::vector<Numerix::PointT<double, 3>> m_points;
    std::vector<double> m_parameters;
    Numerix::AABBT<double, 3> m_box;
};

} // namespace Vectora
