#pragma once

#include <numerix/PointT.h>

#include <limits>

namespace Numerix {

// Axis-aligned box: minimum corner, then maximum corner. A default box is all
// zero; reset() makes the empty box (minimum +max, maximum -max) that grows to
// fit the first point or box added to it.
template <typename T, int N>
class AABBT {
public:
    using PointType = PointT<T, N>;

    AABBT() = default;
    AABBT(const PointType& minimum, const PointType& maximum) : m_min(minimum), m_max(maximum) {}

    static AABBT emptyBox() {
        AABBT b;
        b.reset();
        return b;
    }

    void reset() {
        m_min = PointType::filled(std::numeric_limits<T>::max());
        m_max = PointType::filled(-std::numeric_limits<T>::max());
    }

    void set(const PointType& minimum, const PointType& maximum) {
        m_min = minimum;
        m_max = maximum;
    }

    PointType& getMin() { return m_min; }
    PointType& getMax() { return m_max; }
    const PointType& getMin() const { return m_min; }
    const PointType& getMax() const { return m_max; }

    // True while some minimum exceeds its maximum (for instance after reset()).
    bool isEmpty() const {
        for (int i = 0; i < N; ++i)
            if (m_max[i] < m_min[i]) return true;
        return false;
    }

    void add(const PointType& p) {
        for (int i = 0; i < N; ++i) {
            if (p[i] < m_min[i]) m_min[i] = p[i];
            if (m_max[i] < p[i]) m_max[i] = p[i];
        }
    }

    void add(const T* p) { add(PointType(p)); }

    // An empty box adds nothing.
    void add(const AABBT& b) {
        if (b.isEmpty()) return;
        add(b.m_min);
        add(b.m_max);
    }

    // Closed box: points on the faces are inside.
    bool contains(const PointType& p) const {
        for (int i = 0; i < N; ++i)
            if (p[i] < m_min[i] || m_max[i] < p[i]) return false;
        return true;
    }

    bool contains(const AABBT& b) const { return contains(b.m_min) && contains(b.m_max); }

    // Closed boxes: touching counts.
    bool intersects(const AABBT& b) const {
        for (int i = 0; i < N; ++i)
            if (b.m_max[i] < m_min[i] || m_max[i] < b.m_min[i]) return false;
        return true;
    }

    PointType getCenter() const { return (m_min + m_max) * T(0.5); }
    PointType getExtent() const { return m_max - m_min; }

    // Length of the diagonal; 0 for an empty box.
    T getDiagonalLength() const { return isEmpty() ? T(0) : getExtent().length(); }

    // Product of the extents (the area of a 2D box).
    T getVolume() const {
        T v = T(1);
        for (int i = 0; i < N; ++i) v *= m_max[i] - m_min[i];
        return v;
    }
    T getArea() const
        requires(N == 2)
    {
        return getVolume();
    }

    // Moves every face outwards by the margin (inwards when negative); refused,
    // false and unchanged, when the result would be inverted.
    bool offset(T margin) {
        for (int i = 0; i < N; ++i)
            if (m_max[i] + margin < m_min[i] - margin) return false;
        for (int i = 0; i < N; ++i) {
            m_min[i] -= margin;
            m_max[i] += margin;
        }
        return true;
    }

    // Sum over the axes of the squared distance below the minimum or above the
    // maximum; 0 inside.
    T getSquaredDistance(const PointType& p) const {
        T s = T(0);
        for (int i = 0; i < N; ++i) {
            T d = T(0);
            if (p[i] < m_min[i]) d = m_min[i] - p[i];
            else if (m_max[i] < p[i]) d = p[i] - m_max[i];
            s += d * d;
        }
        return s;
    }

    friend bool operator==(const AABBT& a, const AABBT& b) { return a.m_min == b.m_min && a.m_max == b.m_max; }
    friend bool operator!=(const AABBT& a, const AABBT& b) { return !(a == b); }

private:
    PointType m_min;
    PointType m_max;
};

using AABB2d = AABBT<double, 2>;
using AABB3d = AABBT<double, 3>;

static_assert(sizeof(AABBT<double, 3>) == 6 * sizeof(double), "boxes must be packed");

} // namespace Numerix
