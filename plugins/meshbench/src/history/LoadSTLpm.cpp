#include "history/LoadSTLpm.h"

LoadSTLpm::~LoadSTLpm() = default;

int LoadSTLpm::translateIndex(int index) const
{
    if (!translation || index < 0 || static_cast<std::size_t>(index) >= translation->size())
        return index;
    return (*translation)[static_cast<std::size_t>(index)];
}
