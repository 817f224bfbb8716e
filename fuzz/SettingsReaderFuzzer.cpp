// Feeds arbitrary bytes to the settings-file reader; what it kept is saved
// and must read back as the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <platform/TextConversion.h>

#include "settings/CDAOProductionSetting.h"

namespace {

// Names and values of the tree in depth-first order, with the depth.
void dump(const Ioxen::CDAOProductionSetting& settings, std::size_t index, int depth, std::vector<std::wstring>& out) {
    Ioxen::ProductionSettingS setting;
    if (!settings.GetSetting(setting, index)) __builtin_trap();
    out.push_back(std::to_wstring(depth) + L"|" + (setting.name ? setting.name : L"<null>") + L"|" +
                  (setting.value ? setting.value : L"<null>"));
    std::vector<std::vector<char>> tokens;
    if (setting.name) settings.GetValueTokens(tokens, setting.name, " ,");
    std::vector<std::size_t> children;
    if (!settings.GetChildren(children, index)) __builtin_trap();
    for (const std::size_t child : children) dump(settings, child, depth + 1, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("settings-reader-fuzz-" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "production.config").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::vector<std::wstring> first, second;
    {
        Ioxen::CDAOProductionSetting settings(Platform::fromUtf8(path));
        dump(settings, 0, 0, first);
        if (settings.Save() != 0) {
            std::filesystem::remove_all(folder, error);
            return 0;
        }
    }
    Ioxen::CDAOProductionSetting again(Platform::fromUtf8(path));
    if (again.loadStatus() != 0) __builtin_trap();
    dump(again, 0, 0, second);
    if (first != second) __builtin_trap();
    std::filesystem::remove_all(folder, error);
    return 0;
}
