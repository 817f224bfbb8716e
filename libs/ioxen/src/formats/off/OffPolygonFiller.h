#pragma once

#include <cstdint>
#include <vector>

namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Fills a polygon of five or more corners of a freshly read mesh with
// triangles (as a hole bounded by the closed loop through its ids). Not
// negative when the polygon was filled; the filler's status otherwise.
int fillOffPolygon(Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& ids);

} // namespace Ioxen
