// Writing side of the PLY adapter.
#include "formats/ply/CDAOPlyAdapter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/PointT.h>
#include <platform/TextConversion.h>

#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

constexpr std::int32_t kVertexColour = 10001;
constexpr std::size_t kFlushAt = 1 << 20;
// Texture files tried beside an existing one of the same name.
constexpr int kMaxNameTries = 100000;

// The integer part of value x 255, kept within a byte.
int toByte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<int>(scaled);
}

// Characters that would end the name early or break the header line.
std::wstring headerSafe(std::wstring text) {
    for (wchar_t& c : text)
        if (c == L' ' || c == L',' || c < 0x20 || c == 0x7f) c = L'_';
    return text;
}

// Output through a growing text block written out in large pieces.
class BodyBuffer {
public:
    explicit BodyBuffer(std::ostream& out) : m_out(out) { m_text.reserve(kFlushAt + 4096); }
    void put(const char* text, std::size_t n) { m_text.append(text, n); }
    void put(char c) { m_text.push_back(c); }
    void real(double value, int precision) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision).ptr;
        m_text.append(buffer, end);
    }
    void integer(long long value) {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        m_text.append(buffer, end);
    }
    template <typename T>
    void little(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        m_text.append(bytes, sizeof(T));
    }
    bool flush(bool always = false) {
        if (always || m_text.size() >= kFlushAt) {
            m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
            m_text.clear();
        }
        return static_cast<bool>(m_out);
    }

private:
    std::ostream& m_out;
    std::string m_text;
};

} // namespace

bool CDAOPlyAdapter::hasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI* materials) {
    CDAOPlyAdapter adapter(&mesh, nullptr, materials);
    return adapter.hasTexturedMaterials();
}

bool CDAOPlyAdapter::hasTexturedMaterials() {
    m_materialIds.clear();
    m_faceTextureIndex.clear();
    if (!m_mesh || !m_materials || !m_mesh->isEnabledAttribute(Facetta::eFaceAttrMaterial)) return false;
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    if (Facetta::PolyHedronOperator::groupFaces(*m_mesh, Facetta::eFaceAttrMaterial, groups, &values) != 0)
        return false;
    m_faceTextureIndex.assign(static_cast<std::size_t>(std::max(m_mesh->getNumberOfFaceSlots(), 0)), 0);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        m_materialIds.push_back(values[i].iValue);
        for (std::int32_t f : groups[i])
            if (f >= 0 && static_cast<std::size_t>(f) < m_faceTextureIndex.size())
                m_faceTextureIndex[static_cast<std::size_t>(f)] = static_cast<std::int32_t>(i);
    }
    if (!m_mesh->isParameterized()) return false;
    for (std::int32_t id : m_materialIds) {
        const Chromat::MaterialI* material = m_materials->getObject(id);
        if (!material) return false;
        const int mode = material->getColorMode();
        if (mode != 1 && mode != 2) return false;
    }
    return true;
}

bool CDAOPlyAdapter::GetTextureFileName(int materialId, std::wstring& base, std::wstring& extension) {
    if (materialId < 0 || !m_materials) return false;
    const Chromat::MaterialI* material = m_materials->getObject(materialId);
    if (!material) return false;
    const int mode = material->getColorMode();
    if (mode != 1 && mode != 2) return false;
    CDAOImageManagerI& images = CDAOImageManagerI::getDAOImageManager();
    std::wstring name;
    const int textureId = material->getTextureId();
    if (images.getImagePath(textureId, name) != 0 || !images.getObject(textureId)) return false;
    base = L"Tv_TEX";
    extension = L".png";
    if (!name.empty()) {
        std::wstring folder, stem, ext;
        splitFilePath(folder, stem, ext, name);
        if (!stem.empty()) base = headerSafe(stem);
        // Without an extension the picture type is unknown: PNG is written.
        if (!ext.empty()) extension = headerSafe(ext);
    }
    return true;
}

