#include <ioxen/TextUtilities.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <locale.h>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <platform/TextConversion.h>

#include "text/CLocale.h"

namespace Ioxen {

namespace {

CharBuffer terminated(const char* begin, const char* end) {
    CharBuffer token(begin, end);
    token.push_back('\0');
    return token;
}

void split(std::vector<CharBuffer>& out, const char* text, const char* separators, bool skipEmpty) {
    out.clear();
    if (!text || !separators || !*separators) return;
    const char* start = text;
    for (const char* p = text;; ++p) {
        const bool end = *p == '\0';
        if (end || std::strchr(separators, *p)) {
            if (!skipEmpty || p != start) out.push_back(terminated(start, p));
            if (end) return;
            start = p + 1;
        }
    }
}

// The first "d" or "D" from the start, or the last one at or before lastIndex.
void replaceFortranExponent(char* text, int lastIndex, bool fromStart) {
    if (!text) return;
    const std::size_t length = std::strlen(text);
    if (fromStart) {
        char* p = std::strpbrk(text, "dD");
        if (p) *p = 'E';
        return;
    }
    if (lastIndex < 0 || length == 0) return;
    for (std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(lastIndex), length - 1) + 1; i-- > 0;) {
        if (text[i] == 'd' || text[i] == 'D') {
            text[i] = 'E';
            return;
        }
    }
}

enum class FloatRead { Ok, NoNumber, OutOfRange };

FloatRead readFloat(const char* text, float& value) {
    if (!text) return FloatRead::NoNumber;
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float v = ::strtof_l(text, &end, cLocale());
    const int error = errno;
    errno = savedErrno;
    if (end == text) return FloatRead::NoNumber;
    if (error == ERANGE) return FloatRead::OutOfRange;
    value = v;
    return FloatRead::Ok;
}

float parseFloatOrThrow(char* text) {
    float value = 0.f;
    switch (readFloat(text, value)) {
    case FloatRead::NoNumber: throw std::invalid_argument("invalid stof argument");
    case FloatRead::OutOfRange: throw std::out_of_range("stof argument out of range");
    case FloatRead::Ok: break;
    }
    return value;
}

int parseFloatStatus(char* text, float& value) {
    float v = 0.f;
    if (readFloat(text, v) != FloatRead::Ok) return -105;
    value = v;
    return 0;
}

double readDouble(const char* text) { return text ? ::strtod_l(text, nullptr, cLocale()) : 0.0; }

// Strict UTF-8: no overlong forms, surrogates, values past U+10FFFF or
// truncated sequences.
bool isWellFormedUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= extra) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i <= extra; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        }
        p += extra + 1;
    }
    return true;
}

bool hasEncoding(wchar_t c) {
    const auto v = static_cast<unsigned long>(c);
    return v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
}

} // namespace

void tokenize(std::vector<CharBuffer>& out, const char* text, const char* separators) {
    split(out, text, separators, true);
}

int getTokens(std::vector<CharBuffer>& out, const char* text, const char* separators, bool skipEmpty) {
    split(out, text, separators, skipEmpty);
    return 0;
}

int splitAtSpaces(std::vector<std::string>& out, std::string text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos) space = text.size();
        if (space > start) out.emplace_back(text, start, space - start);
        start = space + 1;
    }
    return 0;
}

int getNextToken(CharBuffer& token, std::istream& in) {
    static constexpr char separators[] = " ,\t\n\r";
    token.clear();
    int result = 3;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        const bool separator = c != '\0' && std::strchr(separators, c);
        if (separator) {
            if (token.empty()) continue;
            result = 0;
            break;
        }
        token.push_back(static_cast<char>(c));
    }
    token.push_back('\0');
    return result;
}

bool equals(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

bool equals(const CharBuffer& a, const char* b) {
    if (a.empty()) return b && !*b;
    // The content ends at the first NUL.
    const auto end = std::find(a.begin(), a.end(), '\0');
    const std::string content(a.begin(), end);
    return b && content == b;
}

void toLowerCase(CharBuffer& text) {
    for (char& c : text) {
        if (c == '\0') break;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

int toLowerCase(char* text) {
    for (char* p = text; p && *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    return 0;
}

std::wstring convertStringToWString(const std::string& text) {
    if (!isWellFormedUtf8(text)) return {};
    return Platform::fromUtf8(text);
}

std::wstring convertStringToWString(const CharBuffer& token) {
    return convertStringToWString(std::string(token.begin(), std::find(token.begin(), token.end(), '\0')));
}

std::string convertWStringToString(const std::wstring& text) {
    if (!std::all_of(text.begin(), text.end(), hasEncoding)) return {};
    return Platform::toUtf8(text);
}

float parseFloat(char* text, int lastIndex) {
    replaceFortranExponent(text, lastIndex, false);
    return parseFloatOrThrow(text);
}

float parseFloat(char* text) {
    replaceFortranExponent(text, -1, true);
    return parseFloatOrThrow(text);
}

int tryParseFloat(char* text, int lastIndex, float& value) {
    replaceFortranExponent(text, lastIndex, false);
    return parseFloatStatus(text, value);
}

int tryParseFloat(char* text, float& value) {
    replaceFortranExponent(text, -1, true);
    return parseFloatStatus(text, value);
}

double parseDouble(char* text, int lastIndex) {
    replaceFortranExponent(text, lastIndex, false);
    return readDouble(text);
}

double parseDouble(char* text) {
    replaceFortranExponent(text, -1, true);
    return readDouble(text);
}

void swapBytes(char* dst, std::size_t count, const char* src) {
    for (std::size_t i = 0; i < count; ++i) dst[i] = src[count - 1 - i];
}

std::wstring getExtendCord(const std::wstring& path) {
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot + 1 == path.size()) return {};
    if (path.find_first_of(L"\\/", dot + 1) != std::wstring::npos) return {};
    return path.substr(dot + 1);
}

bool splitFilePath(std::wstring& folder, std::wstring& name, std::wstring& extension, const std::wstring& path) {
    // A drive is a first character followed by a colon.
    const std::size_t driveLength = path.size() >= 2 && path[1] == L':' ? 2 : 0;
    const std::size_t lastSeparator = path.find_last_of(L"\\/");
    const std::size_t nameStart =
        lastSeparator == std::wstring::npos || lastSeparator < driveLength ? driveLength : lastSeparator + 1;
    std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) dot = path.size();
    folder = path.substr(0, nameStart);
    name = path.substr(nameStart, dot - nameStart);
    extension = path.substr(dot);
    return true;
}

bool fileExists(const wchar_t* path) {
    if (!path || !*path) return false;
    const std::string narrow = Platform::pathFromWide(path).string();
    const int fd = ::open(narrow.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode);
    ::close(fd);
    return regular;
}

std::wstring makeBackupName(const std::wstring& path) { return path + L".back"; }

bool backupFile(std::wstring& backupPath, const wchar_t* path) {
    backupPath = makeBackupName(path ? path : L"");
    if (!path || !*path) return false;
    const std::string from = Platform::pathFromWide(path).string();
    const std::string to = Platform::pathFromWide(backupPath).string();
    // A plain POSIX rename would replace an existing backup; never do that.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without the no-replace rename: a link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

void xyzToRgb(float* r, float* g, float* b, float x, float y, float z) {
    const auto unit = [](float v) { return std::clamp(v, 0.f, 1.f); };
    *r = unit(2.3655f * x - 0.8971f * y - 0.4683f * z);
    *g = unit(-0.5151f * x + 1.4264f * y + 0.0887f * z);
    *b = unit(0.0052f * x - 0.0144f * y + 1.0089f * z);
}

} // namespace Ioxen
