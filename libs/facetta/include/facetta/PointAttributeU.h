#pragma once

#include <cstdint>

namespace Facetta {

// Value of a point attribute; every member starts at the first byte. By
// convention 10001 is a colour (four floats), 10002 a feature (int), 10003 a
// curvature and 10004 a UV parameter (two doubles each).
union PointAttributeU {
    float fValue[4];
    std::int32_t iValue;
    double dValues[2];
    double dValue;
};

// Condition between two attribute values (a point's value first).
using PointAttributePredicate = bool (*)(const PointAttributeU&, const PointAttributeU&);

static_assert(sizeof(PointAttributeU) == 16, "point attribute values are 16 bytes");

} // namespace Facetta
