#include "SelectionModes.h"

int SelectionModes::next(int current)
{
    return current > kLast - 1 ? kFirst : current + 1;
}

int SelectionModes::previous(int current)
{
    return current < kFirst + 1 ? kLast : current - 1;
}

int SelectionModes::regionType(int mode)
{
    const int shift = mode - kFirst;
    return shift >= 0 && shift < 31 ? 1 << shift : 0;
}

int SelectionModes::enabled(int id, bool busy, int currentEditCommand, const Flags& flags)
{
    if (id < kNext || id > kLast)
        return -1;
    if (busy)
        return 0;
    int set = 0;
    for (const std::uint8_t flag : flags)
        set += flag == 1 ? 1 : 0;
    if (id == kNext || id == kPrevious)
        return set > 1 ? 1 : 0;
    if (id == kMenu)
        return (currentEditCommand - kFirst) + set != 0 ? 1 : 0;
    return flags[static_cast<std::size_t>(id - kFirst)] == 1 ? 1 : 0;
}

SelectionModes::Enable SelectionModes::enable(int mask, int keep)
{
    Enable out;
    for (int i = 0; i < 9; ++i)
        out.flags[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((mask >> i) & 1);
    if (keep != 0)
        return out;
    out.selectMode = kFirst;
    for (int i = 0; i < 9; ++i) {
        if ((mask >> i) & 1) {
            out.selectMode = kFirst + i;
            out.result = 1 << i;
            break;
        }
    }
    return out;
}
