#pragma once

// The nine region-selection modes of the 3D view (commands 32951 to 32959),
// the next and previous commands (32948, 32949) and the selection menu
// button (32950): which mode a command leads to, which commands are enabled,
// and what the application's enable mask selects.

#include <array>
#include <cstdint>

class SelectionModes {
public:
    static constexpr int kNext = 32948;
    static constexpr int kPrevious = 32949;
    static constexpr int kMenu = 32950;
    static constexpr int kFirst = 32951;
    static constexpr int kLast = 32959;

    using Flags = std::array<std::uint8_t, 9>;

    // The mode after and before the current one, wrapping around all nine.
    static int next(int current);
    static int previous(int current);
    // The region type the display is told for a mode: 1 << (mode - first).
    static int regionType(int mode);

    // Enabled state of a command while the window is (not) busy; -1 for a
    // command outside 32948 to 32959, whose state is left as it is.
    static int enabled(int id, bool busy, int currentEditCommand, const Flags& flags);

    struct Enable {
        Flags flags{};
        // The mode to select, 0 when the selection is kept.
        int selectMode = 0;
        // 1 << bit of the selected mode, 0 when kept or none was enabled.
        int result = 0;
    };
    // Flags from the low nine bits of mask; unless keep is set, the lowest
    // enabled mode is selected (the first mode when none is).
    static Enable enable(int mask, int keep);
};
