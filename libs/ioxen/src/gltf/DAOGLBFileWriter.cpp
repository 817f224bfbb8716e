// GLB and glTF writing. Every primitive's vertices are numbered densely in
// the file (vertex ids of the mesh may have gaps), a vertex is written once
// per texture coordinate it has (seams split), quadrangles give two
// triangles, and indices are 32-bit when 16 bits cannot number the vertices.
#include "gltf/DAOGLBFileWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>
#include "gltf/TinyGltf.h"

#include "gltf/GltfImageCodec.h"
#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

constexpr std::int32_t kMaterial = 10002;
const std::vector<double> kDefaultColour{static_cast<double>(0.35f), static_cast<double>(0.55f),
                                         static_cast<double>(0.65f), 1.0};

// The one buffer of a document, its views appended 4-byte aligned.
class BufferBuilder {
public:
    explicit BufferBuilder(tinygltf::Model& model) : m_model(model) { m_model.buffers.emplace_back(); }

    int addView(const void* data, std::size_t size, int target) {
        std::vector<unsigned char>& bytes = m_model.buffers[0].data;
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = size;
        view.target = target;
        const auto* from = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), from, from + size);
        m_model.bufferViews.push_back(view);
        return static_cast<int>(m_model.bufferViews.size() - 1);
    }

    int addAccessor(int view, int componentType, int type, std::size_t count, std::vector<double> minimum = {},
                    std::vector<double> maximum = {}) {
        tinygltf::Accessor accessor;
        accessor.bufferView = view;
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        accessor.minValues = std::move(minimum);
        accessor.maxValues = std::move(maximum);
        m_model.accessors.push_back(accessor);
        return static_cast<int>(m_model.accessors.size() - 1);
    }

    // Float positions with their box; the accessor's index.
    int addPositions(const std::vector<float>& xyz) {
        std::vector<double> low(3, std::numeric_limits<double>::max()), high(3, std::numeric_limits<double>::lowest());
        for (std::size_t i = 0; i < xyz.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], static_cast<double>(xyz[i]));
            high[i % 3] = std::max(high[i % 3], static_cast<double>(xyz[i]));
        }
        const int view = addView(xyz.data(), xyz.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        return addAccessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, xyz.size() / 3, low, high);
    }

    // Indices 16-bit when every vertex number fits (65535 stays free), else 32-bit.
    int addIndices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount, bool withRange) {
        std::vector<double> low, high;
        if (withRange && !indices.empty()) {
            const auto [lo, hi] = std::minmax_element(indices.begin(), indices.end());
            low.push_back(*lo);
            high.push_back(*hi);
        }
        int view = -1;
        int type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        if (vertexCount <= 65535) {
            std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
            view = addView(narrow.data(), narrow.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        } else {
            view = addView(indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        }
        return addAccessor(view, type, TINYGLTF_TYPE_SCALAR, indices.size(), low, high);
    }

private:
    tinygltf::Model& m_model;
};

// The file vertex of each (vertex, UV vertex) pair; -1 for no UV vertex.
class VertexSlots {
public:
    VertexSlots(int vertexSlots, int uvSlots)
        : m_plain(static_cast<std::size_t>(std::max(vertexSlots, 0)), kNone),
          m_uv(static_cast<std::size_t>(std::max(uvSlots, 0)), {kNone, -1}) {}

    std::uint32_t find(std::int32_t vertex, std::int32_t uvVertex, bool& added) {
        added = false;
        std::uint32_t* slot = nullptr;
        if (uvVertex < 0) {
            if (vertex >= 0 && static_cast<std::size_t>(vertex) < m_plain.size())
                slot = &m_plain[static_cast<std::size_t>(vertex)];
        } else if (static_cast<std::size_t>(uvVertex) < m_uv.size()) {
            auto& entry = m_uv[static_cast<std::size_t>(uvVertex)];
            // A UV vertex shared by two vertices: the rarer pairs go to the map.
            if (entry.first == kNone || entry.second == vertex) {
                entry.second = vertex;
                slot = &entry.first;
            }
        }
        if (!slot) slot = &m_other.try_emplace({vertex, uvVertex}, kNone).first->second;
        if (*slot == kNone) {
            *slot = m_count++;
            added = true;
        }
        return *slot;
    }
    std::size_t size() const { return m_count; }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::vector<std::uint32_t> m_plain;
    std::vector<std::pair<std::uint32_t, std::int32_t>> m_uv;
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint32_t> m_other;
    std::uint32_t m_count = 0;
};

tinygltf::Material defaultMaterial() {
    tinygltf::Material material;
    material.pbrMetallicRoughness.baseColorFactor = kDefaultColour;
    material.doubleSided = false;
    return material;
}

// The corners of a face as triangles: a quadrangle gives two.
int trianglesOf(const Facetta::PolyHedronI& mesh, std::int32_t faceId, Facetta::PolygonFaceS& face, int& count) {
    if (mesh.getPolygonFace(faceId, face) != 0) return eIoxenStepFailed;
    count = face.getNumberOfVertex() == 4 ? 2 : 1;
    return eIoxenSuccess;
}

constexpr int kTriangleCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};

