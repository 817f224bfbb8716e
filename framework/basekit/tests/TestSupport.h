#pragma once

#include <filesystem>
#include <string>

namespace basekit_test {

// A private temporary folder for this test program; XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR, XDG_CACHE_HOME, XDG_DATA_HOME and HOME point inside it, so
// no test touches the real home folder.
const std::filesystem::path& scratchRoot();

// A new empty folder below scratchRoot().
std::filesystem::path freshFolder(const std::string& stem);

void writeFile(const std::filesystem::path& file, const std::string& bytes);

// A name no other test process uses, for folders beside the program.
std::string uniqueName(const std::string& stem);

// Text for test names: letters, digits and plain punctuation kept, anything
// else (white space, quotes, list separators) shown as '?'.
std::string printable(const std::wstring& text);
std::string printable(const std::string& text);

} // namespace basekit_test
