#pragma once

#include <glyphport/GlyphportExport.h>
#include <glyphport/Shape.h>

#include <cstddef>
#include <vector>

namespace stagefw::display {

// Appends a default shape and returns it.
GLYPHPORT_EXPORT Shape& addNewShape(std::vector<Shape>& list);
// Inserts a default shape before index (an index past the end appends) and
// returns it.
GLYPHPORT_EXPORT Shape& insertNewShape(std::vector<Shape>& list, std::size_t index);

} // namespace stagefw::display
