#pragma once

#include <basekit/BasekitExport.h>

#include <cstdint>
#include <string>
#include <vector>

// Narrow strings of the framework are UTF-8 (the multibyte form of text on
// Linux); wide strings hold one code point per wchar_t.

// Loads a shared library by path; a bare file name is looked for in the
// program folder first. Null when loading fails. The handle works with the
// system's dlsym and dlclose. (An overload of the system call, which takes
// two arguments.)
BASEKIT_EXPORT void* dlopen(const char* path);

// Folder of the running program, without a trailing separator.
BASEKIT_EXPORT std::string getModuleFolder();
BASEKIT_EXPORT std::string getCurrentFolder();
// 1 on success, 0 on failure.
BASEKIT_EXPORT int setCurrentFolder(const std::string& folder);

// Listing of the entries of a folder whose names match a wildcard pattern
// ("*" and "?"; "*.*" matches every name), in name order.
struct FolderListing;
// Null when nothing matches or the folder cannot be read.
BASEKIT_EXPORT FolderListing* OpenFolder(const std::string& folder, const std::string& pattern);
// 1 when a name was produced, 0 at the end of the listing.
BASEKIT_EXPORT int ReadFolder(FolderListing* handle, std::string& name);
// Ends the listing and frees it; returns 0.
BASEKIT_EXPORT int CloseFolder(FolderListing* handle);

// 0 for an empty input (out becomes empty); -1 when the input holds a sequence
// that cannot be converted (out unchanged); otherwise the number of characters
// written including a terminating null. Conversion stops at an embedded null.
BASEKIT_EXPORT int convertMbs2Wcs(const std::string& in, std::wstring& out);
BASEKIT_EXPORT int convertWcs2Mbs(const std::wstring& in, std::string& out);

// Pieces between separators; an empty piece between two separators is kept,
// an empty last piece is not (so ";a;;b;" gives "", "a", "", "b").
BASEKIT_EXPORT std::vector<std::string> split(const std::string& text, char separator);
BASEKIT_EXPORT std::vector<std::wstring> split(const std::wstring& text, wchar_t separator);

// Decimal digits in groups of three separated by "," (-1234567 -> "-1,234,567").
BASEKIT_EXPORT std::string formatNumber(std::int64_t value);

// 10: total physical memory in bytes; 11: memory the process uses, in bytes;
// any other kind: 0.
BASEKIT_EXPORT std::uint64_t getSystemStatus(int kind);

// Process-wide trace level, initially 0.
BASEKIT_EXPORT std::uint64_t* getTraceFunctionLevel();
