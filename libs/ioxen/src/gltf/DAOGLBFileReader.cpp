// GLB reading: the loader parses the document; every index, byte range and
// vertex index is checked here before anything is registered or built.
#include "gltf/DAOGLBFileReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <opencv2/core.hpp>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>
#include "gltf/TinyGltf.h"

#include "gltf/GltfImageCodec.h"

namespace Ioxen {

namespace {

constexpr std::int32_t kMaterial = 10002;

// The loader never opens files: a GLB is self-contained, and a document must
// not make the reader open whatever path it names.
bool noFile(const std::string&, void*) { return false; }
std::string samePath(const std::string& path, void*) { return path; }
bool noRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*) {
    if (error) *error += "external file not read: " + path + "\n";
    return false;
}
bool noWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// An accessor's elements: count elements of size bytes, stride bytes apart.
struct Elements {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    bool normalized = false;
};

// The checked elements of accessor index; -105 for an index, type or byte
// range the file does not hold.
int elementsOf(const tinygltf::Model& model, int index, int type, std::initializer_list<int> componentTypes,
               Elements& out) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) return eIoxenNotRecognised;
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.sparse.isSparse || accessor.type != type) return eIoxenNotRecognised;
    bool known = false;
    for (int c : componentTypes) known = known || c == accessor.componentType;
    if (!known) return eIoxenNotRecognised;
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
        return eIoxenNotRecognised;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) return eIoxenNotRecognised;
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return eIoxenNotRecognised;
    const int stride = accessor.ByteStride(view);
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType)) *
                     tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    if (stride <= 0 || size <= 0 || stride < size) return eIoxenNotRecognised;
    if (accessor.byteOffset > view.byteLength) return eIoxenNotRecognised;
    const std::size_t room = view.byteLength - accessor.byteOffset;
    if (accessor.count > 0) {
        if (room < static_cast<std::size_t>(size)) return eIoxenNotRecognised;
        if ((accessor.count - 1) > (room - static_cast<std::size_t>(size)) / static_cast<std::size_t>(stride))
            return eIoxenNotRecognised;
    }
    out.data = buffer.data() + view.byteOffset + accessor.byteOffset;
    out.stride = static_cast<std::size_t>(stride);
    out.count = accessor.count;
    out.componentType = accessor.componentType;
    out.normalized = accessor.normalized;
    return eIoxenSuccess;
}

template <typename T>
T load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Component c of element i as a number in [0, 1] for the integer types.
double unitComponent(const Elements& e, std::size_t i, int c) {
    const unsigned char* at = e.data + i * e.stride;
    switch (e.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return load<float>(at + 4 * c);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(at[c]) / 255.0f;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return static_cast<float>(load<std::uint16_t>(at + 2 * c)) / 65535.0f;
    default: return 0.0;
    }
}

