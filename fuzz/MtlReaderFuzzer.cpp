// Feeds arbitrary bytes to the MTL material-file reader, then writes the
// materials it made back out as a material file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <chromat/MaterialI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <platform/TextConversion.h>

#include "formats/obj/CDAOObjAdapter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mtl-reader-fuzz-" + std::to_string(::getpid()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / "in.mtl").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    Ioxen::CDAOMaterialManagerI& materials = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    Ioxen::CDAOObjAdapter::MaterialNameTable names;
    Ioxen::CDAOObjAdapter::ReadMtlFile(materials, names, Platform::fromUtf8(path).c_str());
    std::vector<int> ids;
    for (const auto& [name, id] : names) {
        // Every material handed out is registered, with colours the materials accept.
        const Chromat::MaterialI* material = materials.getObject(id);
        float colour[3];
        if (!material || !material->getDiffuseColor(colour)) __builtin_trap();
        for (const float value : colour)
            if (!(value >= 0 && value <= 1)) __builtin_trap();
        ids.push_back(id);
    }
    Ioxen::CDAOObjAdapter::MaterialIdTable written;
    Ioxen::CDAOObjAdapter::WriteMtlFile(materials, written, ids, Platform::fromUtf8((folder / "out.mtl").string()).c_str());
    // The registries would grow with every input.
    materials.clear();
    Ioxen::CDAOImageManagerI::getDAOImageManager().clear();
    std::filesystem::remove_all(folder, error);
    return 0;
}
