// Feeds arbitrary bytes to the PLY reader through the model import.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include <ioxen/CDAOPolyHedronI.h>
#include <platform/TextConversion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/ply-reader-fuzz-" + std::to_string(::getpid()) + ".ply";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide = Platform::fromUtf8(path);
    Ioxen::CDAOPolyHedronI* model = nullptr;
    const int status = Ioxen::ImportFileDAOPolyHedron(model, wide.c_str(), nullptr, nullptr, nullptr, nullptr);
    // A success (also one without its textures) always comes with a mesh; a
    // failure never hands out a model.
    const bool read = status == 0 || status == 10;
    if (read != (model != nullptr && model->GetPolyHedron() != nullptr)) __builtin_trap();
    if (model) {
        // What was read can be written again.
        const std::wstring out = Platform::fromUtf8(path + ".out.ply");
        model->ExportFile(out.c_str(), nullptr);
        std::remove((path + ".out.ply").c_str());
    }
    Ioxen::DeleteDAOPolyHedron(model);
    std::remove(path.c_str());
    return 0;
}
