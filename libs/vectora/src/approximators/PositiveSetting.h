#pragma once

#include <numbers>

namespace Vectora::detail {

// Setters of positive quantities refuse a value that is not above zero (NaN
// included) and keep the previous one.
inline bool setPositive(double value, double& field) {
    if (!(value > 0.0)) return false;
    field = value;
    return true;
}

inline bool setPositive(int value, int& field) {
    if (value <= 0) return false;
    field = value;
    return true;
}

// An angle given in degrees (unit 0) or radians (unit 1), kept in radians.
inline bool setPositiveAngle(double angle, int unit, double& radians) {
    if (unit != 0 && unit != 1) return false;
    return setPositive(unit == 0 ? angle / 180.0 * std::numbers::pi : angle, radians);
}

} // namespace Vectora::detail
