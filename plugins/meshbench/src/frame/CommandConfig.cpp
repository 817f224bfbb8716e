#include "frame/CommandConfig.h"

#include "frame/TextConversion.h"

#include <basekit/InstallationSettings.h>
#include <basekit/commonConfigurator.h>

CommandConfig::CommandConfig(const std::wstring& pluginName, const std::wstring& commandName)
{
    std::string language;
    getLanguageConfiguration(language);
    if (language.empty()) {
        status_ = -1;
        return;
    }
    language_ = toWide(language);
    configurator_ = getCommonConfigurator(language_, pluginName, L"cmd" + commandName);
    if (configurator_ == nullptr)
        status_ = -2;
}

CommandConfig::~CommandConfig()
{
    if (configurator_ != nullptr)
        configurator_->release();
}

std::wstring CommandConfig::getText(const std::wstring& key, bool failWhenMissing)
{
    if (status_ != 0 || configurator_ == nullptr)
        return std::wstring();
    return configurator_->get(key, failWhenMissing);
}

std::string CommandConfig::getNarrowText(const std::wstring& key)
{
    return toNarrow(getText(key));
}
