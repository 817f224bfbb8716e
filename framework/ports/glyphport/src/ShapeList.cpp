#include <glyphport/ShapeList.h>

#include <algorithm>

namespace stagefw::display {

Shape& addNewShape(std::vector<Shape>& list)
{
    return list.emplace_back();
}

Shape& insertNewShape(std::vector<Shape>& list, std::size_t index)
{
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size()));
    return *list.emplace(at);
}

} // namespace stagefw::display
