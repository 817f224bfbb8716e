#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>
#include <string_view>

namespace Platform {

// Linux places standing in for the Windows per-user folders. XDG variables
// that are empty or relative are ignored, as the XDG base directory rules say.
// An empty path means the home folder is unknown.

// The user profile: $HOME, else the password database entry.
PLATFORM_EXPORT std::filesystem::path userProfileFolder();
// Roaming application data: $XDG_DATA_HOME, default ~/.local/share.
PLATFORM_EXPORT std::filesystem::path dataHome();
// Temporary work files: $XDG_CACHE_HOME, default ~/.cache.
PLATFORM_EXPORT std::filesystem::path cacheHome();
// Per-user settings: $XDG_CONFIG_HOME, default ~/.config.
PLATFORM_EXPORT std::filesystem::path configHome();
// Per-session runtime files (locks): $XDG_RUNTIME_DIR, else cacheHome().
PLATFORM_EXPORT std::filesystem::path runtimeFolder();

// Joins a backslash-joined fragment such as "\\..\\config\\appconfig.ini" onto
// base, piece by piece; backslashes and slashes both separate, empty pieces
// are dropped.
PLATFORM_EXPORT std::filesystem::path joinFragment(const std::filesystem::path& base,
                                                   std::wstring_view fragment);

// A fragment meant for the user profile folder; one that starts with
// "AppData\\Roaming" (any case) goes under dataHome() instead.
PLATFORM_EXPORT std::filesystem::path profilePath(std::wstring_view fragment);

} // namespace Platform
