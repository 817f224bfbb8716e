// Feeds arbitrary bytes to the point-list reader, and writes what it read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <ioxen/CDAOPointCloudAdapter.h>
#include <platform/TextConversion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/point-list-fuzz-" + std::to_string(::getpid()) + ".xyz";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide = Platform::fromUtf8(path);
    std::vector<Ioxen::CDAOPointCloudAdapter::Point> points;
    std::vector<Ioxen::ColorS> colours;
    if (Ioxen::CDAOPointCloudAdapter::ImportFile(wide.c_str(), &points, &colours) != 0) __builtin_trap();
    if (!colours.empty() && colours.size() != points.size()) __builtin_trap();
    std::vector<Ioxen::ColorS> separate;
    if (Ioxen::CDAOPointCloudAdapter::ImportFile(wide.c_str(), ";, \t", &points, &separate) != 0) __builtin_trap();
    const std::wstring out = Platform::fromUtf8(path + ".out.xyz");
    if (Ioxen::CDAOPointCloudAdapter::ExportFile(out.c_str(), points, separate) != 0) __builtin_trap();
    std::remove((path + ".out.xyz").c_str());
    std::remove(path.c_str());
    return 0;
}
