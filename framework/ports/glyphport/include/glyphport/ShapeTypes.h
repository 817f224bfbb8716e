#pragma once

// Kinds and style codes of the display's temporary shapes. Style codes are
// stored as given; the display plug-in that draws them defines their values.

#include <cstdint>

namespace stagefw::display {

// What a shape is.
enum ShapeType : std::int32_t {
    NoShape = 0,
    LineShape = 1,
    LineStripShape = 2,
    MarkerShape = 3,
    ColorTriangleShape = 4,
    TextShape = 5,
    AttributeTriangleShape = 6,
    Text2DShape = 7,
    ConterBarShape = 8,
    ColorPointShape = 9,
    ColorTriangleAlphaShape = 10,
};

using LineType = std::int32_t;
using MarkerType = std::int32_t;
using TextType = std::int32_t;
// Placement of 3D text.
using DispType = std::int32_t;
// Corner or edge of the view that 2D text and colour bars are placed from.
using ViewportOrigin = std::int32_t;

// Which display part's shape lists: 0 the current history state, 1 the state
// before it, 2 the preview part.
using HistoryType = std::int32_t;
// Which of a part's two shape-list maps: 0 the scene, 1 the overlay.
using DispTargetType = std::int32_t;

} // namespace stagefw::display
