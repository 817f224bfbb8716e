#include "RibbonFold.h"

#include <algorithm>
#include <cstddef>

namespace RibbonFold {

int width(const std::vector<bool>& foldedPanels, const std::vector<int>& expanded, const std::vector<int>& folded,
          int spacing)
{
    const std::size_t count = std::min({foldedPanels.size(), expanded.size(), folded.size()});
    int total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += std::max(foldedPanels[i] ? folded[i] : expanded[i], 0);
    if (count > 1)
        total += spacing * static_cast<int>(count - 1);
    return total;
}

std::vector<bool> layout(int available, const std::vector<int>& expanded, const std::vector<int>& folded,
                         int spacing)
{
    const std::size_t count = std::min(expanded.size(), folded.size());
    std::vector<bool> result(count, false);
    // A panel whose button would be no narrower than the panel stays open.
    for (std::size_t i = count; i > 0 && width(result, expanded, folded, spacing) > available; --i)
        result[i - 1] = folded[i - 1] < expanded[i - 1];
    // Room left over opens folded panels again, left to right, where the
    // panel fits whole in it.
    for (std::size_t i = 0; i < count; ++i) {
        if (!result[i])
            continue;
        result[i] = false;
        if (width(result, expanded, folded, spacing) > available)
            result[i] = true;
    }
    return result;
}

} // namespace RibbonFold
