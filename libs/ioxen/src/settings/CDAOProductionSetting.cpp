#include "settings/CDAOProductionSetting.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <platform/TextConversion.h>

#include "settings/XmlPullReader.h"
#include "text/SafeReplacement.h"

namespace Ioxen {

CDAOProductionSettingI::~CDAOProductionSettingI() = default;

CDAOProductionSettingI& GetDAOProductionSetting() {
    static CDAOProductionSetting settings;
    return settings;
}

// The root folder of the file system stands for the root of the current drive.
const wchar_t* const CDAOProductionSetting::kDefaultPath = L"/production.config";

namespace {

std::uint32_t nameKey(const std::wstring& name) {
    std::uint32_t sum = 0;
    for (wchar_t c : name) {
        const auto v = static_cast<std::uint32_t>(c);
        if (v > 0xFFFF && v <= 0x10FFFF) {
            // The two code units of a surrogate pair.
            sum += 0xD800 + ((v - 0x10000) >> 10);
            sum += 0xDC00 + ((v - 0x10000) & 0x3FF);
        } else {
            sum += v;
        }
    }
    return sum;
}

std::unique_ptr<std::wstring> copyOf(const wchar_t* text) {
    return text ? std::make_unique<std::wstring>(text) : nullptr;
}

// Attribute text: markup characters and the white space that attribute
// normalisation would fold are written as references, so the file reads
// back to the same text.
void appendAttribute(std::string& out, const std::wstring& text) {
    for (char c : convertWStringToString(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

// The file is written as a text-mode stream writes it: every line feed
// becomes carriage return and line feed.
void appendText(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
}

} // namespace

CDAOProductionSetting::CDAOProductionSetting(std::wstring path) : m_path(std::move(path)) { Reload(); }

CDAOProductionSetting::~CDAOProductionSetting() = default;

int CDAOProductionSetting::Reload() {
    m_entries.clear();
    m_byName.clear();
    m_entries.emplace_back();  // the root
    m_loadStatus = read();
    return m_loadStatus;
}

int CDAOProductionSetting::read() {
    XmlPullReader reader;
    switch (reader.open(Platform::pathFromWide(m_path).string())) {
    case XmlPullReader::OpenResult::FileNotOpened: return eIoxenFileNotFound;
    case XmlPullReader::OpenResult::ReaderNotMade: return eIoxenFileAccess;
    case XmlPullReader::OpenResult::Opened: break;
    }
    std::size_t parent = 0;
    auto node = reader.next();
    for (; node != XmlPullReader::Node::End && node != XmlPullReader::Node::Error; node = reader.next()) {
        if (node == XmlPullReader::Node::Element && reader.name() == L"setting") {
            // A setting without name is kept under the empty name.
            const std::wstring name = reader.attribute("name").value_or(std::wstring());
            const auto value = reader.attribute("value");
            const std::size_t index = append(name.c_str(), value ? value->c_str() : nullptr, parent);
            if (!reader.isEmptyElement()) parent = index;
        } else if (node == XmlPullReader::Node::EndElement && reader.name() == L"setting") {
            parent = m_entries[parent].parent;
        }
    }
    // A broken document keeps the settings read before the fault but says so.
    return node == XmlPullReader::Node::Error ? eIoxenNotRecognised : eIoxenSuccess;
}

std::size_t CDAOProductionSetting::append(const wchar_t* name, const wchar_t* value, std::size_t parent) {
    Entry entry;
    entry.index = m_entries.size();
    entry.name = copyOf(name);
    entry.value = copyOf(value);
    entry.parent = parent;
    m_entries.push_back(std::move(entry));
    const std::size_t index = m_entries.size() - 1;
    m_entries[parent].children.push_back(index);
    file(index);
    return index;
}

void CDAOProductionSetting::file(std::size_t index) {
    if (m_entries[index].name) m_byName[nameKey(*m_entries[index].name)].push_back(index);
}

void CDAOProductionSetting::unfile(std::size_t index) {
    if (!m_entries[index].name) return;
    const auto bucket = m_byName.find(nameKey(*m_entries[index].name));
    if (bucket == m_byName.end()) return;
    auto& indices = bucket->second;
    indices.erase(std::remove(indices.begin(), indices.end(), index), indices.end());
    if (indices.empty()) m_byName.erase(bucket);
}

bool CDAOProductionSetting::FindIndex(std::size_t& index, const wchar_t* name) const {
    if (!name) return false;
    const std::wstring wanted(name);
    const auto bucket = m_byName.find(nameKey(wanted));
    if (bucket == m_byName.end()) return false;
    for (std::size_t candidate : bucket->second) {
        if (m_entries[candidate].name && *m_entries[candidate].name == wanted) {
            index = candidate;
            return true;
        }
    }
    return false;
}

bool CDAOProductionSetting::GetSetting(ProductionSettingS& out, const wchar_t* name) const {
    std::size_t index = 0;
    return FindIndex(index, name) && GetSetting(out, index);
}

bool CDAOProductionSetting::GetSetting(ProductionSettingS& out, std::size_t index) const {
    if (index >= m_entries.size()) return false;
    const Entry& entry = m_entries[index];
    out.index = index;
    out.name = entry.name ? entry.name->c_str() : nullptr;
    out.value = entry.value ? entry.value->c_str() : nullptr;
    return true;
}

bool CDAOProductionSetting::GetValue(const wchar_t*& value, const wchar_t* name) const {
    std::size_t index = 0;
    return FindIndex(index, name) && GetValue(value, index);
}

bool CDAOProductionSetting::GetValue(const wchar_t*& value, std::size_t index) const {
    if (index >= m_entries.size()) return false;
    value = m_entries[index].value ? m_entries[index].value->c_str() : nullptr;
    return true;
}

bool CDAOProductionSetting::GetValueTokens(std::vector<std::vector<char>>& out, const wchar_t* name,
                                           const char* separators) const {
    std::size_t index = 0;
    if (!FindIndex(index, name)) return false;
    const std::wstring* value = m_entries[index].value.get();
    const std::string narrow = value ? convertWStringToString(*value) : std::string();
    tokenize(out, narrow.c_str(), separators);
    return true;
}

bool CDAOProductionSetting::GetChildren(std::vector<std::size_t>& out, std::size_t index) const {
    if (index >= m_entries.size()) return false;
    out = m_entries[index].children;
    return true;
}

bool CDAOProductionSetting::SetValue(std::size_t index, const wchar_t* value) {
    if (index >= m_entries.size() || !m_entries[index].name) return false;
    m_entries[index].value = copyOf(value);
    return true;
}

bool CDAOProductionSetting::SetValue(const wchar_t* name, const wchar_t* value) {
    std::size_t index = 0;
    return FindIndex(index, name) && SetValue(index, value);
}

bool CDAOProductionSetting::AddSetting(const ProductionSettingS& setting, std::size_t parentIndex) {
    if (parentIndex >= m_entries.size() || !setting.name) return false;
    append(setting.name, setting.value, parentIndex);
    return true;
}

bool CDAOProductionSetting::AddSetting(const ProductionSettingS& setting, const wchar_t* parentName) {
    std::size_t parent = 0;
    return FindIndex(parent, parentName) && AddSetting(setting, parent);
}

bool CDAOProductionSetting::RemoveSetting(std::size_t index) {
    if (index >= m_entries.size()) return false;
    // The subtree, parents before children; released children first.
    std::vector<std::size_t> subtree{index};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (std::size_t child : m_entries[subtree[i]].children) subtree.push_back(child);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Entry& entry = m_entries[*it];
        auto& siblings = m_entries[entry.parent].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), *it), siblings.end());
        unfile(*it);
        entry.name.reset();
        entry.value.reset();
        entry.children.clear();
    }
    return true;
}

