#pragma once

// The window's per-user settings: the look and the recent-file list, kept in
// the per-user settings store of the company and application names.

#include <QStringList>

#include <string>

class UserProfile {
public:
    static constexpr int kRecentFiles = 8;

    UserProfile(const std::wstring& company, const std::wstring& application);
    // From the toolkit application's organisation and application names.
    static UserProfile ofApplication();

    // The stored look number, or fallback when none (or no number) is stored.
    int readLook(int fallback) const;
    bool writeLook(int look) const;

    // At most kRecentFiles paths, most recent first.
    QStringList readRecentFiles() const;
    bool writeRecentFiles(const QStringList& paths) const;

private:
    std::wstring company_;
    std::wstring application_;
};
