#include <platform/XdgPlaces.h>

#include "PathPiece.h"

#include <platform/TextConversion.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

std::filesystem::path absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return std::filesystem::path(value);
}

std::filesystem::path xdgPlace(const char* variable, const char* defaultUnderHome)
{
    std::filesystem::path place = absoluteVariable(variable);
    if (!place.empty())
        return place;
    const std::filesystem::path home = userProfileFolder();
    if (home.empty())
        return {};
    return home / defaultUnderHome;
}

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

std::filesystem::path userProfileFolder()
{
    std::filesystem::path home = absoluteVariable("HOME");
    if (!home.empty())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr
        && result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return std::filesystem::path(result->pw_dir);
    return {};
}

std::filesystem::path dataHome() { return xdgPlace("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path cacheHome() { return xdgPlace("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path configHome() { return xdgPlace("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path runtimeFolder()
{
    std::filesystem::path runtime = absoluteVariable("XDG_RUNTIME_DIR");
    return runtime.empty() ? cacheHome() : runtime;
}

std::filesystem::path joinFragment(const std::filesystem::path& base, std::wstring_view fragment)
{
    std::filesystem::path result = base;
    for (const std::wstring& piece : detail::splitPieces(fragment, true))
        result /= pathFromWide(piece);
    return result;
}

std::filesystem::path profilePath(std::wstring_view fragment)
{
    const std::vector<std::wstring> pieces = detail::splitPieces(fragment, true);
    std::size_t first = 0;
    std::filesystem::path result;
    if (pieces.size() >= 2 && equalsIgnoringCase(pieces[0], L"AppData")
        && equalsIgnoringCase(pieces[1], L"Roaming")) {
        result = dataHome();
        first = 2;
    } else {
        result = userProfileFolder();
    }
    if (result.empty())
        return {};
    for (std::size_t i = first; i < pieces.size(); ++i)
        result /= pathFromWide(pieces[i]);
    return result;
}

} // namespace Platform
