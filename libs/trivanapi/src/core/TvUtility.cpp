#include <trivanapi/TvUtility.h>

#include <ioxen/TextUtilities.h>

#include <chrono>
#include <cstring>
#include <cwchar>

namespace TrivanApi {

namespace {

bool isSeparator(char c, const char* separators)
{
    for (const char* s = separators; *s != '\0'; ++s)
        if (*s == c)
            return true;
    return false;
}

template <typename Append>
void splitText(const char* text, std::size_t length, const char* separators, Append append)
{
    if (length == 0 || separators == nullptr || *separators == '\0')
        return;
    std::string token;
    for (std::size_t i = 0; i < length; ++i) {
        if (isSeparator(text[i], separators)) {
            if (!token.empty()) {
                append(token);
                token.clear();
            }
        } else {
            token.push_back(text[i]);
        }
    }
    if (!token.empty())
        append(token);
}

// Length of a character vector's text: up to its first NUL.
std::size_t vectorTextLength(const std::vector<char>& text)
{
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
    return nul ? static_cast<const char*>(nul) - text.data() : text.size();
}

std::wstring narrowToWide(const char* text, std::size_t length)
{
    if (length == 0)
        return {};
    const std::string copy(text, length);
    std::mbstate_t state{};
    const char* source = copy.c_str();
    const std::size_t needed = std::mbsrtowcs(nullptr, &source, 0, &state);
    if (needed == static_cast<std::size_t>(-1))
        return {};
    std::wstring result(needed, L'\0');
    state = std::mbstate_t{};
    source = copy.c_str();
    if (std::mbsrtowcs(result.data(), &source, needed, &state) == static_cast<std::size_t>(-1))
        return {};
    return result;
}

std::uint32_t milliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

void TvUtility::tokenize(std::vector<std::string>& tokens, const std::string& text, const char* separators)
{
    tokens.clear();
    splitText(text.c_str(), std::strlen(text.c_str()), separators,
              [&](const std::string& token) { tokens.push_back(token); });
}

void TvUtility::tokenize(std::vector<std::vector<char>>& tokens, const char* text, const char* separators)
{
    tokens.clear();
    if (text == nullptr)
        return;
    splitText(text, std::strlen(text), separators, [&](const std::string& token) {
        std::vector<char> stored(token.begin(), token.end());
        stored.push_back('\0');
        tokens.push_back(std::move(stored));
    });
}

TvApiReturn TvUtility::getTokens(std::vector<std::vector<char>>& tokens, const char* text, const char* separators)
{
    tokenize(tokens, text, separators);
    return 0;
}

TvApiReturn TvUtility::getNextToken(std::vector<char>& token, std::istream& stream, const char* separators)
{
    token.clear();
    if (separators == nullptr || *separators == '\0') {
        token.push_back('\0');
        return 0;
    }
    TvApiReturn status = 1;
    for (;;) {
        char c = '\0';
        if (!stream.get(c))
            break;
        if (isSeparator(c, separators)) {
            if (token.empty())
                continue;
            status = 0;
            break;
        }
        token.push_back(c);
    }
    token.push_back('\0');
    return status;
}

bool TvUtility::splitFilePath(std::string& folder, std::string& name, std::string& extension,
                              const std::string& path)
{
    const std::string text(path.c_str());
    const std::size_t driveLength = text.size() >= 2 && text[1] == ':' ? 2 : 0;
    const std::size_t lastSeparator = text.find_last_of("\\/");
    const std::size_t nameStart =
        lastSeparator == std::string::npos || lastSeparator < driveLength ? driveLength : lastSeparator + 1;
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = text.size();
    folder = text.substr(0, nameStart);
    name = text.substr(nameStart, dot - nameStart);
    extension = text.substr(dot);
    return true;
}

bool TvUtility::splitFilePath(std::wstring& folder, std::wstring& name, std::wstring& extension,
                              const std::wstring& path)
{
    return Ioxen::splitFilePath(folder, name, extension, path);
}

std::string TvUtility::getExtendCord(const std::string& fileName)
{
    const std::size_t length = std::strlen(fileName.c_str());
    for (std::size_t i = length; i > 0; --i) {
        const char c = fileName[i - 1];
        if (c == '.')
            return fileName.substr(i, length - i);
        if (c == '\\' || c == '/')
            break;
    }
    return {};
}

void TvUtility::toLowerCase(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text + 32);
}

void TvUtility::toLowerCase(std::vector<char>& text)
{
    const std::size_t length = vectorTextLength(text);
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] + 32);
}

