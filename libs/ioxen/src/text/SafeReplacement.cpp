#include "text/SafeReplacement.h"

#include <cstdio>
#include <system_error>

#include <ioxen/TextUtilities.h>
#include <platform/TextConversion.h>

namespace Ioxen {

bool SafeReplacement::begin(const std::wstring& path) {
    m_path = path;
    m_backupPath.clear();
    m_hadFile = fileExists(path.c_str());
    if (!m_hadFile) return true;
    return backupFile(m_backupPath, path.c_str());
}

void SafeReplacement::commit() {
    if (!m_hadFile) return;
    std::error_code error;
    std::filesystem::remove(Platform::pathFromWide(m_backupPath), error);
}

bool SafeReplacement::rollback() {
    std::error_code error;
    const std::filesystem::path target = Platform::pathFromWide(m_path);
    // Only a file the writer made goes; a folder of that name is not ours.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(target, error)))
        std::filesystem::remove(target, error);
    if (!m_hadFile) return true;
    // The target is gone, so the plain rename cannot replace anything.
    std::filesystem::rename(Platform::pathFromWide(m_backupPath), Platform::pathFromWide(m_path), error);
    return !error;
}

} // namespace Ioxen
