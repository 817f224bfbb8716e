#pragma once

#include <trivanapi/TrivanapiExport.h>
#include <trivanapi/TvApiReturn.h>

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace TrivanApi {

// Text, path and byte helpers of the commands. Narrow text is in the process's
// multi-byte code page (the C runtime's character-type locale); character
// vectors are read as NUL-terminated text.
class TRIVANAPI_EXPORT TvUtility {
public:
    // Splits at any character of separators; empty tokens are never produced.
    static void tokenize(std::vector<std::string>& tokens, const std::string& text, const char* separators);
    // The same, each token stored with a terminating NUL.
    static void tokenize(std::vector<std::vector<char>>& tokens, const char* text, const char* separators);
    // As tokenize; always 0.
    static TvApiReturn getTokens(std::vector<std::vector<char>>& tokens, const char* text, const char* separators);
    // Reads the next token (leading separators skipped, the ending one
    // consumed). 0: ended at a separator; 1: the stream ended. The token
    // always ends with a NUL.
    static TvApiReturn getNextToken(std::vector<char>& token, std::istream& stream, const char* separators);

    // Folder (drive and directory with its trailing separator), bare name and
    // extension with its dot; '\\' and '/' both separate; no length limits.
    static bool splitFilePath(std::string& folder, std::string& name, std::string& extension,
                              const std::string& path);
    static bool splitFilePath(std::wstring& folder, std::wstring& name, std::wstring& extension,
                              const std::wstring& path);
    // The extension of the last path part without its dot; empty when none.
    static std::string getExtendCord(const std::string& fileName);

    // A to Z become a to z; no other byte changes.
    static void toLowerCase(char* text);
    static void toLowerCase(std::vector<char>& text);
    static bool equals(const char* a, const char* b);
    static bool equals(const std::vector<char>& a, const char* b);
    // First position of pattern in text, -1 when absent (also for an empty pattern).
    static int index(const char* text, const char* pattern);
    static int index(const std::vector<char>& text, const char* pattern);
    // destination[i] = source[count - 1 - i]; the areas must not overlap.
    static void swapBytes(char* destination, std::uint64_t count, const char* source);
    // Hexadecimal digits to a 32-bit value ("FFFFFFFF" is -1); false, value
    // unchanged, on any other character.
    static bool convertHexToInteger(int& value, const char* text);

    // Conversions in the current character-type locale; text that cannot be
    // converted gives an empty result.
    static std::string convertWStringToString(const std::wstring& text);
    static std::string convertTStringToString(const std::wstring& text);
    static std::wstring convertStringToWString(const std::string& text);
    static std::wstring convertCharactorArrayToTString(const std::vector<char>& text);
    static std::wstring convertCharactorArrayToTString(const char* text);

    TvUtility& operator=(const TvUtility&) { return *this; }
    TvUtility& operator=(TvUtility&&) noexcept { return *this; }
};

// Elapsed milliseconds in numbered slots; a base of timed tools. Not
// synchronised: one thread at a time.
class TRIVANAPI_EXPORT PolyApiTimer {
public:
    // Index of the slot started (the lowest free one, else a new one).
    std::int64_t startTimer();
    // Milliseconds since the slot started (wrap-safe); 0 for an unknown slot.
    std::uint32_t stopTimer(std::uint64_t slot);

protected:
    std::vector<std::uint32_t> m_startTimes;
    std::vector<bool> m_busy;
    std::uint64_t m_freeCount = 0;
};

} // namespace TrivanApi