std::uint32_t indexAt(const Elements& e, std::size_t i) {
    const unsigned char* at = e.data + i * e.stride;
    switch (e.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return at[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return load<std::uint16_t>(at);
    default: return load<std::uint32_t>(at);
    }
}

// The texture coordinate set a material's base colour texture uses, -1 when
// the material has no texture of its own.
struct MaterialPlan {
    int image = -1;  // glTF image index
    int texCoord = 0;
};

// Float triples compared by value (0 and -0 alike) for joining corners.
struct PositionKey {
    std::array<std::uint32_t, 3> bits;
    bool operator==(const PositionKey&) const = default;
};

std::size_t hashOf(const PositionKey& k) {
    std::uint64_t h = k.bits[0];
    h = h * 0x9e3779b97f4a7c15ull ^ k.bits[1];
    h = h * 0x9e3779b97f4a7c15ull ^ k.bits[2];
    h *= 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Open-addressing table of the vertices of one glTF mesh by position.
class PositionTable {
public:
    void clear() {
        m_keys.clear();
        m_slots.assign(m_slots.empty() ? 0 : 16, -1);
    }
    void reserve(std::size_t more) {
        const std::size_t wanted = (m_keys.size() + more) * 2;
        if (wanted > m_slots.size()) rehash(std::bit_ceil(std::max<std::size_t>(wanted, 16)));
    }
    // The vertex of key, made with the next id when it is new.
    std::int32_t find(const PositionKey& key, bool& added) {
        if ((m_keys.size() + 1) * 2 > m_slots.size()) rehash(std::max<std::size_t>(16, m_slots.size() * 2));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask) {
            const std::int32_t v = m_slots[i];
            if (v < 0) {
                m_slots[i] = static_cast<std::int32_t>(m_keys.size());
                m_keys.push_back(key);
                added = true;
                return m_slots[i];
            }
            if (m_keys[static_cast<std::size_t>(v)] == key) {
                added = false;
                return v;
            }
        }
    }

private:
    void rehash(std::size_t size) {
        m_slots.assign(size, -1);
        const std::size_t mask = size - 1;
        for (std::size_t v = 0; v < m_keys.size(); ++v) {
            std::size_t i = hashOf(m_keys[v]) & mask;
            while (m_slots[i] >= 0) i = (i + 1) & mask;
            m_slots[i] = static_cast<std::int32_t>(v);
        }
    }
    std::vector<PositionKey> m_keys;
    std::vector<std::int32_t> m_slots;
};

class MeshCollector {
public:
    // budget: the corners and UV points all primitives may read; accessors
    // used again and again must not make a small file claim any memory.
    MeshCollector(const tinygltf::Model& model, const std::vector<MaterialPlan>& plans, std::size_t budget)
        : m_model(model), m_plans(plans), m_budget(budget) {}

    int collect(const tinygltf::Mesh& mesh, DAOGLBFileReader::MeshData& out) {
        m_vertexOf.clear();
        m_joined.clear();
        for (const tinygltf::Primitive& primitive : mesh.primitives)
            if (int status = primitiveInto(primitive, out); status != eIoxenSuccess) return status;
        return eIoxenSuccess;
    }

private:
    // Vertex ids of a position accessor's elements in this mesh, made once
    // per accessor so that primitives sharing positions share vertices.
    int verticesOf(int accessor, DAOGLBFileReader::MeshData& out, const std::vector<std::int32_t>*& ids) {
        const auto known = m_vertexOf.find(accessor);
        if (known != m_vertexOf.end()) {
            ids = &known->second;
            return eIoxenSuccess;
        }
        Elements positions;
        if (int status = elementsOf(m_model, accessor, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, positions);
            status != eIoxenSuccess)
            return status;
        std::vector<std::int32_t> made(positions.count);
        if (out.points.size() + positions.count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return eIoxenNotRecognised;
        m_joined.reserve(positions.count);
        out.points.reserve(out.points.size() + positions.count);
        for (std::size_t i = 0; i < positions.count; ++i) {
            const unsigned char* at = positions.data + i * positions.stride;
            PositionKey key;
            float xyz[3];
            for (int c = 0; c < 3; ++c) {
                xyz[c] = load<float>(at + 4 * c);
                if (!std::isfinite(xyz[c])) return eIoxenNotRecognised;
                key.bits[static_cast<std::size_t>(c)] = std::bit_cast<std::uint32_t>(xyz[c] + 0.0f);
            }
            bool added = false;
            made[i] = m_joined.find(key, added);
            if (added) out.points.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
        ids = &m_vertexOf.emplace(accessor, std::move(made)).first->second;
        return eIoxenSuccess;
    }

    bool spend(std::size_t amount) {
        if (amount > m_budget) return false;
        m_budget -= amount;
        return true;
    }

    int primitiveInto(const tinygltf::Primitive& primitive, DAOGLBFileReader::MeshData& out) {
        const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
        if (mode > TINYGLTF_MODE_TRIANGLE_FAN) return eIoxenNotRecognised;
        if (primitive.material >= 0 && static_cast<std::size_t>(primitive.material) >= m_plans.size())
            return eIoxenNotRecognised;
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) return eIoxenNotRecognised;
        const std::vector<std::int32_t>* vertex = nullptr;
        if (int status = verticesOf(position->second, out, vertex); status != eIoxenSuccess) return status;
        const std::size_t vertexCount = vertex->size();
        // Points and lines carry no faces.
        if (mode < TINYGLTF_MODE_TRIANGLES) return eIoxenSuccess;

        // Texture coordinates of the set the primitive's texture uses.
        Elements uv;
        bool hasUV = false;
        if (primitive.material >= 0) {
            const MaterialPlan& plan = m_plans[static_cast<std::size_t>(primitive.material)];
            const auto set = primitive.attributes.find("TEXCOORD_" + std::to_string(plan.texCoord));
            if (plan.image >= 0 && set != primitive.attributes.end()) {
                if (int status = elementsOf(m_model, set->second, TINYGLTF_TYPE_VEC2,
                                            {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                                            uv);
                    status != eIoxenSuccess)
                    return status;
                if (uv.count != vertexCount) return eIoxenNotRecognised;
                hasUV = true;
            }
        }

        std::vector<std::uint32_t> corners;
        if (!spend(hasUV ? uv.count : 0)) return eIoxenNotRecognised;
        if (primitive.indices >= 0) {
            Elements indices;
            if (int status = elementsOf(m_model, primitive.indices, TINYGLTF_TYPE_SCALAR,
                                        {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                                        indices);
                status != eIoxenSuccess)
                return status;
            if (!spend(indices.count)) return eIoxenNotRecognised;
            corners.resize(indices.count);
            for (std::size_t i = 0; i < indices.count; ++i) {
                corners[i] = indexAt(indices, i);
                if (corners[i] >= vertexCount) return eIoxenNotRecognised;
            }
        } else {
            if (!spend(vertexCount)) return eIoxenNotRecognised;
            corners.resize(vertexCount);
            for (std::size_t i = 0; i < vertexCount; ++i) corners[i] = static_cast<std::uint32_t>(i);
        }

        // The primitive's UV points, one per element, added once.
        std::int32_t uvBase = -1;
        if (hasUV) {
            uvBase = static_cast<std::int32_t>(out.uvPoints.size());
            for (std::size_t i = 0; i < uv.count; ++i)
                out.uvPoints.emplace_back(unitComponent(uv, i, 0), 1.0 - unitComponent(uv, i, 1));
        }
        const auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            const std::int32_t va = (*vertex)[a], vb = (*vertex)[b], vc = (*vertex)[c];
            // Corners joined by position can leave a triangle without area.
            if (va == vb || vb == vc || va == vc) return;
            Facetta::PolygonFaceS face;
            face[0] = va;
            face[1] = vb;
            face[2] = vc;
            face[3] = vc;
            out.faces.push_back(face);
            out.materialOf.push_back(primitive.material);
            if (hasUV) {
                Facetta::PolygonFaceS uvFace;
                uvFace[0] = uvBase + static_cast<std::int32_t>(a);
                uvFace[1] = uvBase + static_cast<std::int32_t>(b);
                uvFace[2] = uvBase + static_cast<std::int32_t>(c);
                uvFace[3] = uvFace[2];
                out.uvFaceOf.push_back(static_cast<std::int32_t>(out.uvFaces.size()));
                out.uvFaces.push_back(uvFace);
            } else {
                out.uvFaceOf.push_back(-1);
            }
        };
        const std::size_t n = corners.size();
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            for (std::size_t i = 0; i + 2 < n; i += 3) addTriangle(corners[i], corners[i + 1], corners[i + 2]);
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            for (std::size_t i = 0; i + 2 < n; ++i) {
                if (i % 2 == 0) addTriangle(corners[i], corners[i + 1], corners[i + 2]);
                else addTriangle(corners[i + 1], corners[i], corners[i + 2]);
            }
        } else {
            for (std::size_t i = 1; i + 1 < n; ++i) addTriangle(corners[0], corners[i], corners[i + 1]);
        }
        if (out.faces.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2))
            return eIoxenNotRecognised;
        return eIoxenSuccess;
    }

    const tinygltf::Model& m_model;
    const std::vector<MaterialPlan>& m_plans;
    std::size_t m_budget;
    std::unordered_map<int, std::vector<std::int32_t>> m_vertexOf;
    PositionTable m_joined;
};

// The file's bytes; -104 when it cannot be read, -105 when it is no GLB.
int readGlbBytes(const std::wstring& path, std::vector<unsigned char>& bytes) {
    const std::filesystem::path file = Platform::pathFromWide(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return eIoxenFileAccess;
    std::ifstream in(file, std::ios::binary);
    if (!in) return eIoxenFileAccess;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length < 0) return eIoxenFileAccess;
    // The loader takes an unsigned int length; a 12-byte header and one chunk header at least.
    if (length < 20 || length > std::streamoff{std::numeric_limits<unsigned int>::max()}) return eIoxenNotRecognised;
    char magic[4] = {};
    if (!in.read(magic, 4) || std::memcmp(magic, "glTF", 4) != 0) return eIoxenNotRecognised;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return eIoxenFileAccess;
    return eIoxenSuccess;
}

// Whether the JSON chunk nests arrays and objects deeper than a glTF
// document ever does; the loader converts nested values recursively.
bool nestedTooDeep(const std::vector<unsigned char>& bytes) {
    constexpr int kMaxDepth = 64;
    if (bytes.size() < 20) return false;
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    const std::size_t end = std::min<std::size_t>(bytes.size(), 20 + static_cast<std::size_t>(length));
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 20; i < end; ++i) {
        const unsigned char c = bytes[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string imageName(const tinygltf::Image& image, const tinygltf::Material& material, int ordinal) {
    if (!image.uri.empty()) return image.uri;
    const char* extension = image.mimeType == "image/png" ? ".png" : ".jpg";
    if (!material.name.empty()) return material.name + extension;
    return "TvTex" + std::to_string(ordinal) + extension;
}

} // namespace

DAOGLBFileReaderI* DAOGLBFileReaderI::CreateGLBFileReader() {
    try {
        return new DAOGLBFileReader();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int DAOGLBFileReader::Read(const std::wstring& path, ProgressManagerI* /*progress*/) {
    static constexpr wchar_t kName[] = L"Ioxen::DAOGLBFileReader::Read";
    LoggerI& logger = GetLogger();
    if (logger.isEnabled(kName)) logger.printLine(4, L"enter %s.", kName);
    if (read) return eIoxenStepFailed;  // a reader serves one file
    if (!fileExists(path.c_str())) return eIoxenFileNotFound;

    try {
        std::vector<unsigned char> bytes;
        if (int status = readGlbBytes(path, bytes); status != eIoxenSuccess) return status;

        if (nestedTooDeep(bytes)) return eIoxenNotRecognised;
        std::printf("Reading binary glTF\n");
        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks({noFile, samePath, noRead, noWrite, nullptr});
        long long pixelBudget = 1LL << 27;
        loader.SetImageLoader(GltfImageCodec::decode, &pixelBudget);
        tinygltf::Model model;
        std::string error, warning;
        const bool loaded = loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                                        static_cast<unsigned int>(bytes.size()));
        const std::size_t fileBytes = bytes.size();
        bytes = {};
        if (!warning.empty()) std::printf("Warn: %s\n", warning.c_str());
        if (!error.empty()) std::printf("Err: %s\n", error.c_str());
        if (!loaded) {
            std::printf("Failed to parse glTF\n");
            std::fflush(stdout);
            return eIoxenNotRecognised;
        }

        // Pictures in buffer views, their views checked first.
        for (std::size_t i = 0; i < model.images.size(); ++i) {
            tinygltf::Image& image = model.images[i];
            if (image.bufferView < 0) continue;
            if (static_cast<std::size_t>(image.bufferView) >= model.bufferViews.size()) return eIoxenNotRecognised;
            const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(image.bufferView)];
            if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
                return eIoxenNotRecognised;
            const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
            if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
                view.byteLength > static_cast<std::size_t>(std::numeric_limits<int>::max()))
                return eIoxenNotRecognised;
            std::string note;
            GltfImageCodec::decodeBytes(image, static_cast<int>(i), &note, data.data() + view.byteOffset,
                                        static_cast<int>(view.byteLength), pixelBudget);
            if (!note.empty()) std::printf("Warn: %s\n", note.c_str());
        }

        // Materials are planned (and checked) before anything is registered.
        std::vector<MaterialPlan> plans(model.materials.size());
        for (std::size_t m = 0; m < model.materials.size(); ++m) {
            const tinygltf::TextureInfo& info = model.materials[m].pbrMetallicRoughness.baseColorTexture;
            if (info.index < 0) continue;
            if (static_cast<std::size_t>(info.index) >= model.textures.size()) return eIoxenNotRecognised;
            const tinygltf::Texture& texture = model.textures[static_cast<std::size_t>(info.index)];
            int source = texture.source;
            const auto basis = texture.extensions.find("KHR_texture_basisu");
            if (basis != texture.extensions.end()) {
                const tinygltf::Value& value = basis->second.Get("source");
                source = value.IsInt() ? value.GetNumberAsInt() : 0;
            }
            if (source < 0 || static_cast<std::size_t>(source) >= model.images.size()) return eIoxenNotRecognised;
            if (info.texCoord < 0 || info.texCoord > 1) return eIoxenNotRecognised;
            plans[m].image = source;
            plans[m].texCoord = info.texCoord;
        }

        std::vector<MeshData> collected(model.meshes.size());
        // Four times the file's bytes: one byte an index is the densest a file holds.
        MeshCollector collector(model, plans, 4 * fileBytes + 1024);
        std::size_t faceCount = 0;
        for (std::size_t k = 0; k < model.meshes.size(); ++k) {
            if (int status = collector.collect(model.meshes[k], collected[k]); status != eIoxenSuccess) {
                std::printf("glTF mesh %zu: index or byte range out of range\n", k);
                std::fflush(stdout);
                return status;
            }
            faceCount += collected[k].faces.size();
        }
        // A document without a triangle is no model.
        if (faceCount == 0) return eIoxenNotRecognised;

        int result = eIoxenSuccess;
        Chromat::MaterialManagerI& materials = CDAOMaterialManagerI::getDAOMaterialManager();
        CDAOImageManagerI& images = CDAOImageManagerI::getDAOImageManager();
        std::vector<std::int32_t> ids(model.materials.size(), -1);
        std::vector<std::pair<std::int32_t, std::int32_t>> seen;
        int ordinal = 0;
        bool texture = false, colour = false;
        for (std::size_t m = 0; m < model.materials.size(); ++m) {
            const tinygltf::Material& source = model.materials[m];
            Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(materials);
            if (!material) return eIoxenStepFailed;
            ids[m] = material->getId();
            const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
            float diffuse[3] = {1.0f, 1.0f, 1.0f};
            for (std::size_t c = 0; c < 3 && c < factor.size(); ++c) diffuse[c] = static_cast<float>(factor[c]);
            material->setDiffuseColor(diffuse);
            material->setColorMode(0);
            if (!source.name.empty()) material->setName(convertStringToWString(source.name));
            colour = true;
            const int s = plans[m].image;
            if (s < 0) continue;
            const tinygltf::Image& picture = model.images[static_cast<std::size_t>(s)];
            if (picture.image.empty() || picture.component != 3) {
                // The picture could not be decoded: the material keeps its colour.
                result = eIoxenPartlyRead;
                continue;
            }
            std::int32_t imageId = -1;
            std::wstring name;
            for (const auto& [index, id] : seen)
                if (index == s) imageId = id;
            if (imageId < 0) {
                Pixelry::ImageI* image = nullptr;
                if (images.createImage(image) < 0 || !image) return eIoxenStepFailed;
                const cv::Mat pixels(picture.height, picture.width, CV_8UC3,
                                     const_cast<unsigned char*>(picture.image.data()));
                std::printf("image.image.size：%zu\n", picture.image.size());
                if (!image->setMatrix(pixels)) return eIoxenStepFailed;
                image->setName(convertStringToWString(imageName(picture, source, ordinal)));
                imageId = image->getID();
                seen.emplace_back(s, imageId);
                ++ordinal;
            }
            if (const Pixelry::ImageI* image = images.getObject(imageId)) name = image->getName();
            material->setName(name);
            material->setColorMode(1);
            material->setTextureId(imageId);
            texture = true;
        }
        std::fflush(stdout);

        for (MeshData& data : collected)
            for (std::int32_t& m : data.materialOf)
                if (m >= 0) m = ids[static_cast<std::size_t>(m)];
        meshes = std::move(collected);
        materialIds = std::move(ids);
        seenImages = std::move(seen);
        hasTexture = texture;
        hasColor = colour;
        read = true;
        return result;
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    }
}

int DAOGLBFileReader::Transfer(Facetta::PolyHedronI*& mesh, ProgressManagerI* /*progress*/) {
    static constexpr wchar_t kName[] = L"Ioxen::DAOGLBFileReader::Transfer";
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kName);
    if (tracing) logger.printLine(4, L"enter %s.", kName);
    if (!read || meshes.empty()) return eIoxenNotRecognised;

    try {
        // One mesh of all glTF meshes, their vertices kept apart.
        std::vector<Point3> points;
        std::vector<Facetta::PolygonFaceS> faces, uvFaces;
        std::vector<Point2> uvPoints;
        std::vector<std::int32_t> relation, materialOf;
        // One glTF mesh (the common case) is handed over without copies.
        if (meshes.size() == 1) {
            MeshData& only = meshes.front();
            points = std::move(only.points);
            faces = std::move(only.faces);
            uvPoints = std::move(only.uvPoints);
            uvFaces = std::move(only.uvFaces);
            relation = std::move(only.uvFaceOf);
            materialOf = std::move(only.materialOf);
            meshes.clear();
        }
        for (const MeshData& data : meshes) {
            const auto base = static_cast<std::int32_t>(points.size());
            const auto uvBase = static_cast<std::int32_t>(uvPoints.size());
            const auto uvFaceBase = static_cast<std::int32_t>(uvFaces.size());
            points.insert(points.end(), data.points.begin(), data.points.end());
            uvPoints.insert(uvPoints.end(), data.uvPoints.begin(), data.uvPoints.end());
            for (Facetta::PolygonFaceS face : data.faces) {
                for (int c = 0; c < 4; ++c) face[c] += base;
                faces.push_back(face);
            }
            for (Facetta::PolygonFaceS face : data.uvFaces) {
                for (int c = 0; c < 4; ++c) face[c] += uvBase;
                uvFaces.push_back(face);
            }
            for (std::int32_t f : data.uvFaceOf) relation.push_back(f < 0 ? -1 : f + uvFaceBase);
            materialOf.insert(materialOf.end(), data.materialOf.begin(), data.materialOf.end());
            if (tracing)
                logger.printLine(4, L"glTF mesh: %d vertices, %d faces, %d UV points",
                                 static_cast<int>(data.points.size()), static_cast<int>(data.faces.size()),
                                 static_cast<int>(data.uvPoints.size()));
        }

        std::unique_ptr<Facetta::PolyHedronI> made;
        if (hasTexture)
            made.reset(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces,
                                                                               relation));
        else
            made.reset(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
        if (!made) return eIoxenNotCreated;
        if (hasTexture || hasColor) {
            Facetta::FaceAttributeU initial;
            initial.iValue = -1;
            int index = -1;
            if (made->enableAttribute(kMaterial, &initial) < 0 || !made->isEnabledAttribute(kMaterial, &index))
                return eIoxenStepFailed;
            for (std::size_t f = 0; f < materialOf.size(); ++f) {
                if (materialOf[f] < 0) continue;
                Facetta::FaceAttributeU value;
                value.iValue = materialOf[f];
                if (made->setAttributeByIndex(static_cast<std::int32_t>(f), index, value, false) < 0)
                    return eIoxenStepFailed;
            }
        }
        delete mesh;
        mesh = made.release();
        return eIoxenSuccess;
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    }
}

} // namespace Ioxen
