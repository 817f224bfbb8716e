#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform::detail {

// Splits Windows-style text at backslashes (and slashes when asked), dropping
// empty pieces.
std::vector<std::wstring> splitPieces(std::wstring_view text, bool slashesToo);

// One file-name piece that can never leave its folder: '%', '/', '\', control
// characters and a leading '.' are percent-encoded, so "..", "." and absolute
// names cannot occur and distinct inputs stay distinct. Empty text gives "%".
std::string encodePathPiece(std::wstring_view piece);

} // namespace Platform::detail
