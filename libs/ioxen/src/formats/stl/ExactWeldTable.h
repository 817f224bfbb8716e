#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ioxen {

// Vertex welding by exact coordinates: an open-addressing table from the bit
// patterns of three coordinates (float or double) to a vertex id. Coordinates
// must be finite; -0 is folded onto +0 so that equal values are one key.
template <typename Real>
class ExactWeldTable {
    using Bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
    struct Slot {
        Bits key[3];
        std::int32_t id;  // -1 for an empty slot
    };

public:
    // Room for about expected keys before the first growth.
    explicit ExactWeldTable(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected + expected / 2) capacity *= 2;
        m_slots.assign(capacity, Slot{{0, 0, 0}, -1});
        m_mask = capacity - 1;
    }

    // The id stored for the point, or nextId after entering it (inserted set).
    std::int32_t findOrInsert(const Real* xyz, std::int32_t nextId, bool& inserted) {
        Bits key[3];
        makeKey(xyz, key);
        if ((m_size + 1) * 10 > m_slots.size() * 7) grow();
        std::size_t at = hash(key) & m_mask;
        for (;;) {
            Slot& slot = m_slots[at];
            if (slot.id < 0) {
                std::memcpy(slot.key, key, sizeof key);
                slot.id = nextId;
                ++m_size;
                inserted = true;
                return nextId;
            }
            if (slot.key[0] == key[0] && slot.key[1] == key[1] && slot.key[2] == key[2]) {
                inserted = false;
                return slot.id;
            }
            at = (at + 1) & m_mask;
        }
    }

private:
    static void makeKey(const Real* xyz, Bits* key) {
        for (int i = 0; i < 3; ++i) {
            const Real v = xyz[i] == Real(0) ? Real(0) : xyz[i];
            std::memcpy(&key[i], &v, sizeof(Bits));
        }
    }

    static std::uint64_t mix(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    }
    // Every bit of every coordinate reaches the low bits used as the index,
    // so grid-aligned coordinates spread as well as random ones.
    static std::size_t hash(const Bits* key) {
        std::uint64_t h = mix(static_cast<std::uint64_t>(key[0]) + 0x9e3779b97f4a7c15ULL);
        h = mix(h ^ (static_cast<std::uint64_t>(key[1]) + 0x632be59bd9b4e019ULL));
        h = mix(h ^ (static_cast<std::uint64_t>(key[2]) + 0x85157af5a2e7c4bdULL));
        return static_cast<std::size_t>(h);
    }

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2, Slot{{0, 0, 0}, -1});
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.id < 0) continue;
            std::size_t at = hash(slot.key) & m_mask;
            while (m_slots[at].id >= 0) at = (at + 1) & m_mask;
            m_slots[at] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace Ioxen
