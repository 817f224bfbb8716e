#include "UserProfile.h"

#include <platform/SettingsStore.h>

#include <QCoreApplication>

#include <cwchar>

namespace {

constexpr wchar_t kWorkspaceKey[] = L"Workspace";
constexpr wchar_t kLookName[] = L"ApplicationLook";
constexpr wchar_t kRecentKey[] = L"Recent File List";

std::wstring recentName(int index)
{
    return L"File" + std::to_wstring(index + 1);
}

} // namespace

UserProfile::UserProfile(const std::wstring& company, const std::wstring& application)
    : company_(company), application_(application)
{
}

UserProfile UserProfile::ofApplication()
{
    return UserProfile(QCoreApplication::organizationName().toStdWString(),
                       QCoreApplication::applicationName().toStdWString());
}

int UserProfile::readLook(int fallback) const
{
    const Platform::SettingsStore store(company_, application_);
    std::wstring value;
    if (store.readValue(kWorkspaceKey, kLookName, value) != Platform::SettingsStore::Ok || value.empty())
        return fallback;
    wchar_t* end = nullptr;
    const long number = std::wcstol(value.c_str(), &end, 10);
    if (end == nullptr || *end != L'\0' || number < -2147483647L || number > 2147483647L)
        return fallback;
    return static_cast<int>(number);
}

bool UserProfile::writeLook(int look) const
{
    Platform::SettingsStore store(company_, application_);
    return store.writeValue(kWorkspaceKey, kLookName, std::to_wstring(look)) == Platform::SettingsStore::Ok;
}

QStringList UserProfile::readRecentFiles() const
{
    const Platform::SettingsStore store(company_, application_);
    QStringList paths;
    for (int i = 0; i < kRecentFiles; ++i) {
        std::wstring value;
        if (store.readValue(kRecentKey, recentName(i), value) == Platform::SettingsStore::Ok && !value.empty())
            paths << QString::fromStdWString(value);
    }
    return paths;
}

bool UserProfile::writeRecentFiles(const QStringList& paths) const
{
    Platform::SettingsStore store(company_, application_);
    bool written = true;
    for (int i = 0; i < kRecentFiles; ++i) {
        const int status = i < paths.size()
                               ? store.writeValue(kRecentKey, recentName(i), paths[i].toStdWString())
                               : store.deleteValue(kRecentKey, recentName(i));
        if (status != Platform::SettingsStore::Ok && status != Platform::SettingsStore::NotFound)
            written = false;
    }
    return written;
}