// Writes the document through a checked stream: an existing file is set
// aside until the new one is complete.
int saveDocument(const tinygltf::Model& model, const std::wstring& path, bool binary) {
    if (path.empty()) return eIoxenFileAccess;
    SafeReplacement replacement;
    if (!replacement.begin(path)) return eIoxenFileAccess;
    bool written = false;
    {
        std::ofstream out(Platform::pathFromWide(path), std::ios::binary | std::ios::trunc);
        if (out.is_open()) {
            tinygltf::TinyGLTF writer;
            written = writer.WriteGltfSceneToStream(&model, out, false, binary);
            out.close();
            written = written && !out.fail();
        }
    }
    if (written) {
        replacement.commit();
        return eIoxenSuccess;
    }
    replacement.rollback();
    return eIoxenStepFailed;
}

// The material of a group value: the registry's diffuse colour, or its
// texture picture encoded into the buffer; the default colour for none.
tinygltf::Material materialOf(tinygltf::Model& model, BufferBuilder& buffer, bool hasValue, std::int32_t value,
                              bool& textured) {
    textured = false;
    tinygltf::Material out;
    out.doubleSided = false;
    out.pbrMetallicRoughness.baseColorFactor = kDefaultColour;
    if (!hasValue || value < 0) return out;
    const Chromat::MaterialI* material = CDAOMaterialManagerI::getDAOMaterialManager().getObject(value);
    if (!material) return out;
    float diffuse[3] = {1.0f, 1.0f, 1.0f};
    const bool hasDiffuse = material->getDiffuseColor(diffuse);
    const int mode = material->getColorMode();
    if (mode == 0 || mode == 1 || mode == 2) {
        if (hasDiffuse) out.pbrMetallicRoughness.baseColorFactor = {diffuse[0], diffuse[1], diffuse[2], 1.0};
    } else {
        out.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
    }
    if (mode != 1 && mode != 2) return out;
    const Pixelry::ImageI* image = CDAOImageManagerI::getDAOImageManager().getObject(material->getTextureId());
    if (!image) return out;
    const std::string mime = GltfImageCodec::mimeTypeForName(image->getName());
    std::vector<unsigned char> encoded;
    // A picture that cannot be encoded leaves the material with its colour.
    if (!GltfImageCodec::encode(image->getMatrix(), mime, encoded)) return out;
    tinygltf::Image picture;
    picture.bufferView = buffer.addView(encoded.data(), encoded.size(), 0);
    picture.mimeType = mime;
    model.images.push_back(picture);
    tinygltf::Texture texture;
    texture.source = static_cast<int>(model.images.size() - 1);
    model.textures.push_back(texture);
    out.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(model.textures.size() - 1);
    out.pbrMetallicRoughness.baseColorTexture.texCoord = 0;
    out.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
    textured = true;
    return out;
}

void trace(const wchar_t* name) {
    LoggerI& logger = GetLogger();
    if (logger.isEnabled(name)) logger.printLine(4, L"enter %s.", name);
}

} // namespace

