#pragma once

#include <numerix/PointT.h>

#include <cstdint>

namespace Numerix {

// Indexed read access to a set of points (a cloud, an array). The two
// operations keep this order; there is deliberately no virtual destructor, so
// objects are never deleted through this interface.
template <typename T, int N>
class PointAccessorIT {
public:
    // The point at the index; false when there is none.
    virtual bool getPoint(std::int32_t index, PointT<T, N>& point) const = 0;
    // The number of indices.
    virtual std::int32_t getNumberOfPoints() const = 0;

protected:
    ~PointAccessorIT() = default;
};

} // namespace Numerix
