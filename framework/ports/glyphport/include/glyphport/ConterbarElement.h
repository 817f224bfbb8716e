#pragma once

#include <glyphport/Color.h>

#include <cstdint>
#include <string>

namespace stagefw::display {

// One entry of a colour bar: a label beside the bar (kind 1) or a colour
// patch of the bar (kind 0).
struct ConterbarElement {
    std::wstring text;
    Color color;
    std::int32_t kind = 0;
};

} // namespace stagefw::display
