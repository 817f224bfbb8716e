#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include <ioxen/IoxenExport.h>

// Text and file helpers shared by the readers and writers of the library.
// Token buffers are character vectors whose content ends with one NUL that is
// part of the vector. Narrow text is UTF-8 whatever the process locale, and
// numbers are read in the "C" locale.
namespace Ioxen {

using CharBuffer = std::vector<char>;

// Splits text at every separator character; runs of separators give no empty
// tokens. A null or empty text or separator set leaves out empty.
IOXEN_EXPORT void tokenize(std::vector<CharBuffer>& out, const char* text, const char* separators);

// Like tokenize, but with skipEmpty false every separator ends a token: two
// separators in a row give an empty token and a trailing separator an empty
// last token. An empty separator set leaves out empty. Returns 0.
IOXEN_EXPORT int getTokens(std::vector<CharBuffer>& out, const char* text, const char* separators, bool skipEmpty);

// Appends (without clearing out) the non-empty pieces of text between spaces. Returns 0.
IOXEN_EXPORT int splitAtSpaces(std::vector<std::string>& out, std::string text);

// Reads the next token of in, skipping the separators " ,\t\n\r"; the
// separator that ends a token is consumed. 0 for a token ended by a
// separator, 3 when the stream ended first (token holds what was read).
IOXEN_EXPORT int getNextToken(CharBuffer& token, std::istream& in);

IOXEN_EXPORT bool equals(const char* a, const char* b);
IOXEN_EXPORT bool equals(const CharBuffer& a, const char* b);

// A to Z become a to z in place; every other byte stays.
IOXEN_EXPORT void toLowerCase(CharBuffer& text);
IOXEN_EXPORT int toLowerCase(char* text);

// UTF-8 to wide text; an ill-formed sequence gives an empty string.
IOXEN_EXPORT std::wstring convertStringToWString(const std::string& text);
// The same for the NUL-terminated content of a token.
IOXEN_EXPORT std::wstring convertStringToWString(const CharBuffer& token);
// Wide text to UTF-8; a character without an encoding (a surrogate, a value
// above U+10FFFF) gives an empty string.
IOXEN_EXPORT std::string convertWStringToString(const std::wstring& text);

// Replaces the last "d" or "D" at or before lastIndex by "E" in text (a
// Fortran exponent), then reads a float like std::stof in the "C" locale:
// std::invalid_argument when no number can be read, std::out_of_range when it
// does not fit a float. A negative lastIndex replaces nothing; an index past
// the text is taken as its last character. The form without lastIndex
// replaces the first "d" or "D" instead.
IOXEN_EXPORT float parseFloat(char* text, int lastIndex);
IOXEN_EXPORT float parseFloat(char* text);
// The same reading without exceptions: 0 and the value, or -105 (not a
// number, or out of the float range) with value untouched.
IOXEN_EXPORT int tryParseFloat(char* text, int lastIndex, float& value);
IOXEN_EXPORT int tryParseFloat(char* text, float& value);
// The same replacement, then strtod in the "C" locale: 0 for text without a number.
IOXEN_EXPORT double parseDouble(char* text, int lastIndex);
IOXEN_EXPORT double parseDouble(char* text);

// Writes the count bytes of src into dst in reverse order.
IOXEN_EXPORT void swapBytes(char* dst, std::size_t count, const char* src);

// The text after the last "." of path when no "\" or "/" follows it and it is
// not empty; otherwise an empty string. The case is kept.
IOXEN_EXPORT std::wstring getExtendCord(const std::wstring& path);

// Splits path into folder (drive and directory with its trailing separator),
// bare file name and extension with its dot; "\" and "/" both separate. True.
IOXEN_EXPORT bool splitFilePath(std::wstring& folder, std::wstring& name, std::wstring& extension,
                                const std::wstring& path);

// True when path names a file that can be opened for reading.
IOXEN_EXPORT bool fileExists(const wchar_t* path);

// The backup name of path: path followed by ".back".
IOXEN_EXPORT std::wstring makeBackupName(const std::wstring& path);
// Sets backupPath to the backup name and renames the file to it. False when
// the rename fails, also when a file of the backup name exists (it is never
// replaced).
IOXEN_EXPORT bool backupFile(std::wstring& backupPath, const wchar_t* path);

// CIE 1931 XYZ to CIE RGB, each component clamped to [0, 1].
IOXEN_EXPORT void xyzToRgb(float* r, float* g, float* b, float x, float y, float z);

} // namespace Ioxen
