#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Facetta {

// An undirected edge key: two vertex ids, the larger at index 0. Ordered by
// (index 0, index 1).
struct PolyEdgeS {
    std::int32_t mVtxIdA[2];

    PolyEdgeS() : mVtxIdA{-1, -1} {}
    PolyEdgeS(std::int32_t a, std::int32_t b) : mVtxIdA{a < b ? b : a, a < b ? a : b} {}

    std::int32_t& operator[](int i) { return mVtxIdA[i]; }
    const std::int32_t& operator[](int i) const { return mVtxIdA[i]; }

    friend bool operator==(const PolyEdgeS& x, const PolyEdgeS& y) {
        return x.mVtxIdA[0] == y.mVtxIdA[0] && x.mVtxIdA[1] == y.mVtxIdA[1];
    }
    friend bool operator!=(const PolyEdgeS& x, const PolyEdgeS& y) { return !(x == y); }
    friend bool operator<(const PolyEdgeS& x, const PolyEdgeS& y) {
        return x.mVtxIdA[0] < y.mVtxIdA[0] || (x.mVtxIdA[0] == y.mVtxIdA[0] && x.mVtxIdA[1] < y.mVtxIdA[1]);
    }
};

// first * 5381 + second + 28955161 in 32-bit wrapping arithmetic.
struct PolyEdgeHash {
    std::size_t operator()(const PolyEdgeS& e) const noexcept {
        const std::uint32_t h =
            static_cast<std::uint32_t>(e.mVtxIdA[0]) * 5381u + static_cast<std::uint32_t>(e.mVtxIdA[1]) + 28955161u;
        return static_cast<std::size_t>(h);
    }
};

} // namespace Facetta

template <> struct std::hash<Facetta::PolyEdgeS> {
    std::size_t operator()(const Facetta::PolyEdgeS& e) const noexcept { return Facetta::PolyEdgeHash()(e); }
};
