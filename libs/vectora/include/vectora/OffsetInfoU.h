#pragma once

namespace Vectora {

// The amount of an offset: a distance (along a normal) or a vector, as the
// accompanying EOffsetDirectionType says.
union OffsetInfoU {
    double distance;
    double vector[3];
};

} // namespace Vectora
