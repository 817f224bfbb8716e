#include <basekit/CommonUtility.h>

namespace {

template <typename String>
std::vector<String> splitText(const String& text, typename String::value_type separator)
{
    std::vector<String> pieces;
    String piece;
    for (const auto c : text) {
        if (c == separator) {
            pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

} // namespace

std::vector<std::string> split(const std::string& text, char separator)
{
    return splitText(text, separator);
}

std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    return splitText(text, separator);
}

std::string formatNumber(std::int64_t value)
{
    // The magnitude in unsigned arithmetic, so the most negative value works too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::vector<unsigned> groups;
    do {
        groups.push_back(static_cast<unsigned>(magnitude % 1000));
        magnitude /= 1000;
    } while (magnitude != 0);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(groups.back());
    for (auto it = groups.rbegin() + 1; it != groups.rend(); ++it) {
        const std::string digits = std::to_string(*it);
        text += ',';
        text.append(3 - digits.size(), '0');
        text += digits;
    }
    return text;
}
