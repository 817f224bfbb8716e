#pragma once

#include <arbex/ETplReturn.h>

namespace Arbex {

// Statuses the operators produce that have no named value of their own.
inline constexpr ETplReturn kTplWrongCellType = static_cast<ETplReturn>(-106); // wrong cell type or dimension
inline constexpr ETplReturn kTplNoParameterBox = static_cast<ETplReturn>(-109); // a face without uv box
inline constexpr ETplReturn kTplEdgesCross = static_cast<ETplReturn>(-110);     // loop edges cross away from ends
inline constexpr ETplReturn kTplLimitReached = static_cast<ETplReturn>(4);      // a subdivision stopped at its limit

} // namespace Arbex
