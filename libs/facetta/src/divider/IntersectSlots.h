#pragma once

#include <facetta/Intersect.h>

#include <cstddef>
#include <cstdint>

namespace Facetta::divider {

// The four 32-bit vertex slots of a crossing record, kept in its two 64-bit
// fields: slot 0 (start, first mesh) and slot 1 (end, first mesh) are the low
// and high halves of tag0, slots 2 and 3 (start and end, second mesh) those of
// tag1. -1 in both 64-bit fields is -1 in every slot.
inline std::int32_t vertexSlot(const Intersect& record, int slot) {
    const std::int64_t field = slot < 2 ? record.tag0 : record.tag1;
    const std::uint64_t bits = static_cast<std::uint64_t>(field) >> ((slot & 1) * 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xffffffffu));
}

inline void setVertexSlot(Intersect& record, int slot, std::int32_t value) {
    std::int64_t& field = slot < 2 ? record.tag0 : record.tag1;
    const int shift = (slot & 1) * 32;
    std::uint64_t bits = static_cast<std::uint64_t>(field);
    bits &= ~(std::uint64_t{0xffffffffu} << shift);
    bits |= std::uint64_t{static_cast<std::uint32_t>(value)} << shift;
    field = static_cast<std::int64_t>(bits);
}

// Slots of end point number i (2r is the start of record r, 2r + 1 its end).
inline int firstMeshSlot(std::size_t endPoint) { return static_cast<int>(endPoint & 1); }
inline int secondMeshSlot(std::size_t endPoint) { return 2 + static_cast<int>(endPoint & 1); }

} // namespace Facetta::divider
