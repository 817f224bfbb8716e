#include <basekit/InstallationSettings.h>

#include <basekit/CommonUtility.h>

#include "config/IniFile.h"

#include <platform/ProgramFolder.h>
#include <platform/TextConversion.h>

#include <cstdlib>

namespace {

const wchar_t* keyOfType(int type)
{
    switch (type) {
    case ConfigAppName: return L"appname";
    case ConfigCompanyName: return L"companyname";
    case ConfigLanguage: return L"lang";
    default: return nullptr;
    }
}

// The language the user's environment asks for, by POSIX precedence.
bool systemLanguageIsJapanese()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value[0] == 'j' && value[1] == 'a';
    }
    return false;
}

} // namespace

int getConfiguration(int type, std::string& value, const wchar_t* folder)
{
    const wchar_t* key = keyOfType(type);
    if (key == nullptr)
        return -1;
    const std::filesystem::path file = folder != nullptr
        ? Platform::pathFromWide(folder) / "appconfig.ini"
        : Platform::programFolder() / ".." / "config" / "appconfig.ini";
    IniFile ini;
    if (!ini.load(file))
        return -1;
    std::wstring text;
    if (!ini.value(L"Panelhost", key, text) || text.empty())
        return -1;
    std::string narrow;
    if (convertWcs2Mbs(text, narrow) < 0)
        return -1;
    value = narrow;
    return 0;
}

int getLanguageConfiguration(std::string& language)
{
    std::string value;
    if (getConfiguration(ConfigLanguage, value, nullptr) != 0)
        value = "auto";
    if (value == "auto")
        language = systemLanguageIsJapanese() ? "ja" : "en";
    else
        language = value;
    return 0;
}
