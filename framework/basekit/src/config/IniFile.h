#pragma once

#include <filesystem>
#include <string>

// Reader of profile-string files: "[section]" headers and "key=value" lines.
// Sections and keys match without regard to ASCII case, white space around
// keys and values is dropped, and one pair of enclosing quotes is removed from
// a value. The first matching line wins.
class IniFile {
public:
    // False when the file cannot be read; the content is then empty.
    bool load(const std::filesystem::path& file);

    // False when the section has no such key.
    bool value(const std::wstring& section, const std::wstring& key, std::wstring& out) const;

private:
    std::wstring text_;
};
