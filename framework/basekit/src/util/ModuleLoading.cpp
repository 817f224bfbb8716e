#include <basekit/CommonUtility.h>

#include <platform/ProgramFolder.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

void* dlopen(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    // A bare name is found beside the program before any search path is
    // tried, so the program always loads its own copy.
    if (std::strchr(path, '/') == nullptr) {
        const std::filesystem::path besideProgram = Platform::programFolder() / path;
        std::error_code ec;
        if (std::filesystem::is_regular_file(besideProgram, ec))
            return ::dlopen(besideProgram.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

std::string getModuleFolder()
{
    return Platform::programFolder().string();
}

std::string getCurrentFolder()
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::string() : folder.string();
}

int setCurrentFolder(const std::string& folder)
{
    if (folder.empty())
        return 0;
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    return ec ? 0 : 1;
}
