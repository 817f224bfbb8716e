#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include <vectora/VectoraExport.h>

namespace Vectora {

// One traced intersection curve: a chain of indices into the point store.
// Seeds are given valid, open, with both singular indices -1 and at least
// one point index.
struct VECTORA_EXPORT IntersectionCurvePointDequeS {
    bool isValid = true;
    std::int64_t id = 0;        // index of the curve in its vector
    bool isClosed = false;      // first and last index are then equal
    std::int32_t startSingular = -1;  // region where marching from the front stopped
    std::int32_t endSingular = -1;    // region where marching from the back stopped
    std::deque<std::size_t> pointIds;
};

} // namespace Vectora
