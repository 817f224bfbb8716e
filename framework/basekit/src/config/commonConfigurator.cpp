#include <basekit/commonConfigurator.h>

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>
#include <basekit/JsonDocument.h>
#include <basekit/StageException.h>

#include "config/ConfiguratorCache.h"

#include <platform/NamedFileLock.h>
#include <platform/ProgramFolder.h>
#include <platform/SettingsStore.h>
#include <platform/TextConversion.h>

#include <mutex>

namespace {

const wchar_t* const kMutexName = L"TV3CONFIG_MUTEX";

const std::wstring& emptyText()
{
    static const std::wstring empty;
    return empty;
}

// A caller's name becomes one folder name: one that could step out of the
// installation ("..", separators) names no file at all.
bool safePiece(const std::wstring& piece)
{
    return piece != L"." && piece != L".." && piece.find_first_of(L"/\\", 0) == std::wstring::npos &&
           piece.find(L'\0') == std::wstring::npos;
}

std::wstring joinPath(std::initializer_list<std::wstring> pieces)
{
    std::filesystem::path path = Platform::programFolder();
    if (path.empty())
        return {};
    for (const std::wstring& piece : pieces) {
        // An empty piece adds nothing, as a doubled separator would.
        if (!piece.empty())
            path /= Platform::pathFromWide(piece);
    }
    return Platform::wideFromPath(path);
}

std::wstring installationName(int type)
{
    std::string narrow;
    std::wstring wide;
    if (getConfiguration(type, narrow, nullptr) == 0)
        convertMbs2Wcs(narrow, wide);
    return wide;
}

// Adds prefix + key for every string member, keeping values already present.
void flatten(const JsonValue::ObjectType& object, const std::wstring& prefix, commonConfiguratorBase::ValueMap& values)
{
    for (const auto& [key, member] : object) {
        if (member.isString())
            values.emplace(prefix + key, member.getString());
        else if (member.isObject())
            flatten(member.getObject(), prefix + key + L".", values);
    }
}

void mergeJsonText(const JsonValue& fileRoot, std::wstring& jsonText)
{
    JsonValue merged;
    if (!merged.parse(jsonText).empty() || !merged.isObject()) {
        jsonText = fileRoot.serialize();
        return;
    }
    for (const auto& [key, member] : fileRoot.getObject())
        merged.getObject().emplace(key, member);
    jsonText = merged.serialize();
}

// The string at a dotted key of one file; keys of the file may not contain ".".
bool lookUp(const std::wstring& file, const std::wstring& key, std::wstring& out)
{
    const JsonDocument document(file, false);
    if (document.status() != JsonDocument::Loaded)
        return false;
    const JsonValue* node = &document.root();
    const std::vector<std::wstring> parts = split(key, L'.');
    if (parts.empty())
        return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!node->isObject())
            return false;
        const auto& object = node->getObject();
        const auto it = object.find(parts[i]);
        if (it == object.end())
            return false;
        node = &it->second;
    }
    if (!node->isString() || node->getString().empty())
        return false;
    out = node->getString();
    return true;
}

// Serialises access to the user's stored values within the process and,
// through a lock file, with the other processes of the user.
class UserValuesLock {
public:
    UserValuesLock() : inProcess_(processMutex()), file_(Platform::NamedFileLock::pathForName(kMutexName)) {}

private:
    static std::mutex& processMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::lock_guard<std::mutex> inProcess_;
    Platform::NamedFileLock file_;
};

} // namespace

commonConfiguratorBase::~commonConfiguratorBase() = default;

commonConfigurator* getCommonConfigurator(const std::wstring& language, const std::wstring& pluginName,
                                          const std::wstring& subName)
{
    return new commonConfigurator(language, pluginName, subName);
}

commonConfigurator::commonConfigurator(const std::wstring& language, const std::wstring& pluginName,
                                       const std::wstring& subName)
    : language_(language), pluginName_(pluginName), subName_(subName)
{
    if (safePiece(language_)) {
        installationFile_ = joinPath({L"..", L"resources", language_, L"config.json"});
        if (safePiece(pluginName_ + L".kpl")) {
            pluginFile_ = joinPath({L"..", L"plugin", pluginName_ + L".kpl", L"resources", language_, L"config.json"});
            if (safePiece(subName_))
                subFile_ = joinPath(
                    {L"..", L"plugin", pluginName_ + L".kpl", L"resources", subName_, language_, L"config.json"});
        }
    }

    // The cache is keyed by language too: one plug-in reads configurators of
    // different languages (the display's "gl" files beside the user's), and
    // a table read for one must not answer for the other.
    if (!ConfiguratorCache::instance().copy(cacheKey(), values_))
        readConfigurationFiles();

    companyName_ = installationName(ConfigCompanyName);
    applicationName_ = installationName(ConfigAppName);
    userKey_ = L"Software\\" + companyName_ + L"\\" + applicationName_ + L"\\Command\\" + pluginName_ + L"." + subName_;
    readUserValues();
}

commonConfigurator::~commonConfigurator()
{
    if (!persistentKeys_.empty() && !writeUserValues())
        return; // the stored values are the truth now; keep the cache as it was
    ConfiguratorCache::instance().exchange(cacheKey(), values_);
}

std::wstring commonConfigurator::cacheKey() const
{
    return language_ + L"/" + pluginName_ + L"." + subName_;
}

void commonConfigurator::readConfigurationFiles()
{
    for (const std::wstring* file : {&subFile_, &pluginFile_, &installationFile_}) {
        if (file->empty())
            continue;
        const JsonDocument document(*file, false);
        if (document.status() != JsonDocument::Loaded || !document.root().isObject())
            continue;
        flatten(document.root().getObject(), std::wstring(), values_);
        mergeJsonText(document.root(), jsonText_);
    }
}

void commonConfigurator::readUserValues()
{
    ValueMap stored;
    {
        UserValuesLock lock;
        const Platform::SettingsStore store(companyName_, applicationName_);
        if (store.readAllValues(userKey_, stored) != Platform::SettingsStore::Ok)
            return;
    }
    for (auto& [name, value] : stored)
        values_[name] = std::move(value);
}

bool commonConfigurator::writeUserValues()
{
    UserValuesLock lock;
    Platform::SettingsStore store(companyName_, applicationName_);
    for (const std::wstring& key : persistentKeys_) {
        const auto it = values_.find(key);
        const std::wstring& value = it != values_.end() ? it->second : emptyText();
        if (store.writeValue(userKey_, key, value) != Platform::SettingsStore::Ok)
            return false;
    }
    return true;
}

void commonConfigurator::release()
{
    delete this;
}

int commonConfigurator::returnZero()
{
    return 0;
}

const std::wstring& commonConfigurator::get(const std::wstring& key, bool failWhenMissing)
{
    const auto it = values_.find(key);
    if (it != values_.end())
        return it->second;
    for (const std::wstring* file : {&subFile_, &pluginFile_, &installationFile_}) {
        std::wstring text;
        if (!file->empty() && lookUp(*file, key, text))
            return values_[key] = std::move(text);
    }
    if (failWhenMissing)
        throw StageException("configuration not found");
    return emptyText();
}

void commonConfigurator::set(const std::wstring& key, const std::wstring& value)
{
    values_[key] = value;
}

void commonConfigurator::setPersistent(const std::wstring& key)
{
    persistentKeys_.insert(key);
}

const commonConfiguratorBase::ValueMap& commonConfigurator::getAll()
{
    return values_;
}

const std::wstring& commonConfigurator::getJsonText()
{
    return jsonText_;
}
