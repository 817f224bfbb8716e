#pragma once

#include <basekit/commonConfiguratorBase.h>

#include <map>
#include <mutex>
#include <string>

// The process-wide table of configurator values by plug-in name + "." +
// sub-name. Configurators are made and released on several threads (the
// event loop, the window's UI thread), so every access takes the lock.
class ConfiguratorCache {
public:
    static ConfiguratorCache& instance();

    // Copies the cached values into out; false when there is no entry.
    bool copy(const std::wstring& name, commonConfiguratorBase::ValueMap& out);
    // Exchanges values with the entry (creating it when absent).
    void exchange(const std::wstring& name, commonConfiguratorBase::ValueMap& values);

private:
    std::mutex mutex_;
    std::map<std::wstring, commonConfiguratorBase::ValueMap> entries_;
};
