#include "logging/FormatTranslator.h"

#include <cwchar>

namespace Numerix::detail {

namespace {

bool isFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0' || c == L'\''; }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

enum class Length { None, Short, Char, Long, LongLong, LongDouble, Size, IntMax, PtrDiff, Wide, Int32 };

bool isIntegerConversion(wchar_t c) {
    return c == L'd' || c == L'i' || c == L'u' || c == L'o' || c == L'x' || c == L'X' || c == L'n';
}
bool isFloatConversion(wchar_t c) {
    return c == L'e' || c == L'E' || c == L'f' || c == L'F' || c == L'g' || c == L'G' || c == L'a' || c == L'A';
}

} // namespace

std::wstring translateFormat(const wchar_t* format) {
    std::wstring out;
    if (!format) return out;
    const std::size_t n = std::wcslen(format);
    out.reserve(n + 8);
    std::size_t i = 0;
    while (i < n) {
        const wchar_t c = format[i];
        if (c != L'%') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i++;
        if (i < n && format[i] == L'%') {
            out.append(L"%%");
            ++i;
            continue;
        }
        std::wstring spec(L"%");
        // Positional argument "n$".
        std::size_t j = i;
        while (j < n && isDigit(format[j])) ++j;
        if (j < n && j > i && format[j] == L'$') {
            spec.append(format + i, j + 1 - i);
            i = j + 1;
        }
        while (i < n && isFlag(format[i])) spec.push_back(format[i++]);
        if (i < n && format[i] == L'*') {
            spec.push_back(format[i++]);
        } else {
            while (i < n && isDigit(format[i])) spec.push_back(format[i++]);
        }
        if (i < n && format[i] == L'.') {
            spec.push_back(format[i++]);
            if (i < n && format[i] == L'*') {
                spec.push_back(format[i++]);
            } else {
                while (i < n && isDigit(format[i])) spec.push_back(format[i++]);
            }
        }
        Length length = Length::None;
        if (i < n) {
            const wchar_t m = format[i];
            if (m == L'h') {
                ++i;
                length = Length::Short;
                if (i < n && format[i] == L'h') { ++i; length = Length::Char; }
            } else if (m == L'l') {
                ++i;
                length = Length::Long;
                if (i < n && format[i] == L'l') { ++i; length = Length::LongLong; }
            } else if (m == L'L') {
                ++i;
                length = Length::LongDouble;
            } else if (m == L'q') {
                ++i;
                length = Length::LongLong;
            } else if (m == L'z') {
                ++i;
                length = Length::Size;
            } else if (m == L'j') {
                ++i;
                length = Length::IntMax;
            } else if (m == L't') {
                ++i;
                length = Length::PtrDiff;
            } else if (m == L'w') {
                ++i;
                length = Length::Wide;
            } else if (m == L'I') {
                ++i;
                if (i + 1 < n && format[i] == L'6' && format[i + 1] == L'4') {
                    i += 2;
                    length = Length::LongLong;
                } else if (i + 1 < n && format[i] == L'3' && format[i + 1] == L'2') {
                    i += 2;
                    length = Length::Int32;
                } else {
                    length = Length::Size;
                }
            }
        }
        if (i >= n) {
            // A dangling specification: keep the text literally.
            for (std::size_t k = start; k < n; ++k) {
                out.push_back(format[k]);
                if (format[k] == L'%') out.push_back(L'%');
            }
            break;
        }
        const wchar_t conv = format[i++];
        switch (conv) {
        case L's':
            spec.append(length == Length::Short ? L"s" : L"ls");
            break;
        case L'S':
            spec.append(length == Length::Long || length == Length::Wide ? L"ls" : L"s");
            break;
        case L'c':
            spec.append(length == Length::Short ? L"c" : L"lc");
            break;
        case L'C':
            spec.append(length == Length::Long || length == Length::Wide ? L"lc" : L"c");
            break;
        case L'p':
            spec.push_back(L'p');
            break;
        default:
            if (isIntegerConversion(conv)) {
                switch (length) {
                case Length::Short: spec.append(L"h"); break;
                case Length::Char: spec.append(L"hh"); break;
                case Length::LongLong: spec.append(L"ll"); break;
                case Length::LongDouble: spec.append(L"ll"); break;
                case Length::Size: spec.append(L"z"); break;
                case Length::IntMax: spec.append(L"j"); break;
                case Length::PtrDiff: spec.append(L"t"); break;
                default: break;  // none, long (32 bits there), I32
                }
                spec.push_back(conv);
            } else if (isFloatConversion(conv)) {
                // long double had the size of double there.
                spec.push_back(conv);
            } else {
                // Unknown conversion: keep the text literally.
                for (std::size_t k = start; k < i; ++k) {
                    out.push_back(format[k]);
                    if (format[k] == L'%') out.push_back(L'%');
                }
                continue;
            }
        }
        out.append(spec);
    }
    return out;
}

} // namespace Numerix::detail
