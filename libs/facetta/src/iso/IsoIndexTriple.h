#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace Facetta {

// Three 32-bit ints: the index of a lattice point or cell (i along z, j along
// y, k along x), or the key of a triangle of three vertex ids.
struct IsoIndexTriple {
    std::int32_t i = 0;
    std::int32_t j = 0;
    std::int32_t k = 0;

    friend bool operator==(const IsoIndexTriple&, const IsoIndexTriple&) = default;

    // ((5381 + k) * 5381 + j) * 5381 + i in 32-bit wrapping arithmetic,
    // widened with its sign.
    struct Hash {
        std::size_t operator()(const IsoIndexTriple& t) const noexcept {
            const std::uint32_t h = ((5381u + static_cast<std::uint32_t>(t.k)) * 5381u + static_cast<std::uint32_t>(t.j)) *
                                        5381u +
                                    static_cast<std::uint32_t>(t.i);
            return static_cast<std::size_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(h)));
        }
    };

    // Triangle keys: equal when they hold the same ids in any order; ordered
    // by smallest, then middle, then largest id.
    struct TriangleLess {
        bool operator()(const IsoIndexTriple& a, const IsoIndexTriple& b) const noexcept {
            return sorted(a) < sorted(b);
        }
    };

    // The six cells sharing a side, in the order -k, +k, -j, +j, -i, +i.
    std::array<IsoIndexTriple, 6> neighbours() const {
        return {IsoIndexTriple{i, j, k - 1}, IsoIndexTriple{i, j, k + 1}, IsoIndexTriple{i, j - 1, k},
                IsoIndexTriple{i, j + 1, k}, IsoIndexTriple{i - 1, j, k}, IsoIndexTriple{i + 1, j, k}};
    }

private:
    static std::tuple<std::int32_t, std::int32_t, std::int32_t> sorted(const IsoIndexTriple& t) {
        std::array<std::int32_t, 3> v{t.i, t.j, t.k};
        std::sort(v.begin(), v.end());
        return {v[0], v[1], v[2]};
    }
};

} // namespace Facetta
