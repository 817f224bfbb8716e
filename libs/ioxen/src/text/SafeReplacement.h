#pragma once

#include <string>

namespace Ioxen {

// The writers' protection of an existing file: it is moved to its name plus
// ".back" before writing; the copy is removed after a complete write and
// moved back after a failed one.
class SafeReplacement {
public:
    // Sets an existing file at path aside. False when it exists and cannot be
    // moved aside; then nothing has changed and nothing may be written.
    bool begin(const std::wstring& path);
    // After a complete write: removes the set-aside copy.
    void commit();
    // After a failed write: removes the new file and puts the old one back.
    // False when the old file could not be put back.
    bool rollback();
    bool hadFile() const { return m_hadFile; }

private:
    std::wstring m_path;
    std::wstring m_backupPath;
    bool m_hadFile = false;
};

} // namespace Ioxen
