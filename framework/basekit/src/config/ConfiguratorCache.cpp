#include "config/ConfiguratorCache.h"

ConfiguratorCache& ConfiguratorCache::instance()
{
    // Never destroyed: configurators held by static objects of other
    // libraries may still be released while the process exits.
    static ConfiguratorCache* cache = new ConfiguratorCache;
    return *cache;
}

bool ConfiguratorCache::copy(const std::wstring& name, commonConfiguratorBase::ValueMap& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(name);
    if (it == entries_.end())
        return false;
    out = it->second;
    return true;
}

void ConfiguratorCache::exchange(const std::wstring& name, commonConfiguratorBase::ValueMap& values)
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_[name].swap(values);
}
