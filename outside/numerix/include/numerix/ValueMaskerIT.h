#pragma once

#include <algorithm>

namespace Numerix {

// Tells a tracer which item indices to skip before any geometric test.
template <typename T>
class ValueMaskerIT {
public:
    virtual ~ValueMaskerIT() = default;
    virtual bool isMasked(T index) const = 0;
};

// Masks the indices first..last (inclusive).
template <typename T>
class RangeIndexMaskerT final : public ValueMaskerIT<T> {
public:
    RangeIndexMaskerT() = default;
    explicit RangeIndexMaskerT(T value) { setRange(value); }
    // From one value v: the range between 0 and v.
    void setRange(T value) {
        first = std::min(value, T(0));
        last = std::max(value, T(0));
    }
    bool isMasked(T index) const override { return first <= index && index <= last; }

    T first = T(0);
    T last = T(-1);
};

// Masks exactly the pinned index, which its owner sets before each use.
template <typename T>
class PinpointIndexMaskerT final : public ValueMaskerIT<T> {
public:
    bool isMasked(T index) const override { return index == pinned; }

    T pinned = T(-1);
};

} // namespace Numerix
