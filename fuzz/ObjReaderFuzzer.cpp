// Feeds arbitrary bytes to the OBJ reader through the model import.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include <ioxen/CDAOPolyHedronI.h>
#include <platform/TextConversion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string stem = "/tmp/obj-reader-fuzz-" + std::to_string(::getpid());
    static const std::string path = stem + ".obj";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide = Platform::fromUtf8(path);
    // Odd sizes also take the texture coordinate merging.
    const wchar_t* options = size % 2 ? L"merge_same_uv" : nullptr;
    Ioxen::CDAOPolyHedronI* model = nullptr;
    const int status = Ioxen::ImportFileDAOPolyHedron(model, wide.c_str(), options, nullptr, nullptr, nullptr);
    // A success (10: a material file was missing) always comes with a mesh;
    // a failure never hands out a model.
    const bool success = status == 0 || status == 10;
    if (success != (model != nullptr && model->GetPolyHedron() != nullptr)) __builtin_trap();
    if (model) {
        // What was read can be written again.
        const std::wstring out = Platform::fromUtf8(stem + "-out.obj");
        model->ExportFile(out.c_str(), nullptr);
        std::remove((stem + "-out.obj").c_str());
        std::remove((stem + "-out.mtl").c_str());
    }
    Ioxen::DeleteDAOPolyHedron(model);
    std::remove(path.c_str());
    return 0;
}
