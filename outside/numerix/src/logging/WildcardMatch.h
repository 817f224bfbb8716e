#pragma once

#include <string_view>

namespace Numerix::detail {

// Whole-text match with '*' (any run, also empty) and '?' (one character).
bool wildcardMatch(std::string_view pattern, std::string_view text);

} // namespace Numerix::detail
