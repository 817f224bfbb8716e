#pragma once

#include <cstdio>
#include <fstream>
#include <iosfwd>
#include <new>

#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

// The opening steps every model-file reader shares, with one status mapping:
// a path that cannot be read is eIoxenFileAccess, memory running out while
// reading is eIoxenNotCreated.
class ReaderFile {
public:
    // Opens the file named by a wide path (UTF-8 on the file system) for
    // binary reading. eIoxenSuccess, or eIoxenFileAccess for no path, a
    // folder (it opens as a stream but holds no data) or a file that does not
    // open.
    static int open(std::ifstream& in, const wchar_t* path);

    // Opens a card file for text reading with the C library; null for no
    // path or a file that does not open.
    static std::FILE* openText(const wchar_t* path);

    // Length of the whole stream, -1 when it cannot seek; leaves the stream
    // at its start with its state cleared.
    static std::streamoff length(std::istream& in);

    // Bytes from the current position to the end, -1 when unknown; the
    // position stays where it was.
    static std::streamoff remaining(std::istream& in);

    // Runs a read; memory running out becomes eIoxenNotCreated.
    template <typename Read>
    static auto guarded(Read&& read) -> decltype(read()) {
        try {
            return read();
        } catch (const std::bad_alloc&) {
            return eIoxenNotCreated;
        }
    }
};

} // namespace Ioxen