std::int32_t CDAOPlyAdapter::textureNumberOf(std::int32_t faceId) const {
    if (faceId < 0 || static_cast<std::size_t>(faceId) >= m_faceTextureIndex.size()) return 0;
    return m_faceTextureIndex[static_cast<std::size_t>(faceId)];
}

int CDAOPlyAdapter::WritePlyHeader() {
    if (!m_output || !m_mesh) return eIoxenMissingInput;
    std::ostream& out = *m_output;
    out << "ply\n";
    out << (m_binary ? "format binary_little_endian 1.0\n" : "format ascii 1.0\n");
    out << (m_binary ? "comment Halcyra generated\n" : "comment Trivanta generated\n");

    m_textured = hasTexturedMaterials();
    if (m_textured) {
        std::wstring folder, name, extension;
        splitFilePath(folder, name, extension, m_path ? m_path : L"");
        CDAOImageManagerI& images = CDAOImageManagerI::getDAOImageManager();
        for (std::int32_t id : m_materialIds) {
            const Chromat::MaterialI* material = m_materials->getObject(id);
            if (!material) return eIoxenIdOutOfRange;
            std::wstring base, ext;
            if (!GetTextureFileName(id, base, ext)) return eIoxenEmptyPath;
            std::wstring file = folder + base + ext;
            if (fileExists(file.c_str())) {
                int k = 0;
                for (; k < kMaxNameTries; ++k) {
                    file = folder + base + L"-" + std::to_wstring(k) + ext;
                    if (!fileExists(file.c_str())) break;
                }
                if (k == kMaxNameTries) return eIoxenEmptyPath;
                base += L"-" + std::to_wstring(k);
            }
            const int status = images.exportImageFile(material->getTextureId(), file.c_str());
            if (status != 0) {
                std::printf("CDAOPlyAdapter::WritePlyHeader: 画像作成:%s failed. stat= %d\n",
                            Platform::toUtf8(file).c_str(), status);
                std::fflush(stdout);
                return status;
            }
            out << "comment TextureFile " << convertWStringToString(base + ext) << "\n";
        }
    }

    const Facetta::PointCloudI* cloud = m_mesh->getPointCloudI();
    if (!cloud) return eIoxenStepFailed;
    const int vertices = cloud->getNumberOfEffectivePoints() - m_mesh->getNumberOfIsolatedVertices();
    out << "element vertex " << std::to_string(vertices) << "\n";
    if (m_doublePrecision) out << "property double x\nproperty double y\nproperty double z\n";
    else out << "property float x\nproperty float y\nproperty float z\n";
    m_vertexColors = cloud->isEnabledAttribute(kVertexColour);
    if (m_vertexColors) out << "property uchar red\nproperty uchar green\nproperty uchar blue\n";

    out << "element face " << std::to_string(m_mesh->getNumberOfFaces()) << "\n";
    out << "property list uchar int vertex_indices\n";
    m_faceColors = false;
    if (m_materials)
        for (std::int32_t id : m_materialIds) {
            const Chromat::MaterialI* material = m_materials->getObject(id);
            if (material && material->getColorMode() == 0) m_faceColors = true;
        }
    if (m_faceColors) out << "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    if (m_textured) {
        out << "property list uchar float texcoord\n";
        if (m_materialIds.size() > 1) out << "property int texnumber\n";
    }
    out << "end_header\n";
    return out ? eIoxenSuccess : eIoxenFileAccess;
}

