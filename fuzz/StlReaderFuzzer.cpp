// Feeds arbitrary bytes to the STL reader through the model import.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include <ioxen/CDAOPolyHedronI.h>
#include <platform/TextConversion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/stl-reader-fuzz-" + std::to_string(::getpid()) + ".stl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide = Platform::fromUtf8(path);
    for (const wchar_t* options : {L"merge_multi_solid,merge_same_uv", L""}) {
        Ioxen::CDAOPolyHedronI* model = nullptr;
        bool binary = false;
        const int status = Ioxen::ImportFileDAOPolyHedron(model, wide.c_str(), options, nullptr, nullptr, &binary);
        // A success always comes with a mesh; a failure never hands out a model.
        if ((status == 0) != (model != nullptr && model->GetPolyHedron() != nullptr)) __builtin_trap();
        Ioxen::DeleteDAOPolyHedron(model);
    }
    std::remove(path.c_str());
    return 0;
}
