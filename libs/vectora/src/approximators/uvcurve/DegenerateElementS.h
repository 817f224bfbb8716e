#pragma once

namespace Vectora {

// A place of the parameter plane where the surface degenerates. Kind 1 a point
// (u, v); kind 2 a line (origin u, v; direction du, dv); kind 3 a rectangle
// (low corner u, v; high corner u, v).
struct DegenerateElementS {
    int kind = 1;
    double values[4] = {0.0, 0.0, 0.0, 0.0};
};

} // namespace Vectora
