#pragma once

#include <cstdint>
#include <vector>

// One state of a command's face selection.
struct SelectionHistoryEntry {
    // All faces selected after the change, ascending.
    std::vector<std::int32_t> faces;
    // The region's points in model coordinates as handed to the selection
    // tool, three per point; empty for pick, direct and inverted selections.
    std::vector<double> regionPoints;
    double viewDirection[3] = {0.0, 0.0, 0.0};
    // Faces that hole filling added in this change.
    std::vector<std::int32_t> holeFaces;
};
