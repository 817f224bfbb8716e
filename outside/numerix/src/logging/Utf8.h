#pragma once

#include <string>

namespace Numerix::detail {

// UTF-32 wide text to UTF-8; invalid code points become U+FFFD.
std::string toUtf8(const std::wstring& text);
std::string toUtf8(const wchar_t* text);

} // namespace Numerix::detail
