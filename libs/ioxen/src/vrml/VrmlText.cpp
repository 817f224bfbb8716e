// Text tools of the VRML reader: whitespace, keyword values and the list
// parsers that turn a field's value text into rows of numbers.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "text/CLocale.h"
#include "vrml/CDAOVrmlAdapter.h"

namespace Ioxen {

namespace {

// Length of the whitespace character at position at, 0 when there is none.
// The ideographic space is three bytes in UTF-8; tested as a whole so that
// no other character is torn apart.
std::size_t whitespaceAt(const std::string& text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == '\t') return 1;
    if (c == 0xE3 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
        static_cast<unsigned char>(text[at + 2]) == 0x80)
        return 3;
    return 0;
}

bool isBracket(char c) { return c == '[' || c == ']' || c == '{' || c == '}'; }

// The C runtime's atof in the "C" locale: the longest number prefix, 0 when none.
double toDouble(const std::string& text) { return ::strtod_l(text.c_str(), nullptr, cLocale()); }

std::int32_t toIndex(double value) {
    // Values that do not fit stand outside every list; the reader refuses them.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

float toFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A token that is only brackets (the end of a list written on the last line
// of its values) carries no value.
bool onlyBrackets(const std::string& token) {
    if (token.empty()) return false;
    for (const char c : token)
        if (!isBracket(c)) return false;
    return true;
}

// The common frame of the list parsers; take(field, values) converts one
// field or token and appends what it reads to values.
template <typename Value, typename Take>
void parseRows(std::string text, const std::string& rowSeparator, const std::string& fieldSeparator,
               std::size_t minimumCount, std::vector<std::vector<Value>>& rows, Take take, bool removeSpaces) {
    if (rowSeparator.empty() || fieldSeparator.empty()) return;
    text += rowSeparator;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(rowSeparator, at);
        if (end == std::string::npos) break;
        std::string row = text.substr(at, end - at);
        at = end + rowSeparator.size();
        if (row.empty()) break;
        row += fieldSeparator;
        std::vector<Value> values;
        std::size_t from = 0;
        for (;;) {
            const std::size_t stop = row.find(fieldSeparator, from);
            if (stop == std::string::npos) break;
            std::string field = row.substr(from, stop - from);
            from = stop + fieldSeparator.size();
            if (field.find(' ') != std::string::npos) {
                for (const std::string& token : CDAOVrmlAdapter::SplitBySpace(field)) {
                    if (token.empty() || token == "," || token == "-1") continue;
                    take(token, values);
                }
            } else {
                if (removeSpaces) CDAOVrmlAdapter::RemoveWhitespace(field);
                if (!field.empty()) take(field, values);
            }
            if (from >= row.size()) break;
        }
        if (values.size() >= minimumCount) rows.push_back(std::move(values));
    }
}

int hexPair(const std::string& token, std::size_t at) {
    int value = 0;
    for (std::size_t i = at; i < at + 2 && i < token.size(); ++i) {
        const char c = token[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return i == at ? 0 : value;  // reading stops at the first non-digit
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

void CDAOVrmlAdapter::TrimLeft(std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = whitespaceAt(text, at);
        if (length == 0) break;
        at += length;
    }
    text.erase(0, at);
}

void CDAOVrmlAdapter::RemoveWhitespace(std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = whitespaceAt(text, at);
        if (length) {
            at += length;
        } else {
            kept.push_back(text[at++]);
        }
    }
    text.swap(kept);
}

std::vector<std::string> CDAOVrmlAdapter::SplitBySpace(const std::string& text) {
    std::vector<std::string> tokens;
    std::string current;
    for (const char c : text) {
        if (c == ' ') {
            tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

bool CDAOVrmlAdapter::GetValueText(const std::string& line, const std::string& keyword, std::string& value) {
    const std::size_t found = line.find(keyword);
    if (found == std::string::npos) return false;
    std::size_t at = found + keyword.size();
    if (at >= line.size()) return false;
    while (at < line.size()) {
        const std::size_t length = whitespaceAt(line, at);
        if (length == 0) break;
        at += length;
    }
    if (at >= line.size()) return false;
    value = line.substr(at);
    return true;
}

int CDAOVrmlAdapter::ReadTriple(const std::string& line, const std::string& keyword, double out[3]) {
    std::string value;
    if (!GetValueText(line, keyword, value)) value.clear();
    // Like scanning "%lf %lf %lf %lf": numbers one after the other, the
    // scan stopping at the first text that is no number.
    double numbers[4];
    int count = 0;
    const char* at = value.c_str();
    while (count < 4) {
        char* end = nullptr;
        const double number = ::strtod_l(at, &end, cLocale());
        if (end == at) break;
        numbers[count++] = number;
        at = end;
    }
    if (count < 3) return 0;
    // Colours outside the float range would poison the materials.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(numbers[i]) || std::fabs(numbers[i]) > FLT_MAX) return 0;
    for (int i = 0; i < 3; ++i) out[i] = numbers[i];
    return 3;
}

void CDAOVrmlAdapter::ParseIndexRows(std::string text, const std::string& rowSeparator,
                                     const std::string& fieldSeparator, std::vector<std::vector<std::int32_t>>& rows) {
    parseRows<std::int32_t>(
        std::move(text), rowSeparator, fieldSeparator, 3, rows,
        [](const std::string& token, std::vector<std::int32_t>& values) {
            if (!onlyBrackets(token)) values.push_back(toIndex(toDouble(token)));
        },
        true);
}

void CDAOVrmlAdapter::ParseDoubleRows(std::string text, const std::string& rowSeparator,
                                      const std::string& fieldSeparator, int minimumCount,
                                      std::vector<std::vector<double>>& rows) {
    parseRows<double>(
        std::move(text), rowSeparator, fieldSeparator, static_cast<std::size_t>(std::max(minimumCount, 0)), rows,
        [](const std::string& token, std::vector<double>& values) {
            if (!onlyBrackets(token)) values.push_back(toDouble(token));
        },
        true);
}

void CDAOVrmlAdapter::ParseFloatRows(std::string text, const std::string& rowSeparator,
                                     const std::string& fieldSeparator, std::vector<std::vector<float>>& rows) {
    parseRows<float>(
        std::move(text), rowSeparator, fieldSeparator, 3, rows,
        [](const std::string& token, std::vector<float>& values) {
            if (!onlyBrackets(token)) values.push_back(toFloat(toDouble(token)));
        },
        true);
}

void CDAOVrmlAdapter::ParsePixelRows(std::string text, const std::string& rowSeparator,
                                     const std::string& fieldSeparator, std::vector<std::vector<float>>& rows) {
    parseRows<float>(
        std::move(text), rowSeparator, fieldSeparator, 3, rows,
        [](const std::string& token, std::vector<float>& values) {
            if (token.size() < 3 || token[0] != '0' || token[1] != 'x') return;
            // One or two hexadecimal pairs are a grey value (with alpha):
            // the grey stands for all three channels.
            if (token.size() <= 6) {
                const float grey = static_cast<float>(hexPair(token, 2));
                values.insert(values.end(), {grey, grey, grey});
                return;
            }
            for (const std::size_t at : {2u, 4u, 6u}) values.push_back(static_cast<float>(hexPair(token, at)));
        },
        false);
}

std::string CDAOVrmlAdapter::RepairUtf8(const std::string& text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        std::size_t length = 0;
        std::uint32_t low = 0;
        if (c < 0x80) length = 1;
        else if (c >= 0xC2 && c <= 0xDF) length = 2, low = 0x80;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, low = 0x800;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, low = 0x10000;
        bool valid = length > 0 && i + length <= text.size();
        std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) valid = false;
            else code = (code << 6) | (byte(i + k) & 0x3F);
        }
        if (valid && length > 1 && (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            // One replacement per offending byte: the following bytes are
            // looked at again as the start of a character.
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

} // namespace Ioxen
