#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/commonConfiguratorBase.h>

#include <set>
#include <string>

class commonConfigurator;

// A new configurator for the language, plug-in name and sub-name (each may be
// empty); the caller ends it with release().
BASEKIT_EXPORT commonConfigurator* getCommonConfigurator(const std::wstring& language, const std::wstring& pluginName,
                                                         const std::wstring& subName);

// Message texts and settings of one plug-in and sub-name in one language:
// up to three "config.json" files (the sub-name's, the plug-in's and the
// installation's, first one wins) flattened to dotted keys, with the user's
// stored values laid over them. Values marked persistent are stored for the
// user when the configurator is released; the final values are kept for the
// next configurator of the same names in this process.
class BASEKIT_EXPORT commonConfigurator : public commonConfiguratorBase {
public:
    void release() override;
    int returnZero() override;
    const std::wstring& get(const std::wstring& key, bool failWhenMissing = false) override;
    void set(const std::wstring& key, const std::wstring& value) override;
    const ValueMap& getAll() override;
    const std::wstring& getJsonText() override;
    // The key's value is stored for the user at release.
    virtual void setPersistent(const std::wstring& key);

protected:
    ~commonConfigurator() override;

private:
    friend commonConfigurator* getCommonConfigurator(const std::wstring&, const std::wstring&, const std::wstring&);
    commonConfigurator(const std::wstring& language, const std::wstring& pluginName, const std::wstring& subName);

    void readConfigurationFiles();
    std::wstring cacheKey() const;
    void readUserValues();
    bool writeUserValues();

    std::wstring language_;
    std::wstring pluginName_;
    std::wstring subName_;
    std::wstring installationFile_;
    std::wstring pluginFile_;
    std::wstring subFile_;
    std::wstring userKey_;
    std::wstring companyName_;
    std::wstring applicationName_;
    ValueMap values_;
    std::set<std::wstring> persistentKeys_;
    std::wstring jsonText_;
};
