#pragma once

#include <cstdint>

// A drawn shape with an id, related to a position and a direction: the
// origin, a unit normal and a point that fixes a direction in the plane
// through the origin with that normal.
struct ShapePickRecord {
    std::uint64_t id = 0;
    double origin[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
    double reference[3] = {0.0, 0.0, 0.0};
};
