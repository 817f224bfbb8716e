#include <platform/ProgramFolder.h>

#include <dlfcn.h>
#include <link.h>

namespace Platform {

std::filesystem::path programFile()
{
    std::error_code ec;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : file;
}

std::filesystem::path programFolder() { return programFile().parent_path(); }

std::filesystem::path moduleFolder(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return {};
    // The main program's link map has no name.
    if (map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0')
        return programFolder();
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(map->l_name, ec);
    if (ec)
        file = std::filesystem::absolute(map->l_name, ec);
    return file.parent_path();
}

} // namespace Platform
