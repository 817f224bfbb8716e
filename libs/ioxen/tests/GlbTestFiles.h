#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/DAOGLBFileReaderI.h>

#include "TestFolder.h"

// GLB files built in code, and the reader's two steps in one call.
namespace GlbTest {

using Json = nlohmann::json;

// A binary chunk being filled: values appended little-endian, views 4-aligned.
struct Bin {
    std::string bytes;
    template <typename T>
    std::size_t add(std::initializer_list<T> values) {
        while (bytes.size() % 4) bytes.push_back('\0');
        const std::size_t at = bytes.size();
        for (T v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return at;
    }
    void addRaw(const std::vector<unsigned char>& data) {
        while (bytes.size() % 4) bytes.push_back('\0');
        bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    }
};

inline std::string glb(Json doc, const Bin& bin) {
    if (!bin.bytes.empty()) doc["buffers"] = Json::array({{{"byteLength", bin.bytes.size()}}});
    std::string json = doc.dump();
    while (json.size() % 4) json.push_back(' ');
    std::string data = bin.bytes;
    while (data.size() % 4) data.push_back('\0');
    const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string body = u32(static_cast<std::uint32_t>(json.size())) + u32(0x4E4F534A) + json;
    if (!data.empty()) body += u32(static_cast<std::uint32_t>(data.size())) + u32(0x004E4942) + data;
    return "glTF" + u32(2) + u32(static_cast<std::uint32_t>(12 + body.size())) + body;
}

// Adds a view over bytes [at, at + length) and an accessor over it; the accessor's index.
inline int accessor(Json& doc, std::size_t at, std::size_t length, int componentType, const char* type,
                    std::size_t count, int stride = 0, bool normalized = false) {
    Json view = {{"buffer", 0}, {"byteOffset", at}, {"byteLength", length}};
    if (stride) view["byteStride"] = stride;
    doc["bufferViews"].push_back(view);
    Json a = {{"bufferView", doc["bufferViews"].size() - 1},
              {"componentType", componentType},
              {"count", count},
              {"type", type}};
    if (normalized) a["normalized"] = true;
    doc["accessors"].push_back(a);
    return static_cast<int>(doc["accessors"].size() - 1);
}

inline Json document() { return {{"asset", {{"version", "2.0"}}}, {"bufferViews", Json::array()}, {"accessors", Json::array()}}; }

// Read then Transfer into mesh; the status of the first step that is not 0
// or 10, else Read's.
inline int readGlb(const std::filesystem::path& file, Facetta::PolyHedronI*& mesh) {
    std::unique_ptr<Ioxen::DAOGLBFileReaderI> reader(Ioxen::DAOGLBFileReaderI::CreateGLBFileReader());
    const int read = reader->Read(wide(file), nullptr);
    if (read < 0) return read;
    const int transfer = reader->Transfer(mesh, nullptr);
    return transfer != 0 ? transfer : read;
}

inline Chromat::MaterialManagerI& materials() { return Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(); }

inline std::int32_t materialOf(const Facetta::PolyHedronI& mesh, std::int32_t face) {
    Facetta::FaceAttributeU value;
    value.iValue = -99;
    mesh.getAttribute(face, 10002, value, true);
    return value.iValue;
}

inline std::int32_t colourMaterial(float r, float g, float b) {
    Chromat::MaterialI* m = Chromat::MaterialFactory::createGeneralMaterial(materials());
    const float rgb[3] = {r, g, b};
    m->setColorMode(0);
    m->setDiffuseColor(rgb);
    return m->getId();
}

// The JSON chunk of a GLB.
inline Json jsonOf(const std::string& bytes) {
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0) return {};
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    return Json::parse(bytes.substr(20, length), nullptr, false);
}

} // namespace GlbTest
