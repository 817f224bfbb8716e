#pragma once

#include <memory>
#include <vector>

// The display-data record of one history state. The display data themselves
// live in the display plug-in; this record keeps whether the state has a
// predecessor (the modified mark) and an optional index translation table.
class LoadSTLpm {
public:
    LoadSTLpm() = default;
    virtual ~LoadSTLpm();
    // The table's value for the index, or the index itself without a table
    // or outside it.
    virtual int translateIndex(int index) const;

    int modified = 0;
    std::unique_ptr<std::vector<int>> translation;
};