DAOGLBFileWriterI* DAOGLBFileWriterI::CreateGLBFileWriter() {
    try {
        return new DAOGLBFileWriter();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int DAOGLBFileWriter::SetPolyHedron(Facetta::PolyHedronI* mesh) {
    m_mesh = mesh;
    return eIoxenSuccess;
}

int DAOGLBFileWriter::Write2(const std::wstring& path, ProgressManagerI* /*progress*/) {
    trace(L"Ioxen::DAOGLBFileWriter::Write2");
    if (!m_mesh || m_mesh->getNumberOfFaces() <= 0) return eIoxenMissingInput;
    const Facetta::PolyHedronI& mesh = *m_mesh;
    try {
        std::vector<std::vector<std::int32_t>> groups;
        std::vector<Facetta::FaceAttributeU> values;
        bool hasValues = mesh.isEnabledAttribute(kMaterial) &&
                         Facetta::PolyHedronOperator::groupFaces(mesh, Facetta::eFaceAttrMaterial, groups, &values) == 0;
        if (!hasValues) {
            groups.assign(1, {});
            values.clear();
            if (mesh.getAllIdOfFace(groups[0]) < 0) return eIoxenStepFailed;
        }

        tinygltf::Model model;
        BufferBuilder buffer(model);
        const auto* uvMesh =
            mesh.isParameterized() ? dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(&mesh) : nullptr;
        const Facetta::PolyHedronI* uvFaces = uvMesh ? uvMesh->getUVPolyHedron() : nullptr;
        std::vector<bool> textured(groups.size(), false);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            bool withTexture = false;
            model.materials.push_back(
                materialOf(model, buffer, hasValues, hasValues ? values[g].iValue : -1, withTexture));
            textured[g] = withTexture && uvFaces;
            if (withTexture && !uvFaces) model.materials.back().pbrMetallicRoughness.baseColorTexture.index = -1;
        }

        // File vertices: one per (vertex, UV vertex) pair in order of first use.
        VertexSlots slotOf(mesh.getPointCloudI() ? mesh.getPointCloudI()->getNumberOfPointSlots() : 0,
                           uvFaces && uvFaces->getPointCloudI() ? uvFaces->getPointCloudI()->getNumberOfPointSlots() : 0);
        std::vector<float> xyz, uv;
        std::vector<std::vector<std::uint32_t>> indices(groups.size());
        bool anyUV = false;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (std::int32_t f : groups[g]) {
                Facetta::PolygonFaceS face;
                int triangles = 0;
                if (trianglesOf(mesh, f, face, triangles) != 0) return eIoxenStepFailed;
                Facetta::PolygonFaceS uvFace;
                bool faceUV = false;
                if (textured[g]) {
                    const std::int32_t uvId = uvMesh->getUVFaceId(f);
                    faceUV = uvId >= 0 && uvFaces->getPolygonFace(uvId, uvFace) == 0;
                }
                for (int t = 0; t < triangles; ++t) {
                    for (int c : kTriangleCorners[t]) {
                        const std::int32_t uvVertex = faceUV ? uvFace[c] : -1;
                        bool added = false;
                        const std::uint32_t slot = slotOf.find(face[c], uvVertex, added);
                        if (added) {
                            Point3 p;
                            if (mesh.getCoordinatesOfPoint(face[c], p) != 0) return eIoxenStepFailed;
                            xyz.insert(xyz.end(), {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                                   static_cast<float>(p[2])});
                            Point2 texel(0.0, 0.0);
                            if (faceUV) {
                                if (uvMesh->getUVCoordinateOfCorner(f, c, texel) != 0) return eIoxenStepFailed;
                                anyUV = true;
                            }
                            // Stored with v up; glTF counts v from the picture's top.
                            uv.insert(uv.end(), {static_cast<float>(texel[0]), static_cast<float>(1.0 - texel[1])});
                        }
                        indices[g].push_back(slot);
                    }
                }
            }
        }

        const int positions = buffer.addPositions(xyz);
        int texcoords = -1;
        if (anyUV) {
            const int view = buffer.addView(uv.data(), uv.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
            texcoords = buffer.addAccessor(view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, uv.size() / 2);
        }
        tinygltf::Mesh gltfMesh;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (indices[g].empty()) continue;
            tinygltf::Primitive primitive;
            primitive.attributes["POSITION"] = positions;
            if (textured[g] && texcoords >= 0) primitive.attributes["TEXCOORD_0"] = texcoords;
            primitive.indices = buffer.addIndices(indices[g], slotOf.size(), false);
            primitive.material = static_cast<int>(g);
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            gltfMesh.primitives.push_back(primitive);
        }
        model.meshes.push_back(gltfMesh);
        tinygltf::Node node;
        node.mesh = 0;
        model.nodes.push_back(node);
        tinygltf::Scene scene;
        scene.nodes.push_back(0);
        model.scenes.push_back(scene);
        model.defaultScene = 0;
        model.asset.version = "2.0";
        model.asset.generator = "TrivantaV9.0";
        if (model.buffers[0].data.empty()) model.buffers.clear();
        return saveDocument(model, path, true);
    } catch (const std::bad_alloc&) {
        return eIoxenStepFailed;
    }
}

