#pragma once

#include <basekit/BasekitExport.h>

#include <string>

// Installation-wide settings of "appconfig.ini" (section "Panelhost").
enum ConfigurationType : int {
    ConfigAppName = 0,     // "appname"
    ConfigCompanyName = 1, // "companyname"
    ConfigLanguage = 2,    // "lang"
};

// Reads the key of the given type from folder/appconfig.ini, or, without a
// folder, from <program folder>/../config/appconfig.ini. 0 when the key holds
// a non-empty value (stored in value), -1 otherwise (value unchanged).
BASEKIT_EXPORT int getConfiguration(int type, std::string& value, const wchar_t* folder = nullptr);

// The language of the user-visible texts: the "lang" setting, where a missing
// value or "auto" becomes "ja" when the system language is Japanese, else
// "en". Always returns 0.
BASEKIT_EXPORT int getLanguageConfiguration(std::string& language);