int CDAOPlyAdapter::writeVertices(bool binary) {
    const Facetta::PointCloudI* cloud = m_mesh->getPointCloudI();
    if (!cloud) return eIoxenStepFailed;
    BodyBuffer out(*m_output);
    m_vertexIndex.assign(static_cast<std::size_t>(std::max(cloud->getNumberOfPointSlots(), 0)), -1);
    const int precision = m_doublePrecision ? 16 : 8;
    std::int32_t next = 0;
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        if (m_mesh->isIsolatedVertex(v)) continue;
        const double* p = cloud->getPointerOfPoint(v);
        if (!p || static_cast<std::size_t>(v) >= m_vertexIndex.size()) return eIoxenStepFailed;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return eIoxenStepFailed;
        int rgb[3] = {0, 0, 0};
        if (m_vertexColors) {
            Facetta::PointAttributeU colour;
            if (cloud->getAttribute(v, kVertexColour, colour, true) != 0) return eIoxenStepFailed;
            for (int i = 0; i < 3; ++i) rgb[i] = toByte(colour.fValue[i]);
        }
        if (binary) {
            for (int i = 0; i < 3; ++i) {
                if (m_doublePrecision) out.little(p[i]);
                else out.little(static_cast<float>(p[i]));
            }
            if (m_vertexColors)
                for (int i = 0; i < 3; ++i) out.put(static_cast<char>(rgb[i]));
        } else {
            for (int i = 0; i < 3; ++i) {
                if (i) out.put(' ');
                out.real(m_doublePrecision ? p[i] : static_cast<double>(p[i]), precision);
            }
            if (m_vertexColors)
                for (int i = 0; i < 3; ++i) {
                    out.put(' ');
                    out.integer(rgb[i]);
                }
            out.put('\n');
        }
        m_vertexIndex[static_cast<std::size_t>(v)] = next++;
        if (!out.flush()) return eIoxenFileAccess;
    }
    return out.flush(true) ? eIoxenSuccess : eIoxenFileAccess;
}

int CDAOPlyAdapter::writeFaces(bool binary) {
    const int slots = m_mesh->getNumberOfFaceSlots();
    const Facetta::ParameterizedPolyHedronI* uv =
        m_textured ? dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(m_mesh) : nullptr;
    if (m_textured && !uv) return eIoxenStepFailed;
    const bool numbered = m_materialIds.size() > 1;
    BodyBuffer out(*m_output);
    // Face colours by material id, looked up once each.
    std::unordered_map<std::int32_t, std::array<int, 3>> colourOf;
    int written = 0;
    for (std::int32_t f = 0; f < slots; ++f) {
        if (!m_mesh->isEffectiveFace(f)) continue;
        const Facetta::PolygonFaceS* face = m_mesh->getPointerOfFace(f);
        if (!face) return eIoxenStepFailed;
        const int n = face->getNumberOfVertex();
        std::int32_t index[4];
        for (int c = 0; c < n; ++c) {
            const std::int32_t v = (*face)[c];
            if (v < 0 || static_cast<std::size_t>(v) >= m_vertexIndex.size() || m_vertexIndex[static_cast<std::size_t>(v)] < 0)
                return eIoxenStepFailed;
            index[c] = m_vertexIndex[static_cast<std::size_t>(v)];
        }
        std::array<int, 3> rgb{255, 255, 255};
        if (m_faceColors) {
            Facetta::FaceAttributeU value;
            if (m_mesh->getAttribute(f, Facetta::eFaceAttrMaterial, value, true) != 0) return eIoxenStepFailed;
            auto found = colourOf.find(value.iValue);
            if (found == colourOf.end()) {
                std::array<int, 3> colour{255, 255, 255};
                const Chromat::MaterialI* material = m_materials->getObject(value.iValue);
                float diffuse[3];
                if (material && material->getColorMode() == 0 && material->getDiffuseColor(diffuse))
                    for (int i = 0; i < 3; ++i) colour[i] = toByte(diffuse[i]);
                found = colourOf.emplace(value.iValue, colour).first;
            }
            rgb = found->second;
        }
        double corners[4][2] = {};
        if (m_textured) {
            for (int c = 0; c < n; ++c) {
                Numerix::PointT<double, 2> point;
                if (uv->getUVCoordinateOfCorner(f, c, point) != 0) return eIoxenStepFailed;
                corners[c][0] = point[0];
                corners[c][1] = point[1];
            }
        }
        if (binary) {
            out.little(static_cast<std::uint8_t>(n));
            for (int c = 0; c < n; ++c) out.little(index[c]);
            if (m_faceColors)
                for (int i = 0; i < 3; ++i) out.put(static_cast<char>(rgb[i]));
            if (m_textured) {
                out.little(static_cast<std::uint8_t>(2 * n));
                for (int c = 0; c < n; ++c) {
                    out.little(static_cast<float>(corners[c][0]));
                    out.little(static_cast<float>(corners[c][1]));
                }
                if (numbered) out.little(textureNumberOf(f));
            }
        } else {
            out.put(static_cast<char>('0' + n));
            for (int c = 0; c < n; ++c) {
                out.put(' ');
                out.integer(index[c]);
            }
            if (m_faceColors) {
                out.put(' ');
                for (int i = 0; i < 3; ++i) {
                    out.put(' ');
                    out.integer(rgb[i]);
                }
            }
            if (m_textured) {
                out.put("  ", 2);
                out.integer(2 * n);
                for (int c = 0; c < n; ++c)
                    for (int i = 0; i < 2; ++i) {
                        out.put(' ');
                        out.real(corners[c][i], 8);
                    }
                if (numbered) {
                    out.put(' ');
                    out.integer(textureNumberOf(f));
                }
            }
            out.put('\n');
        }
        ++written;
        if (!out.flush()) return eIoxenFileAccess;
    }
    if (!out.flush(true)) return eIoxenFileAccess;
    return written > 0 ? eIoxenSuccess : eIoxenStepFailed;
}

