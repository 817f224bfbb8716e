// Feeds arbitrary bytes to the GLB reader, and writes what it read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include <facetta/PolyHedronI.h>
#include <ioxen/DAOGLBFileReaderI.h>
#include <ioxen/DAOGLBFileWriterI.h>
#include <platform/TextConversion.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/glb-reader-fuzz-" + std::to_string(::getpid()) + ".glb";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::unique_ptr<Ioxen::DAOGLBFileReaderI> reader(Ioxen::DAOGLBFileReaderI::CreateGLBFileReader());
    if (!reader) return 0;
    const int read = reader->Read(Platform::fromUtf8(path), nullptr);
    Facetta::PolyHedronI* mesh = nullptr;
    const int transfer = reader->Transfer(mesh, nullptr);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    // A read that succeeded hands out a mesh; a failed one never does.
    if (read < 0 && (transfer == 0 || mesh)) __builtin_trap();
    if (read >= 0 && transfer == 0 && !mesh) __builtin_trap();
    if (mesh) {
        std::unique_ptr<Ioxen::DAOGLBFileWriterI> writer(Ioxen::DAOGLBFileWriterI::CreateGLBFileWriter());
        writer->SetPolyHedron(mesh);
        const std::string out = path + ".out.glb";
        if (writer->Write2(Platform::fromUtf8(out), nullptr) != 0) __builtin_trap();
        std::remove(out.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
