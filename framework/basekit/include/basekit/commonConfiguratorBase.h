#pragma once

#include <basekit/BasekitExport.h>

#include <map>
#include <string>

// Key lookup of message texts and settings. Objects are ended with release().
class BASEKIT_EXPORT commonConfiguratorBase {
public:
    using ValueMap = std::map<std::wstring, std::wstring>;

    // Deletes the object.
    virtual void release() = 0;
    virtual int returnZero() = 0;
    // The value of a dotted key. A missing key throws StageException
    // ("configuration not found") when failWhenMissing is set, else gives an
    // empty text.
    virtual const std::wstring& get(const std::wstring& key, bool failWhenMissing = false) = 0;
    virtual void set(const std::wstring& key, const std::wstring& value) = 0;
    virtual const ValueMap& getAll() = 0;
    // The merged top-level content of the configuration files as JSON text;
    // empty when the values came from the process cache.
    virtual const std::wstring& getJsonText() = 0;

protected:
    virtual ~commonConfiguratorBase();
};
