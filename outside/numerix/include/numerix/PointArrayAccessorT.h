#pragma once

#include <numerix/PointAccessorIT.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// Indexed reads of a vector of points, owned by the caller, which must outlive
// the accessor. Index i is the vector's i-th point; an index outside the
// vector (or a missing vector) has no point.
template <typename T, int N>
class PointArrayAccessorT : public PointAccessorIT<T, N> {
public:
    PointArrayAccessorT() = default;
    explicit PointArrayAccessorT(const std::vector<PointT<T, N>>* points) : m_points(points) {}

    void setPoints(const std::vector<PointT<T, N>>* points) { m_points = points; }
    const std::vector<PointT<T, N>>* getPoints() const { return m_points; }

    bool getPoint(std::int32_t index, PointT<T, N>& point) const override {
        if (!m_points || index < 0 || static_cast<std::size_t>(index) >= m_points->size()) return false;
        point = (*m_points)[static_cast<std::size_t>(index)];
        return true;
    }

    std::int32_t getNumberOfPoints() const override {
        return m_points ? static_cast<std::int32_t>(m_points->size()) : 0;
    }

private:
    const std::vector<PointT<T, N>>* m_points = nullptr;
};

} // namespace Numerix
