#pragma once

// Locale-independent number text for the face dumps: the same digits as the
// C library's printf conversions, whatever the process locale says.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace Facetta::DumpText {

// printf "%.<precision>g".
inline void appendGeneral(std::string& out, double value, int precision) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    out.append(buffer, r.ptr);
}

// printf "% .<precision>g": a space in place of a plus sign.
inline void appendSignedGeneral(std::string& out, double value, int precision) {
    if (!std::signbit(value)) out.push_back(' ');
    appendGeneral(out, value, precision);
}

// printf "%.<precision>f".
inline void appendFixed(std::string& out, double value, int precision) {
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    out.append(buffer, r.ptr);
}

inline void appendInt(std::string& out, long long value) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

} // namespace Facetta::DumpText
