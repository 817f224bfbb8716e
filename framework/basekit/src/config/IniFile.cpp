#include "config/IniFile.h"

#include <platform/TextConversion.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace {

std::wstring trim(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    const auto last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z')
            x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z')
            y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y)
            return false;
    }
    return true;
}

// UTF-16 files carry a byte-order mark; everything else is read as UTF-8.
std::wstring decode(const std::string& bytes)
{
    const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    if (!le && !be) {
        const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        return Platform::fromUtf8(std::string_view(bytes).substr(bom ? 3 : 0));
    }
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[le ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
        const unsigned unit = lo | (hi << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const auto lo2 = static_cast<unsigned char>(bytes[le ? i + 2 : i + 3]);
            const auto hi2 = static_cast<unsigned char>(bytes[le ? i + 3 : i + 2]);
            const unsigned trail = lo2 | (hi2 << 8);
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
                i += 2;
                continue;
            }
        }
        text += (unit >= 0xD800 && unit <= 0xDFFF) ? L'\xFFFD' : static_cast<wchar_t>(unit);
    }
    return text;
}

} // namespace

bool IniFile::load(const std::filesystem::path& file)
{
    text_.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text_ = decode(bytes);
    return true;
}

bool IniFile::value(const std::wstring& section, const std::wstring& key, std::wstring& out) const
{
    bool inSection = false;
    std::size_t start = 0;
    while (start <= text_.size()) {
        auto end = text_.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text_.size();
        const std::wstring line = trim(text_.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';')
            continue;
        if (line[0] == L'[') {
            const auto close = line.find(L']');
            inSection = close != std::wstring::npos && sameIgnoringCase(trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection)
            continue;
        const auto equals = line.find(L'=');
        if (equals == std::wstring::npos || !sameIgnoringCase(trim(line.substr(0, equals)), key))
            continue;
        std::wstring text = trim(line.substr(equals + 1));
        if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') && text.back() == text.front())
            text = text.substr(1, text.size() - 2);
        out = text;
        return true;
    }
    return false;
}
