// Line and field access for fixed-column card files.
#include "formats/nastran/BulkCardReader.h"

#include "text/CLocale.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Ioxen {

namespace CardText {

LineRead readLine(std::FILE* file, std::string& line, std::size_t maxLength) {
    line.clear();
    bool any = false;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF) {
            if (std::ferror(file)) return LineRead::Error;
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        if (c == '\n') break;
        if (line.size() < maxLength) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return LineRead::Line;
}

std::string field(const std::string& line, std::size_t first, std::size_t width) {
    if (first >= line.size()) return {};
    if (width > 16) width = 16;
    return line.substr(first, width);
}

int toInt(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

double toDouble(const char* text, const char** end) {
    char* stop = nullptr;
    const double value = strtod_l(text, &stop, cLocale());
    if (end) *end = stop;
    return std::isfinite(value) ? value : 0.0;
}

double toBulkReal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return 0.0;
    std::string number(1, text[i]);
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        const char c = text[k];
        if ((c == '+' || c == '-') && text[k - 1] != 'E' && text[k - 1] != 'e') number.push_back('E');
        number.push_back(c);
    }
    return toDouble(number.c_str());
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(text[k])) != std::tolower(static_cast<unsigned char>(prefix[k])))
            return false;
    return true;
}

} // namespace CardText

} // namespace Ioxen
