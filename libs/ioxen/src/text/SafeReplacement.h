#pragma once

#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include <fstream>
#include <new>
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

// Writes the file at path through write(std::ofstream&), which returns a
// status, under the ".back" protection: the old file comes back unless the
// whole write succeeded; data that fails on closing is a failed write, and
// running out of memory gives memoryFailure.
template <class Write>
int writeReplacing(const wchar_t* path, Write&& write, int memoryFailure = eIoxenStepFailed) {
    if (!path || !*path) return eIoxenFileAccess;
    SafeReplacement replacement;
    if (!replacement.begin(path)) return eIoxenFileAccess;
    int status = eIoxenSuccess;
    std::ofstream out(Platform::pathFromWide(path), std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        status = eIoxenFileAccess;
    } else {
        try {
            status = write(out);
        } catch (const std::bad_alloc&) {
            status = memoryFailure;
        }
        out.close();
        if (status == eIoxenSuccess && out.fail()) status = eIoxenFileAccess;
    }
    if (status == eIoxenSuccess) replacement.commit();
    else if (!replacement.rollback()) status = eIoxenFileAccess;
    return status;
}

} // namespace Ioxen
