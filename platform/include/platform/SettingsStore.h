#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Per-user string values standing in for the current user's registry: one INI
// file per key under $XDG_CONFIG_HOME/<company>/<application>/. A key such as
// "Software\\Keldane\\Trivanta\\Command\\Meshbench.cmdX" is taken relative to
// "Software\\<company>\\<application>" when it starts with that (any case), so
// it maps to "Command/Meshbench.cmdX.ini". Every key piece is encoded so a key
// never leaves the folder. Names and values are UTF-8 on disk, escaped so any
// character (line breaks, '=', NUL) survives; values have no size limit.
// Writes replace the file atomically under a lock shared with other processes.
class PLATFORM_EXPORT SettingsStore {
public:
    static constexpr int Ok = 0;
    static constexpr int NotFound = -1;
    static constexpr int InvalidKey = -2;
    static constexpr int IoError = -3;

    SettingsStore(std::wstring_view company, std::wstring_view application);

    const std::filesystem::path& rootFolder() const { return m_root; }
    // The INI file of a key; empty for a key without pieces. Operations give
    // IoError when there is no home folder to keep settings in.
    std::filesystem::path fileForKey(std::wstring_view key) const;

    int readValue(std::wstring_view key, std::wstring_view name, std::wstring& value) const;
    // All values of a key, by name; NotFound when the key does not exist.
    int readAllValues(std::wstring_view key, std::map<std::wstring, std::wstring>& values) const;
    int listValueNames(std::wstring_view key, std::vector<std::wstring>& names) const;
    // Creates the key when needed.
    int writeValue(std::wstring_view key, std::wstring_view name, std::wstring_view value);
    int deleteValue(std::wstring_view key, std::wstring_view name);

private:
    std::wstring m_company;
    std::wstring m_application;
    std::filesystem::path m_root;
};

} // namespace Platform