int DAOGLBFileWriter::Write(const std::wstring& path, ProgressManagerI* /*progress*/) {
    trace(L"Ioxen::DAOGLBFileWriter::Write");
    return writeShells(path, L"Ioxen::DAOGLBFileWriter::Write");
}

int DAOGLBFileWriter::Write0(const std::wstring& path, ProgressManagerI* /*progress*/) {
    trace(L"Ioxen::DAOGLBFileWriter::Write0");
    return writeShells(path, L"Ioxen::DAOGLBFileWriter::Write0");
}

int DAOGLBFileWriter::writeShells(const std::wstring& path, const wchar_t* /*name*/) {
    if (!m_mesh || m_mesh->getNumberOfFaces() <= 0) return eIoxenMissingInput;
    const Facetta::PolyHedronI& mesh = *m_mesh;
    struct Shells {
        std::vector<Facetta::PolyShellI*> list;
        ~Shells() {
            for (Facetta::PolyShellI* s : list) delete s;
        }
    } shells;
    try {
        if (mesh.getShells(shells.list) < 0) return eIoxenStepFailed;
        tinygltf::Model model;
        BufferBuilder buffer(model);
        tinygltf::Scene scene;
        for (std::size_t k = 0; k < shells.list.size(); ++k) {
            std::vector<std::int32_t> faces, vertices;
            if (!shells.list[k]->getAllFace(faces) || !shells.list[k]->getAllVertices(vertices))
                return eIoxenStepFailed;
            std::unordered_map<std::int32_t, std::uint32_t> slotOf;
            std::vector<float> xyz;
            xyz.reserve(vertices.size() * 3);
            for (std::int32_t v : vertices) {
                Point3 p;
                if (mesh.getCoordinatesOfPoint(v, p) != 0) return eIoxenStepFailed;
                slotOf.emplace(v, static_cast<std::uint32_t>(slotOf.size()));
                xyz.insert(xyz.end(), {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
            }
            std::vector<std::uint32_t> indices;
            for (std::int32_t f : faces) {
                Facetta::PolygonFaceS face;
                int triangles = 0;
                if (trianglesOf(mesh, f, face, triangles) != 0) return eIoxenStepFailed;
                for (int t = 0; t < triangles; ++t)
                    for (int c : kTriangleCorners[t]) {
                        const auto found = slotOf.find(face[c]);
                        if (found == slotOf.end()) return eIoxenStepFailed;
                        indices.push_back(found->second);
                    }
            }
            tinygltf::Primitive primitive;
            primitive.indices = buffer.addIndices(indices, slotOf.size(), true);
            primitive.attributes["POSITION"] = buffer.addPositions(xyz);
            primitive.material = 0;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            tinygltf::Mesh gltfMesh;
            gltfMesh.name = "Trivanta " + std::to_string(k);
            gltfMesh.primitives.push_back(primitive);
            model.meshes.push_back(gltfMesh);
            // Every shell is placed in the scene: a reader that follows the
            // scene would otherwise see the first shell only.
            tinygltf::Node node;
            node.mesh = static_cast<int>(k);
            model.nodes.push_back(node);
            scene.nodes.push_back(static_cast<int>(k));
        }
        model.scenes.push_back(scene);
        model.materials.push_back(defaultMaterial());
        model.asset.version = "2.0";
        model.asset.generator = "tinygltf";
        return saveDocument(model, path, false);
    } catch (const std::bad_alloc&) {
        return eIoxenStepFailed;
    }
}

} // namespace Ioxen
