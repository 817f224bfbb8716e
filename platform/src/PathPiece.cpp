#include "PathPiece.h"

#include <platform/TextConversion.h>

namespace Platform::detail {

std::vector<std::wstring> splitPieces(std::wstring_view text, bool slashesToo)
{
    std::vector<std::wstring> pieces;
    std::wstring current;
    for (wchar_t c : text) {
        if (c == L'\\' || (slashesToo && c == L'/')) {
            if (!current.empty())
                pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        pieces.push_back(std::move(current));
    return pieces;
}

std::string encodePathPiece(std::wstring_view piece)
{
    if (piece.empty())
        return "%";
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    const std::string utf8 = toUtf8(piece);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool escape =
            c < 0x20 || c == 0x7F || c == '%' || c == '/' || c == '\\' || (i == 0 && c == '.');
        if (escape) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace Platform::detail
