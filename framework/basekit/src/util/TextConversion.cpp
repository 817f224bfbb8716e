#include <basekit/CommonUtility.h>

#include <platform/TextConversion.h>

namespace {

bool validCodePoint(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

} // namespace

int convertMbs2Wcs(const std::string& in, std::wstring& out)
{
    if (in.empty()) {
        out.clear();
        return 0;
    }
    const std::string_view text(in.c_str()); // stops at an embedded null
    std::wstring wide = Platform::fromUtf8(text);
    // Ill-formed input decodes to replacement characters and does not survive
    // the way back.
    if (Platform::toUtf8(wide) != text)
        return -1;
    out = std::move(wide);
    return static_cast<int>(out.size() + 1);
}

int convertWcs2Mbs(const std::wstring& in, std::string& out)
{
    if (in.empty()) {
        out.clear();
        return 0;
    }
    const std::wstring_view text(in.c_str());
    for (const wchar_t c : text) {
        if (!validCodePoint(c))
            return -1;
    }
    out = Platform::toUtf8(text);
    return static_cast<int>(out.size() + 1);
}
