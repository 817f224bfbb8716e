// Fuzz target of the NASTRAN bulk data reader: the input becomes a .nas file.
#include <ioxen/CDAOBulkAdapter.h>

#include <facetta/PolyHedronI.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = (std::filesystem::temp_directory_path() / "nastran-fuzz-XXXXXX.nas").string();
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) return 0;
    const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written) {
        Facetta::PolyHedronI* mesh = nullptr;
        Ioxen::CDAOBulkAdapter::ImportFile(mesh, std::filesystem::path(path).wstring().c_str(), L"", nullptr);
        delete mesh;
    }
    std::remove(path.c_str());
    return 0;
}
