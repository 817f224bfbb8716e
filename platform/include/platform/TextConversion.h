#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// UTF-8 <-> wide text (wchar_t holds UTF-32 on Linux). Strict and independent
// of the locale: every ill-formed UTF-8 sequence (overlong forms, encoded
// surrogates, values above U+10FFFF, truncated sequences, stray bytes) becomes
// one U+FFFD per maximal invalid subpart; surrogates and out-of-range values
// in wide text become U+FFFD.
PLATFORM_EXPORT std::string toUtf8(std::wstring_view text);
PLATFORM_EXPORT std::wstring fromUtf8(std::string_view text);

// File-system paths carry UTF-8 bytes on Linux.
PLATFORM_EXPORT std::filesystem::path pathFromWide(std::wstring_view text);
PLATFORM_EXPORT std::wstring wideFromPath(const std::filesystem::path& path);

} // namespace Platform
