#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Arbex {

// One attribute record: a key chosen by the caller (-1 marks a free record)
// and a payload of plain bytes the entity never interprets.
template <std::size_t N>
struct TplAttributeS {
    using Payload = std::array<std::uint8_t, N>;
    int key = -1;
    Payload payload{};
};

// Vertices and general sets carry 16 bytes, edges and faces 24.
using TplVertexAttributeS = TplAttributeS<16>;
using TplSetAttributeS = TplAttributeS<16>;
using TplEdgeAttributeS = TplAttributeS<24>;
using TplFaceAttributeS = TplAttributeS<24>;

} // namespace Arbex