bool TvUtility::equals(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

bool TvUtility::equals(const std::vector<char>& a, const char* b)
{
    const std::string text(a.data(), vectorTextLength(a));
    return equals(text.c_str(), b);
}

int TvUtility::index(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || *pattern == '\0')
        return -1;
    const char* found = std::strstr(text, pattern);
    return found ? static_cast<int>(found - text) : -1;
}

int TvUtility::index(const std::vector<char>& text, const char* pattern)
{
    const std::string copy(text.data(), vectorTextLength(text));
    return index(copy.c_str(), pattern);
}

void TvUtility::swapBytes(char* destination, std::uint64_t count, const char* source)
{
    for (std::uint64_t i = 0; i < count; ++i)
        destination[i] = source[count - 1 - i];
}

bool TvUtility::convertHexToInteger(int& value, const char* text)
{
    // Unsigned arithmetic: high digits shift out without overflow.
    std::uint32_t result = 0;
    for (const char* c = text ? text : ""; *c != '\0'; ++c) {
        std::uint32_t digit;
        if (*c >= '0' && *c <= '9')
            digit = static_cast<std::uint32_t>(*c - '0');
        else if (*c >= 'a' && *c <= 'f')
            digit = static_cast<std::uint32_t>(*c - 'a' + 10);
        else if (*c >= 'A' && *c <= 'F')
            digit = static_cast<std::uint32_t>(*c - 'A' + 10);
        else
            return false;
        result = (result << 4) + digit;
    }
    value = static_cast<int>(result);
    return true;
}

std::string TvUtility::convertWStringToString(const std::wstring& text)
{
    if (text.empty())
        return {};
    // Sized from the conversion: a character may take several bytes.
    const std::wstring copy(text.c_str());
    std::mbstate_t state{};
    const wchar_t* source = copy.c_str();
    const std::size_t needed = std::wcsrtombs(nullptr, &source, 0, &state);
    if (needed == static_cast<std::size_t>(-1))
        return {};
    std::string result(needed, '\0');
    state = std::mbstate_t{};
    source = copy.c_str();
    if (std::wcsrtombs(result.data(), &source, needed, &state) == static_cast<std::size_t>(-1))
        return {};
    return result;
}

std::string TvUtility::convertTStringToString(const std::wstring& text)
{
    return convertWStringToString(text);
}

std::wstring TvUtility::convertStringToWString(const std::string& text)
{
    return narrowToWide(text.c_str(), std::strlen(text.c_str()));
}

std::wstring TvUtility::convertCharactorArrayToTString(const std::vector<char>& text)
{
    return narrowToWide(text.data(), vectorTextLength(text));
}

std::wstring TvUtility::convertCharactorArrayToTString(const char* text)
{
    return text ? narrowToWide(text, std::strlen(text)) : std::wstring();
}

std::int64_t PolyApiTimer::startTimer()
{
    if (m_freeCount > 0) {
        for (std::size_t i = 0; i < m_busy.size(); ++i) {
            if (!m_busy[i]) {
                m_startTimes[i] = milliseconds();
                m_busy[i] = true;
                --m_freeCount;
                return static_cast<std::int64_t>(i);
            }
        }
        return -1;
    }
    m_startTimes.push_back(milliseconds());
    m_busy.push_back(true);
    return static_cast<std::int64_t>(m_busy.size() - 1);
}

std::uint32_t PolyApiTimer::stopTimer(std::uint64_t slot)
{
    if (slot >= m_busy.size())
        return 0;
    const std::uint32_t now = milliseconds();
    // Stopping an idle slot again must not count it free twice, or a later
    // start would find the count positive with no free slot.
    if (m_busy[slot]) {
        m_busy[slot] = false;
        ++m_freeCount;
    }
    return now - m_startTimes[slot];
}

} // namespace TrivanApi
