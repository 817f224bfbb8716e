#pragma once

#include <string>

class commonConfigurator;

// The texts and stored page values of one command: the configurator of the
// plug-in "Meshbench" and the section "cmd" + command name, in the
// configured language.
class CommandConfig {
public:
    CommandConfig(const std::wstring& pluginName, const std::wstring& commandName);
    ~CommandConfig();
    CommandConfig(const CommandConfig&) = delete;
    CommandConfig& operator=(const CommandConfig&) = delete;

    // The text of the key; empty when missing or without a configurator.
    std::wstring getText(const std::wstring& key, bool failWhenMissing = false);
    std::string getNarrowText(const std::wstring& key);
    // Null when making it failed.
    commonConfigurator* configurator() { return configurator_; }
    int status() const { return status_; }
    const std::wstring& language() const { return language_; }

private:
    int status_ = 0;
    std::wstring language_;
    commonConfigurator* configurator_ = nullptr;
};
