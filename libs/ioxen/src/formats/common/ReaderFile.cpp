#include "formats/common/ReaderFile.h"

#include <filesystem>
#include <istream>
#include <string>
#include <system_error>

#include <ioxen/TextUtilities.h>
#include <platform/TextConversion.h>

namespace Ioxen {

int ReaderFile::open(std::ifstream& in, const wchar_t* path) {
    if (!path || !*path) return eIoxenFileAccess;
    const std::filesystem::path file = Platform::pathFromWide(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return eIoxenFileAccess;
    in.open(file, std::ios::binary);
    return in.is_open() ? eIoxenSuccess : eIoxenFileAccess;
}

std::FILE* ReaderFile::openText(const wchar_t* path) {
    if (!path) return nullptr;
    return std::fopen(convertWStringToString(path).c_str(), "r");
}

std::streamoff ReaderFile::length(std::istream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.clear();
    in.seekg(0, std::ios::beg);
    return length;
}

std::streamoff ReaderFile::remaining(std::istream& in) {
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1)) return -1;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || end < here) return -1;
    return static_cast<std::streamoff>(end - here);
}

} // namespace Ioxen
