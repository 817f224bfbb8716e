#pragma once

// Which panels of a ribbon page fold into a single drop-down button when the
// page is narrower than its panels laid out whole. Panels fold from the right
// end, one at a time, until the row fits: the panels the user reaches first
// stay open longest. Room left over then opens folded panels again, left to
// right, that fit whole in it.

#include <vector>

namespace RibbonFold {

// expanded[i] and folded[i] are the widths of panel i laid out whole and as
// its drop-down button; spacing is the gap between two neighbours. The result
// has one entry per panel, true where the panel folds. A panel whose button is
// no narrower than the panel never folds. When even every panel folded does
// not fit, all that can fold do (the row is then cut at the right, as little
// as it can be).
std::vector<bool> layout(int available, const std::vector<int>& expanded, const std::vector<int>& folded,
                         int spacing);

// The row width of a layout.
int width(const std::vector<bool>& foldedPanels, const std::vector<int>& expanded, const std::vector<int>& folded,
          int spacing);

} // namespace RibbonFold
