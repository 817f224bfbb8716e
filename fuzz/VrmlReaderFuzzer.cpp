// Feeds arbitrary bytes to the VRML reader through the model import, and
// writes what it read back out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include <ioxen/CDAOPolyHedronI.h>
#include <platform/TextConversion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A folder of its own: texture images the writer puts beside the file
    // are removed with it after every input.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vrml-reader-fuzz-" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "in.wrl").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide = Platform::fromUtf8(path);
    Ioxen::CDAOPolyHedronI* model = nullptr;
    const int status = Ioxen::ImportFileDAOPolyHedron(model, wide.c_str(), nullptr, nullptr, nullptr, nullptr);
    // A success always comes with a mesh; a failure never hands out a model.
    const bool success = status == 0 || status == 10;
    if (success != (model != nullptr && model->GetPolyHedron() != nullptr)) __builtin_trap();
    if (model) {
        const std::wstring out = Platform::fromUtf8((folder / "out" / "copy.wrl").string());
        std::filesystem::create_directories(folder / "out", error);
        model->ExportFile(out.c_str(), nullptr);
    }
    Ioxen::DeleteDAOPolyHedron(model);
    std::filesystem::remove_all(folder, error);
    return 0;
}
