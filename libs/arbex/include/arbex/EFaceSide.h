#pragma once

#include <arbex/ArbexExport.h>

namespace Arbex {

// Which way a face faces relative to its surface.
enum EFaceSide : int {
    eFaceSideTop = 0,      // the face's normal is its surface's normal
    eFaceSideRev = 1,      // reversed
    eFaceSideUnknown = 2
};

// "top", "rev" or "unknown" (any other value).
ARBEX_EXPORT const wchar_t* faceSideWord(int side);

} // namespace Arbex
