#pragma once

#include <cstddef>
#include <cstdint>

namespace Facetta {

// The key of a lattice edge: two ids, always the smaller first.
class IsoIndexPair {
public:
    IsoIndexPair() = default;
    IsoIndexPair(std::int32_t a, std::int32_t b) : m_first(a < b ? a : b), m_second(a < b ? b : a) {}

    std::int32_t first() const { return m_first; }
    std::int32_t second() const { return m_second; }

    friend bool operator==(const IsoIndexPair&, const IsoIndexPair&) = default;

    // (first + 5381) * 5381 + second in 32-bit wrapping arithmetic, widened
    // with its sign.
    struct Hash {
        std::size_t operator()(const IsoIndexPair& p) const noexcept {
            const std::uint32_t h =
                (static_cast<std::uint32_t>(p.m_first) + 5381u) * 5381u + static_cast<std::uint32_t>(p.m_second);
            return static_cast<std::size_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(h)));
        }
    };

private:
    std::int32_t m_first = 0;
    std::int32_t m_second = 0;
};

} // namespace Facetta
