#pragma once

#include <basekit/CommonUtility.h>

#include <string>

// Narrow (UTF-8) and wide forms of event texts; text that cannot be converted
// becomes empty.
inline std::string narrowText(const std::wstring& text)
{
    std::string out;
    if (convertWcs2Mbs(text, out) < 0)
        out.clear();
    return out;
}

inline std::wstring wideText(const std::string& text)
{
    std::wstring out;
    if (convertMbs2Wcs(text, out) < 0)
        out.clear();
    return out;
}
