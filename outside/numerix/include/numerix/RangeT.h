#pragma once

namespace Numerix {

// A closed interval of parameters (lower, upper).
template <typename T>
class RangeT {
public:
    RangeT() = default;
    RangeT(T lower, T upper) : m_lower(lower), m_upper(upper) {}

    T getLower() const { return m_lower; }
    T getUpper() const { return m_upper; }
    void setLower(T v) { m_lower = v; }
    void setUpper(T v) { m_upper = v; }
    void set(T lower, T upper) {
        m_lower = lower;
        m_upper = upper;
    }

    T getLength() const { return m_upper - m_lower; }
    bool contains(T t) const { return m_lower <= t && t <= m_upper; }

    // Nearest value of the interval.
    T clamp(T t) const { return t < m_lower ? m_lower : (m_upper < t ? m_upper : t); }

    T& operator[](int i) { return i == 0 ? m_lower : m_upper; }
    const T& operator[](int i) const { return i == 0 ? m_lower : m_upper; }

    friend bool operator==(const RangeT& a, const RangeT& b) { return a.m_lower == b.m_lower && a.m_upper == b.m_upper; }
    friend bool operator!=(const RangeT& a, const RangeT& b) { return !(a == b); }

private:
    T m_lower{};
    T m_upper{};
};

} // namespace Numerix
