#pragma once

#include <cstddef>
#include <vector>

#include <ioxen/IoxenExport.h>

namespace Ioxen {

// One setting passed in or out. Strings handed out point into the settings
// object and stay valid until the setting is changed or removed or the
// object is reloaded.
struct ProductionSettingS {
    std::size_t index = 0;
    const wchar_t* name = nullptr;
    const wchar_t* value = nullptr;
};

// The production settings: a tree of named text settings read from the
// settings file. Entry 0 is the root (no name, no value); an entry's index
// never changes while the object lives. Not locked: one thread at a time.
class IOXEN_EXPORT CDAOProductionSettingI {
public:
    // Drops every change and reads the file again: 0, 4 no file, -104 no
    // reader, -105 a broken document (the settings before the fault are kept).
    virtual int Reload() = 0;
    // Writes the file, protecting the one it replaces: 0, -104 file
    // problems, -94 a broken child index.
    virtual int Save() = 0;
    virtual bool FindIndex(std::size_t& index, const wchar_t* name) const = 0;
    virtual bool GetSetting(ProductionSettingS& out, const wchar_t* name) const = 0;
    virtual bool GetSetting(ProductionSettingS& out, std::size_t index) const = 0;
    // value is null for a setting without value.
    virtual bool GetValue(const wchar_t*& value, const wchar_t* name) const = 0;
    virtual bool GetValue(const wchar_t*& value, std::size_t index) const = 0;
    // The pieces of the named setting's value between separator characters
    // (empty pieces dropped); false, out untouched, when there is no such setting.
    virtual bool GetValueTokens(std::vector<std::vector<char>>& out, const wchar_t* name,
                                const char* separators) const = 0;
    virtual bool GetChildren(std::vector<std::size_t>& out, std::size_t index) const = 0;
    // Only named entries take a value; a null value removes it.
    virtual bool SetValue(std::size_t index, const wchar_t* value) = 0;
    virtual bool SetValue(const wchar_t* name, const wchar_t* value) = 0;
    // Appends a copy of setting as the last child of the parent.
    virtual bool AddSetting(const ProductionSettingS& setting, std::size_t parentIndex) = 0;
    // Under the setting of that name; false, nothing added, when there is none.
    virtual bool AddSetting(const ProductionSettingS& setting, const wchar_t* parentName) = 0;
    // Removes the entry with all its descendants; other indices stay.
    virtual bool RemoveSetting(std::size_t index) = 0;
    virtual bool RemoveSetting(const wchar_t* name) = 0;

    virtual ~CDAOProductionSettingI();
};

// The process-wide settings, read from "/production.config" at the first
// call (safe against concurrent first calls) and kept until the process ends.
IOXEN_EXPORT CDAOProductionSettingI& GetDAOProductionSetting();

} // namespace Ioxen