int CDAOPlyAdapter::WriteASCIIBody() {
    if (!m_output || !m_mesh) return eIoxenMissingInput;
    const int status = writeVertices(false);
    return status != 0 ? status : writeFaces(false);
}

int CDAOPlyAdapter::WriteBinaryBody() {
    if (!m_output || !m_mesh) return eIoxenMissingInput;
    const int status = writeVertices(true);
    return status != 0 ? status : writeFaces(true);
}

int CDAOPlyAdapter::ExportFile(const Facetta::PolyHedronI* mesh, const wchar_t* path, const wchar_t* options,
                               Chromat::MaterialManagerI* materials) {
    if (!mesh) return eIoxenMissingInput;
    if (!path || !*path) return eIoxenFileAccess;
    CDAOPlyAdapter adapter(mesh, path, materials);
    if (options) {
        std::vector<std::string> words;
        splitAtSpaces(words, convertWStringToString(options));
        for (const std::string& word : words) {
            if (word == "binary") adapter.m_binary = true;
            else if (word == "double") adapter.m_doublePrecision = true;
        }
    }
    SafeReplacement replacement;
    if (!replacement.begin(path)) return eIoxenFileAccess;
    int status = eIoxenSuccess;
    try {
        adapter.m_outFile.open(Platform::pathFromWide(path), std::ios::binary | std::ios::trunc);
        if (!adapter.m_outFile.is_open()) {
            status = eIoxenFileAccess;
        } else {
            adapter.m_output = &adapter.m_outFile;
            status = adapter.WritePlyHeader();
            if (status == eIoxenSuccess) status = adapter.m_binary ? adapter.WriteBinaryBody() : adapter.WriteASCIIBody();
        }
    } catch (const std::bad_alloc&) {
        status = eIoxenStepFailed;
    }
    if (adapter.m_outFile.is_open()) {
        adapter.m_outFile.close();
        if (status == eIoxenSuccess && adapter.m_outFile.fail()) status = eIoxenFileAccess;
    }
    if (status == eIoxenSuccess) replacement.commit();
    else if (!replacement.rollback()) status = eIoxenFileAccess;
    return status;
}

} // namespace Ioxen
