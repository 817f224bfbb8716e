#include <platform/NamedFileLock.h>

#include "PathPiece.h"

#include <platform/XdgPlaces.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

NamedFileLock::NamedFileLock(const std::filesystem::path& lockFile)
{
    std::error_code ec;
    if (lockFile.has_parent_path())
        std::filesystem::create_directories(lockFile.parent_path(), ec);
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = "cannot open lock file " + lockFile.string() + ": " + std::strerror(errno);
        return;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_error = "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    m_fd = fd;
}

NamedFileLock::~NamedFileLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

std::filesystem::path NamedFileLock::pathForName(std::wstring_view name)
{
    return runtimeFolder() / (detail::encodePathPiece(name) + ".lock");
}

} // namespace Platform
