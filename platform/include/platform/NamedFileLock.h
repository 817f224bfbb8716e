#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// A lock shared by every process of the user, standing in for a named mutex:
// an advisory flock on a lock file, held from construction to destruction.
// The constructor waits without a time-out. Each object opens the file anew,
// so two objects on the same file exclude each other across threads too; the
// lock is not recursive.
class PLATFORM_EXPORT NamedFileLock {
public:
    explicit NamedFileLock(const std::filesystem::path& lockFile);
    ~NamedFileLock();

    NamedFileLock(const NamedFileLock&) = delete;
    NamedFileLock& operator=(const NamedFileLock&) = delete;

    // The lock file for a mutex name such as "TV3CONFIG_MUTEX", in
    // runtimeFolder(); the name is encoded so it stays inside that folder.
    static std::filesystem::path pathForName(std::wstring_view name);

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock could not be taken; empty when it is held.
    const std::string& errorText() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

} // namespace Platform
