#pragma once

#include <string>

namespace Facetta {

// An id list as trace lines write it: "(1 2 3)", or with other brackets.
template <class Ids>
std::wstring idListText(const Ids& ids, wchar_t open = L'(', wchar_t close = L')') {
    std::wstring text(1, open);
    bool first = true;
    for (auto id : ids) {
        if (!first) text += L' ';
        first = false;
        text += std::to_wstring(id);
    }
    return text + close;
}

} // namespace Facetta
