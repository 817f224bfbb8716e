#pragma once

#include <string>

namespace Numerix::detail {

// Rewrites a wide printf format written in the MSVC convention into one that
// glibc's wide printf reads the same way:
//   %s -> %ls (wide)       %S, %hs -> %s (narrow)     %ws -> %ls
//   %c -> %lc              %C, %hc -> %c              %wc -> %lc
//   %ld, %lx ... -> %d, %x (long had 32 bits there)
//   %I64d -> %lld   %I32d -> %d   %Id -> %zd          %Lf -> %f
// Flags, width and precision (including '*') pass unchanged, as does %p.
std::wstring translateFormat(const wchar_t* format);

} // namespace Numerix::detail
