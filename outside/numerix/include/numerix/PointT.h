#pragma once

#include <cmath>
#include <cstddef>

namespace Numerix {

// A point or vector of N contiguous coordinates. The layout is exactly N values
// of T with no padding, so &p[0] is a coordinate array and a contiguous sequence
// of points can be read as one array of N * count values.
template <typename T, int N>
class PointT {
    static_assert(N >= 1, "a point needs at least one coordinate");

public:
    using value_type = T;
    static constexpr int dimension = N;

    // Threshold on the length below which a vector counts as zero (2^-52).
    static constexpr T kNormalizeThreshold = static_cast<T>(2.220446049250313e-16);

    constexpr PointT() : m_coords{} {}

    constexpr PointT(T x, T y)
        requires(N == 2)
        : m_coords{x, y} {}

    constexpr PointT(T x, T y, T z)
        requires(N == 3)
        : m_coords{x, y, z} {}

    constexpr PointT(T x, T y, T z, T w)
        requires(N == 4)
        : m_coords{x, y, z, w} {}

    // Copies N values from an array.
    explicit PointT(const T* values) {
        for (int i = 0; i < N; ++i) m_coords[i] = values[i];
    }

    // Copies the common coordinates of a point of another dimension; the rest are 0.
    template <int M>
        requires(M != N)
    explicit PointT(const PointT<T, M>& other) : m_coords{} {
        constexpr int n = M < N ? M : N;
        for (int i = 0; i < n; ++i) m_coords[i] = other[i];
    }

    static constexpr PointT filled(T value) {
        PointT p;
        for (int i = 0; i < N; ++i) p.m_coords[i] = value;
        return p;
    }

    static constexpr int size() { return N; }

    constexpr T& operator[](int i) { return m_coords[i]; }
    constexpr const T& operator[](int i) const { return m_coords[i]; }

    T* data() { return m_coords; }
    const T* data() const { return m_coords; }
    T* begin() { return m_coords; }
    T* end() { return m_coords + N; }
    const T* begin() const { return m_coords; }
    const T* end() const { return m_coords + N; }

    // Writes the N coordinates to an array.
    void copyTo(T* out) const {
        for (int i = 0; i < N; ++i) out[i] = m_coords[i];
    }

    void set(const T* values) {
        for (int i = 0; i < N; ++i) m_coords[i] = values[i];
    }

    void setZero() {
        for (int i = 0; i < N; ++i) m_coords[i] = T(0);
    }

    PointT& operator+=(const PointT& o) {
        for (int i = 0; i < N; ++i) m_coords[i] += o.m_coords[i];
        return *this;
    }
    PointT& operator-=(const PointT& o) {
        for (int i = 0; i < N; ++i) m_coords[i] -= o.m_coords[i];
        return *this;
    }
    PointT& operator*=(T s) {
        for (int i = 0; i < N; ++i) m_coords[i] *= s;
        return *this;
    }
    PointT& operator/=(T s) {
        for (int i = 0; i < N; ++i) m_coords[i] /= s;
        return *this;
    }

    friend PointT operator+(PointT a, const PointT& b) { return a += b; }
    friend PointT operator-(PointT a, const PointT& b) { return a -= b; }
    friend PointT operator*(PointT a, T s) { return a *= s; }
    friend PointT operator*(T s, PointT a) { return a *= s; }
    friend PointT operator/(PointT a, T s) { return a /= s; }
    PointT operator-() const {
        PointT r;
        for (int i = 0; i < N; ++i) r.m_coords[i] = -m_coords[i];
        return r;
    }

    // Exact comparison of all coordinates.
    friend bool operator==(const PointT& a, const PointT& b) {
        for (int i = 0; i < N; ++i)
            if (!(a.m_coords[i] == b.m_coords[i])) return false;
        return true;
    }
    friend bool operator!=(const PointT& a, const PointT& b) { return !(a == b); }

    // True when every coordinate differs by at most the tolerance.
    bool isEqual(const PointT& o, T tolerance) const {
        for (int i = 0; i < N; ++i)
            if (std::abs(m_coords[i] - o.m_coords[i]) > tolerance) return false;
        return true;
    }

    // Lexicographic order, for sorted containers.
    bool lessThan(const PointT& o) const {
        for (int i = 0; i < N; ++i) {
            if (m_coords[i] < o.m_coords[i]) return true;
            if (o.m_coords[i] < m_coords[i]) return false;
        }
        return false;
    }

    T dot(const PointT& o) const {
        T s = T(0);
        for (int i = 0; i < N; ++i) s += m_coords[i] * o.m_coords[i];
        return s;
    }

    PointT cross(const PointT& o) const
        requires(N == 3)
    {
        return PointT(m_coords[1] * o.m_coords[2] - m_coords[2] * o.m_coords[1],
                      m_coords[2] * o.m_coords[0] - m_coords[0] * o.m_coords[2],
                      m_coords[0] * o.m_coords[1] - m_coords[1] * o.m_coords[0]);
    }

    // z component of the cross product of two planar vectors.
    T cross(const PointT& o) const
        requires(N == 2)
    {
        return m_coords[0] * o.m_coords[1] - m_coords[1] * o.m_coords[0];
    }

    T squaredLength() const { return dot(*this); }
    T length() const { return std::sqrt(squaredLength()); }
    T squaredDistance(const PointT& o) const { return (*this - o).squaredLength(); }
    T distance(const PointT& o) const { return std::sqrt(squaredDistance(o)); }

    // Divides by the length; false (point unchanged) when the length is below
    // the threshold.
    bool normalize(T threshold = kNormalizeThreshold) {
        const T len = length();
        if (!(len >= threshold)) return false;
        for (int i = 0; i < N; ++i) m_coords[i] /= len;
        return true;
    }

    // A unit copy; the copy is unchanged when the length is below the threshold.
    PointT normalized(bool* ok = nullptr, T threshold = kNormalizeThreshold) const {
        PointT r(*this);
        const bool done = r.normalize(threshold);
        if (ok) *ok = done;
        return r;
    }

    static PointT minimum(const PointT& a, const PointT& b) {
        PointT r;
        for (int i = 0; i < N; ++i) r.m_coords[i] = b.m_coords[i] < a.m_coords[i] ? b.m_coords[i] : a.m_coords[i];
        return r;
    }
    static PointT maximum(const PointT& a, const PointT& b) {
        PointT r;
        for (int i = 0; i < N; ++i) r.m_coords[i] = a.m_coords[i] < b.m_coords[i] ? b.m_coords[i] : a.m_coords[i];
        return r;
    }

private:
    T m_coords[N];
};

using Point2d = PointT<double, 2>;
using Point3d = PointT<double, 3>;
using Point4d = PointT<double, 4>;

static_assert(sizeof(PointT<double, 3>) == 3 * sizeof(double), "points must be packed");
static_assert(sizeof(PointT<double, 2>) == 2 * sizeof(double), "points must be packed");

} // namespace Numerix
