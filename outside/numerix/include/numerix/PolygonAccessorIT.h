#pragma once

#include <numerix/PolygonT.h>

#include <cstdint>

namespace Numerix {

// Indexed read access to the polygons of a mesh. The two operations keep this
// order; there is deliberately no virtual destructor, so objects are never
// deleted through this interface.
template <typename T, int N>
class PolygonAccessorIT {
public:
    // The first N vertex ids of the polygon at the index; false when there is none.
    virtual bool getPolygon(std::int32_t index, PolygonT<T, N>& polygon) const = 0;
    // The number of indices.
    virtual std::int32_t getNumberOfPolygons() const = 0;

protected:
    ~PolygonAccessorIT() = default;
};

} // namespace Numerix