bool CDAOProductionSetting::RemoveSetting(const wchar_t* name) {
    std::size_t index = 0;
    return FindIndex(index, name) && RemoveSetting(index);
}

int CDAOProductionSetting::write(const std::string& path) const {
    std::string text;
    appendText(text, "<?xml version='1.0' encoding='UTF-8'?>\n\r");
    appendText(text, "<setting_body>\n\r");
    // Depth first in child order, without recursion: a frame is an entry
    // and how many of its children were written.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
    while (!stack.empty()) {
        auto& [index, next] = stack.back();
        const Entry& entry = m_entries[index];
        if (next == entry.children.size()) {
            const std::size_t depth = stack.size();
            const std::size_t done = index;
            stack.pop_back();
            if (done != 0 && !entry.children.empty()) {
                appendText(text, std::string(depth, '\t').c_str());
                appendText(text, "</setting>\r\n");
            }
            continue;
        }
        const std::size_t child = entry.children[next++];
        if (child >= m_entries.size()) return eIoxenBrokenTable;
        const Entry& c = m_entries[child];
        const std::size_t depth = stack.size() + 1;  // the root's children have depth 2
        std::string line(depth, '\t');
        line += "<setting name=\"";
        appendAttribute(line, c.name ? *c.name : std::wstring());
        line += "\" ";
        if (c.value) {
            line += "value=\"";
            appendAttribute(line, *c.value);
            line += "\" ";
        }
        line += c.children.empty() ? "/>\r\n" : ">\r\n";
        appendText(text, line.c_str());
        if (!c.children.empty()) stack.emplace_back(child, 0);
    }
    appendText(text, "</setting_body>\n\r");

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return eIoxenFileAccess;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return out.fail() ? eIoxenFileAccess : eIoxenSuccess;
}

int CDAOProductionSetting::Save() {
    SafeReplacement replacement;
    if (!replacement.begin(m_path)) return eIoxenFileAccess;
    int status = eIoxenFileAccess;
    try {
        status = write(Platform::pathFromWide(m_path).string());
    } catch (...) {
        status = eIoxenFileAccess;
    }
    if (status < 0) {
        if (!replacement.rollback()) return eIoxenFileAccess;
        return status;
    }
    replacement.commit();
    return eIoxenSuccess;
}

} // namespace Ioxen
