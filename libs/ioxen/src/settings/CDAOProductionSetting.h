#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ioxen/CDAOProductionSettingI.h>
#include <ioxen/IoxenExport.h>

namespace Ioxen {

// The settings file: elements "setting" with the attributes "name" and
// "value", nested to form the tree, under the document element "setting_body".
class IOXEN_EXPORT CDAOProductionSetting final : public CDAOProductionSettingI {
public:
    // The path of the process-wide settings file.
    static const wchar_t* const kDefaultPath;

    // Reads path at once (see Reload for the status).
    explicit CDAOProductionSetting(std::wstring path = kDefaultPath);
    ~CDAOProductionSetting() override;

    // The status of the read made by the constructor or the last Reload.
    int loadStatus() const { return m_loadStatus; }

    int Reload() override;
    int Save() override;
    bool FindIndex(std::size_t& index, const wchar_t* name) const override;
    bool GetSetting(ProductionSettingS& out, const wchar_t* name) const override;
    bool GetSetting(ProductionSettingS& out, std::size_t index) const override;
    bool GetValue(const wchar_t*& value, const wchar_t* name) const override;
    bool GetValue(const wchar_t*& value, std::size_t index) const override;
    bool GetValueTokens(std::vector<std::vector<char>>& out, const wchar_t* name,
                        const char* separators) const override;
    bool GetChildren(std::vector<std::size_t>& out, std::size_t index) const override;
    bool SetValue(std::size_t index, const wchar_t* value) override;
    bool SetValue(const wchar_t* name, const wchar_t* value) override;
    bool AddSetting(const ProductionSettingS& setting, std::size_t parentIndex) override;
    bool AddSetting(const ProductionSettingS& setting, const wchar_t* parentName) override;
    bool RemoveSetting(std::size_t index) override;
    bool RemoveSetting(const wchar_t* name) override;

private:
    // Strings live on the heap so pointers handed out survive table growth.
    struct Entry {
        std::size_t index = 0;
        std::unique_ptr<std::wstring> name;
        std::unique_ptr<std::wstring> value;
        std::size_t parent = 0;
        std::vector<std::size_t> children;
    };

    int read();
    std::size_t append(const wchar_t* name, const wchar_t* value, std::size_t parent);
    void file(std::size_t index);
    void unfile(std::size_t index);
    // Writes the whole file; 0, -104 or -94.
    int write(const std::string& path) const;

    std::wstring m_path;
    std::vector<Entry> m_entries;
    // Entries by the sum of the UTF-16 code units of their names, in filing order.
    std::map<std::uint32_t, std::vector<std::size_t>> m_byName;
    int m_loadStatus = 0;
};

} // namespace Ioxen
