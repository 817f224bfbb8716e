#pragma once

namespace Numerix {

// N vertex indices of a polygon, contiguous.
template <typename T, int N>
class PolygonT {
public:
    PolygonT() : m_ids{} {}

    PolygonT(T a, T b, T c)
        requires(N == 3)
        : m_ids{a, b, c} {}

    PolygonT(T a, T b, T c, T d)
        requires(N == 4)
        : m_ids{a, b, c, d} {}

    static constexpr int size() { return N; }

    T& operator[](int i) { return m_ids[i]; }
    const T& operator[](int i) const { return m_ids[i]; }
    T* data() { return m_ids; }
    const T* data() const { return m_ids; }

    friend bool operator==(const PolygonT& a, const PolygonT& b) {
        for (int i = 0; i < N; ++i)
            if (a.m_ids[i] != b.m_ids[i]) return false;
        return true;
    }
    friend bool operator!=(const PolygonT& a, const PolygonT& b) { return !(a == b); }

private:
    T m_ids[N];
};

} // namespace Numerix
