// Reading side of the PLY adapter.
#include "formats/ply/CDAOPlyAdapter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>

#include "formats/common/CancelPoll.h"
#include "formats/common/ReaderFile.h"
#include "formats/ply/PlyBodyReader.h"
#include "formats/ply/PlyTextureFile.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using Pair = std::pair<double, double>;

constexpr std::int32_t kVertexColour = 10001;
constexpr std::int32_t kMaterial = Facetta::eFaceAttrMaterial;
constexpr std::int32_t kNoMaterialWithVertexColours = -10000;
// Sum of the cubes of the polygon sizes one read may fill: one polygon of
// 500 corners, or some 600,000 hexagons.
constexpr double kPolygonWork = 134217728.0;

bool holds(const std::vector<int>& codes, int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// Whether the declared rows can fit in the bytes after the header: a text row
// of P properties takes at least 2P - 1 characters and a line feed, a binary
// row its scalars and list counts. Counts are checked before anything is
// reserved by them.
bool rowsFit(const std::vector<PlyElementS>& elements, bool binary, long long remaining) {
    double needed = 0;
    for (const PlyElementS& element : elements) {
        if (element.count < 0) return false;
        double row = 0;
        if (binary) {
            for (const PlyPropertyS& p : element.properties) row += p.isList ? p.countSize : p.size;
        } else {
            row = std::max<double>(1.0, 2.0 * static_cast<double>(element.properties.size()) - 1.0) + 1.0;
        }
        needed += row * element.count;
    }
    if (!binary && needed > 0) needed -= 1;  // the last line may end without a line feed
    return needed <= static_cast<double>(remaining);
}

bool fixedSize(const PlyElementS& element, long long& rowBytes) {
    rowBytes = 0;
    for (const PlyPropertyS& p : element.properties) {
        if (p.isList) return false;
        rowBytes += p.size;
    }
    return true;
}

struct TextureData {
    struct Record {
        std::int32_t face;
        std::size_t first;
        std::size_t count;
    };
    std::vector<Pair> pool;
    std::vector<Record> records;
    std::vector<Pair> recordPairs;
    std::int32_t uvBase = 0;

    std::int32_t uvIdOf(const Pair& pair) const {
        const auto found = std::lower_bound(pool.begin(), pool.end(), pair);
        return uvBase + static_cast<std::int32_t>(found - pool.begin());
    }
};

struct PolygonTexture {
    std::int32_t number;
    std::vector<Pair> pairs;
};

void trace(const wchar_t* format, const wchar_t* name, int status) {
    GetLogger().printLine(4, format, name, status);
}

} // namespace

void CDAOPlyAdapter::UnpackColor(std::int32_t packed, float rgb[3]) {
    const std::uint32_t c = static_cast<std::uint32_t>(packed);
    rgb[0] = static_cast<float>((c >> 16) & 255u) / 255.0f;
    rgb[1] = static_cast<float>((c >> 8) & 255u) / 255.0f;
    rgb[2] = static_cast<float>(c & 255u) / 255.0f;
}

int CDAOPlyAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                               Chromat::MaterialManagerI* materials, ProgressManagerI* progress, bool* isBinary) {
    static const wchar_t* const kName = L"Ioxen::CDAOPlyAdapter::ImportFile";
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kName);
    if (tracing)
        logger.printLine(4, L"enter %s, path=%s, opt=%s", kName, path ? path : L"", options ? options : L"");
    const int status = ReaderFile::guarded([&] {
        CDAOPlyAdapter adapter(path, materials, progress);
        int read = ReaderFile::open(adapter.m_file, path);
        if (read == eIoxenSuccess) {
            adapter.m_input = &adapter.m_file;
            read = adapter.ReadPlyHeader();
        }
        if (read == eIoxenSuccess) {
            adapter.loadTextures();
            const bool binary = adapter.m_format != eAscii;
            if (isBinary) *isBinary = binary;
            read = binary ? adapter.ImportFromBinaryFile(mesh) : adapter.ImportFromASCIIFile(mesh);
            adapter.m_file.close();
            if (read >= 0 && std::find(adapter.m_materialIds.begin(), adapter.m_materialIds.end(), -1) !=
                                 adapter.m_materialIds.end())
                read = eIoxenPartlyRead;
        }
        return read;
    });
    if (tracing) trace(L"exit %s, status= %d", kName, status);
    return status;
}

int CDAOPlyAdapter::loadTextures() {
    m_materialIds.assign(m_textureNames.size(), -1);
    if (m_textureNames.empty()) return 0;
    static const wchar_t* const kName = L"Ioxen::CDAOPlyAdapter::ImportFile";
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kName);
    std::wstring folder, name, extension;
    splitFilePath(folder, name, extension, m_path ? m_path : L"");
    CDAOImageManagerI& images = CDAOImageManagerI::getDAOImageManager();
    // A name listed twice shares one image: the header cannot make the
    // reader hold one picture many times over.
    std::unordered_map<std::wstring, int> imageOf;
    for (std::size_t t = 0; t < m_textureNames.size(); ++t) {
        const std::wstring& texture = m_textureNames[t];
        int imageId = -1;
        const auto known = imageOf.find(texture);
        if (known != imageOf.end()) {
            imageId = known->second;
        } else {
            std::wstring imagePath;
            int status = resolveTextureFile(folder, texture, imagePath);
            if (status == 0) {
                Pixelry::ImageI* image = nullptr;
                status = images.importImageFile(image, imagePath.c_str());
                if (status >= 0 && image) imageId = image->getID();
                else if (status >= 0) status = eIoxenStepFailed;
            }
            if (status < 0) {
                std::printf("CDAOPlyAdapter::ImportFile: テクスチャ画像ファイル %s が読み込めなかった、stat=%d\n",
                            Platform::toUtf8(imagePath).c_str(), status);
                std::fflush(stdout);
            }
            imageOf.emplace(texture, imageId);
        }
        if (imageId >= 0 && m_materials) {
            Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(*m_materials);
            if (material) {
                material->setColorMode(1);
                material->setName(texture);
                if (material->setTextureId(imageId)) m_materialIds[t] = material->getId();
            }
        }
        if (tracing)
            logger.printLine(3, L"texture[%d] file:%s, MtlID: %d", static_cast<int>(t), texture.c_str(),
                             m_materialIds[t]);
    }
    return 0;
}

int CDAOPlyAdapter::ImportFromASCIIFile(Facetta::PolyHedronI*& mesh) {
    static const wchar_t* const kName = L"Ioxen::CDAOPlyAdapter::ImportFromASCIIFile";
    const bool tracing = GetLogger().isEnabled(kName);
    if (tracing) GetLogger().printLine(4, L"enter %s", kName);
    const int status = readBody(mesh, false);
    if (tracing) {
        GetLogger().printLine(4, L"");
        trace(L"exit %s, status= %d", kName, status);
    }
    return status;
}

int CDAOPlyAdapter::ImportFromBinaryFile(Facetta::PolyHedronI*& mesh) {
    static const wchar_t* const kName = L"Ioxen::CDAOPlyAdapter::ImportFromBinaryFile";
    const bool tracing = GetLogger().isEnabled(kName);
    if (tracing) GetLogger().printLine(4, L"enter %s", kName);
    const int status = readBody(mesh, true);
    if (tracing) {
        GetLogger().printLine(4, L"");
        trace(L"exit %s, status= %d", kName, status);
    }
    return status;
}

int CDAOPlyAdapter::readBody(Facetta::PolyHedronI*& mesh, bool binary) {
    if (!m_input) return eIoxenFileAccess;
    std::vector<PlyNameEntryS> elementTable, vertexTable, faceTable;
    MakeElementNameTable(elementTable);
    MakeVertexPropertyNameTable(vertexTable);
    MakeFacePropertyNameTable(faceTable);

    // The first vertex and the first face element are used; any other
    // element is read over.
    const std::size_t none = m_elements.size();
    std::size_t vertexElement = none, faceElement = none;
    std::vector<int> vertexCodes, faceCodes;
    for (std::size_t e = 0; e < m_elements.size(); ++e) {
        const int code = FindElementCode(m_elements[e], elementTable);
        if (code == 1 && vertexElement == none) {
            vertexElement = e;
            for (const PlyPropertyS& p : m_elements[e].properties)
                vertexCodes.push_back(p.isList ? 0 : FindPropertyCode(p.name, vertexTable));
        } else if (code == 2 && faceElement == none) {
            faceElement = e;
            for (const PlyPropertyS& p : m_elements[e].properties) faceCodes.push_back(FindPropertyCode(p.name, faceTable));
        }
    }
    for (const PlyElementS& element : m_elements)
        if (element.count < 0) return eIoxenNotRecognised;
    if (vertexElement == none || m_elements[vertexElement].count == 0 || !holds(vertexCodes, 1) ||
        !holds(vertexCodes, 2) || !holds(vertexCodes, 3))
        return eIoxenMissingInput;

    PlyBodyReader reader(*m_input, m_format == eBinaryBigEndian);
    if (!rowsFit(m_elements, binary, reader.remaining())) return eIoxenNotRecognised;

    const std::size_t textureCount = m_materialIds.size();
    const bool textures = textureCount > 0;
    const bool vertexColours = holds(vertexCodes, 4) && holds(vertexCodes, 5) && holds(vertexCodes, 6);
    const bool faceColours = holds(faceCodes, 8) && holds(faceCodes, 9) && holds(faceCodes, 10);
    const bool faceMaterials = faceColours || textures;
    const bool materialAttribute = vertexColours || faceMaterials;
    // Enabled first for vertex colours, the initial value stays theirs.
    const std::int32_t initialMaterial = vertexColours ? kNoMaterialWithVertexColours : -1;
    const bool anyTextureMissing = std::find(m_materialIds.begin(), m_materialIds.end(), -1) != m_materialIds.end();

    std::vector<Point3> points;
    std::vector<std::array<float, 3>> colours;
    std::vector<Facetta::PolygonFaceS> faces;
    std::vector<std::int32_t> faceMaterial;
    std::vector<TextureData> textureData(textureCount);
    std::vector<std::vector<std::int32_t>> polygons;
    std::vector<std::int32_t> polygonMaterials;
    std::vector<PolygonTexture> polygonTextures;
    std::unordered_map<std::int32_t, std::int32_t> colourCache;

    // Rows are bounded by the file (checked above).
    points.reserve(static_cast<std::size_t>(m_elements[vertexElement].count));
    if (vertexColours) colours.reserve(points.capacity());
    if (faceElement != none) {
        const long long byFile = reader.remaining() / 4;
        faces.reserve(static_cast<std::size_t>(std::min<long long>(m_elements[faceElement].count, byFile)));
    }

    double xyz[3] = {0, 0, 0};
    float rgb[3] = {0, 0, 0};
    std::vector<std::int32_t> polygon;
    std::vector<Pair> pairs;

    const auto vertexRow = [&](const PlyRow& row) -> int {
        const std::vector<PlyPropertyS>& properties = m_elements[vertexElement].properties;
        std::size_t v = 0;
        // Values missing at the end of a text row keep the previous row's.
        for (std::size_t k = 0; k < properties.size() && v < row.size(); ++k) {
            if (properties[k].isList) {
                v += 1 + static_cast<std::size_t>(std::max(row.integer(v), 0));
                continue;
            }
            const int code = vertexCodes[k];
            if (code >= 1 && code <= 3) xyz[code - 1] = row.real(v);
            else if (code >= 4 && code <= 6) rgb[code - 4] = static_cast<float>(row.real(v) / 255.0);
            ++v;
        }
        if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return eIoxenNotRecognised;
        points.emplace_back(xyz[0], xyz[1], xyz[2]);
        if (vertexColours) colours.push_back({rgb[0], rgb[1], rgb[2]});
        return 0;
    };

    const auto faceRow = [&](const PlyRow& row) -> int {
        const std::vector<PlyPropertyS>& properties = m_elements[faceElement].properties;
        std::int32_t n = 0;
        std::int32_t ids[4] = {-1, -1, -1, -1};
        std::uint32_t packed = 0;
        std::int32_t textureNumber = 0;
        pairs.clear();
        std::size_t v = 0;
        for (std::size_t k = 0; k < properties.size(); ++k) {
            const int code = faceCodes[k];
            if (properties[k].isList) {
                if (v >= row.size()) return eIoxenNotRecognised;
                const std::int32_t count = row.integer(v++);
                if (count > 0 && static_cast<std::size_t>(count) > row.size() - v) return eIoxenNotRecognised;
                const std::size_t items = static_cast<std::size_t>(std::max(count, 0));
                if (code == 7) {
                    n = count;
                    if (count <= 4) {
                        for (std::size_t i = 0; i < items; ++i) ids[i] = row.integer(v + i);
                        if (count == 3) ids[3] = ids[2];
                    } else {
                        polygon.resize(items);
                        for (std::size_t i = 0; i < items; ++i) polygon[i] = row.integer(v + i);
                    }
                } else if (code == 11) {
                    for (std::size_t i = 0; i + 1 < items; i += 2) {
                        const double u = row.real(v + i), w = row.real(v + i + 1);
                        // Pairs are sorted and looked up: NaN would break the order.
                        if (!std::isfinite(u) || !std::isfinite(w)) return eIoxenNotRecognised;
                        pairs.emplace_back(u, w);
                    }
                }
                v += items;
                continue;
            }
            if (v >= row.size()) continue;
            switch (code) {
            case 8: packed |= static_cast<std::uint32_t>(row.integer(v)) << 16; break;
            case 9: packed |= static_cast<std::uint32_t>(row.integer(v)) << 8; break;
            case 10: packed |= static_cast<std::uint32_t>(row.integer(v)); break;
            case 12: textureNumber = row.integer(v); break;
            default: break;
            }
            ++v;
        }

        const std::int32_t known = static_cast<std::int32_t>(points.size());
        const bool isPolygon = n >= 5;
        std::int32_t faceId = -1;
        if (isPolygon) {
            for (std::int32_t id : polygon)
                if (id < 0 || id >= known) return eIoxenStepFailed;
            polygons.push_back(polygon);
        } else {
            if (n < 3) return eIoxenStepFailed;
            for (int i = 0; i < n; ++i)
                if (ids[i] < 0 || ids[i] >= known) return eIoxenStepFailed;
            Facetta::PolygonFaceS face(ids[0], ids[1], ids[2]);
            face[3] = ids[3];
            faceId = static_cast<std::int32_t>(faces.size());
            faces.push_back(face);
            if (materialAttribute) faceMaterial.push_back(initialMaterial);
        }

        const bool validTexture =
            textures && textureNumber >= 0 && static_cast<std::size_t>(textureNumber) < textureCount;
        if (validTexture && !pairs.empty()) {
            TextureData& data = textureData[static_cast<std::size_t>(textureNumber)];
            data.pool.insert(data.pool.end(), pairs.begin(), pairs.end());
            if (!isPolygon) {
                data.records.push_back({faceId, data.recordPairs.size(), pairs.size()});
                data.recordPairs.insert(data.recordPairs.end(), pairs.begin(), pairs.end());
            }
        }
        if (faceColours && m_materials) {
            const std::int32_t key = static_cast<std::int32_t>(packed);
            auto found = colourCache.find(key);
            if (found == colourCache.end()) {
                Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(*m_materials);
                if (!material) return eIoxenStepFailed;
                float colour[3];
                UnpackColor(key, colour);
                material->setColorMode(0);
                material->setDiffuseColor(colour);
                material->setName(L"Col" + std::to_wstring(material->getId()));
                found = colourCache.emplace(key, material->getId()).first;
            }
            if (isPolygon) polygonMaterials.push_back(found->second);
            else faceMaterial.back() = found->second;
        }
        if (textures) {
            // While any texture lacks its material, no face gets a texture material.
            const std::int32_t textureMaterial =
                (anyTextureMissing || !validTexture) ? -1 : m_materialIds[static_cast<std::size_t>(textureNumber)];
            if (isPolygon) {
                polygonTextures.push_back({validTexture ? textureNumber : -1, pairs});
                polygonMaterials.push_back(textureMaterial);
            } else {
                faceMaterial.back() = textureMaterial;
            }
        }
        return 0;
    };

    // The rows, element after element.
    PlyRow row;
    CancelPoll poll(m_progress);
    std::size_t element = 0;
    std::int64_t counter = 0;
    const auto skipEmpty = [&] {
        while (element < m_elements.size() && m_elements[element].count == 0) ++element;
    };
    skipEmpty();
    while (element < m_elements.size()) {
        if (poll.stopRequested()) return eIoxenCancelled;
        const PlyElementS& current = m_elements[element];
        int status = 0;
        long long rowBytes = 0;
        if (binary && element != vertexElement && element != faceElement && fixedSize(current, rowBytes)) {
            // Rows of fixed size that nobody reads are passed over at once.
            if (!reader.skip(rowBytes * (current.count - counter))) return eIoxenNotRecognised;
            ++element;
            counter = 0;
            skipEmpty();
            continue;
        }
        if (binary) {
            status = reader.readRow(current, row);
        } else {
            status = reader.readLine(row);
            if (status == 1) continue;  // a line without words is no row
            // The data ends before the declared rows: a count larger than the file holds.
            if (status == eIoxenDataShort) return eIoxenNotRecognised;
        }
        if (status != 0) return status;
        if (element == vertexElement) status = vertexRow(row);
        else if (element == faceElement) status = faceRow(row);
        if (status != 0) return status;
        if (++counter == current.count) {
            ++element;
            counter = 0;
            skipEmpty();
        }
    }

    // Filling a polygon of n corners costs about n^3 steps: files whose
    // polygons together would take minutes are refused before any work.
    double polygonWork = 0;
    for (const std::vector<std::int32_t>& p : polygons) polygonWork += std::pow(static_cast<double>(p.size()), 3.0);
    if (polygonWork > kPolygonWork) return eIoxenStepFailed;

    // UV vertices: each texture's pairs sorted, equal pairs shared.
    std::vector<Point2> uvPoints;
    std::vector<Facetta::PolygonFaceS> uvFaces;
    std::vector<std::int32_t> relation;
    if (textures) {
        relation.assign(faces.size(), -1);
        for (TextureData& data : textureData) {
            std::sort(data.pool.begin(), data.pool.end());
            data.pool.erase(std::unique(data.pool.begin(), data.pool.end()), data.pool.end());
            data.uvBase = static_cast<std::int32_t>(uvPoints.size());
            for (const Pair& p : data.pool) uvPoints.emplace_back(p.first, p.second);
        }
        for (const TextureData& data : textureData) {
            for (const TextureData::Record& record : data.records) {
                const Facetta::PolygonFaceS& face = faces[static_cast<std::size_t>(record.face)];
                if (record.count != static_cast<std::size_t>(face.getNumberOfVertex())) return eIoxenStepFailed;
                Facetta::PolygonFaceS uv;
                for (std::size_t c = 0; c < record.count; ++c) uv[static_cast<int>(c)] = data.uvIdOf(data.recordPairs[record.first + c]);
                if (record.count == 3) uv[3] = uv[2];
                relation[static_cast<std::size_t>(record.face)] = static_cast<std::int32_t>(uvFaces.size());
                uvFaces.push_back(uv);
            }
        }
    }

    const std::size_t faceCount = faces.size();
    std::unique_ptr<Facetta::PolyHedronI> made;
    Facetta::ParameterizedPolyHedronI* parameterized = nullptr;
    if (textures) {
        parameterized = Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces,
                                                                                relation);
        made.reset(parameterized);
    } else {
        made.reset(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    }
    if (!made) return eIoxenNotCreated;

    if (vertexColours) {
        Facetta::PointCloudI* cloud = made->getPointCloudI();
        Facetta::PointAttributeU white;
        white.fValue[0] = white.fValue[1] = white.fValue[2] = white.fValue[3] = 1.0f;
        if (!cloud || cloud->enableAttribute(kVertexColour, &white) < 0) return eIoxenStepFailed;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            Facetta::PointAttributeU value;
            value.fValue[0] = colours[i][0];
            value.fValue[1] = colours[i][1];
            value.fValue[2] = colours[i][2];
            value.fValue[3] = 1.0f;
            if (cloud->setAttribute(static_cast<std::int32_t>(i), kVertexColour, value, false) < 0)
                return eIoxenStepFailed;
        }
    }
    if (materialAttribute) {
        Facetta::FaceAttributeU initial;
        initial.iValue = initialMaterial;
        if (made->enableAttribute(kMaterial, &initial) < 0) return eIoxenStepFailed;
        for (std::size_t f = 0; f < faceCount; ++f) {
            if (faceMaterial[f] == initialMaterial) continue;
            Facetta::FaceAttributeU value;
            value.iValue = faceMaterial[f];
            if (made->setAttribute(static_cast<std::int32_t>(f), kMaterial, value, false) < 0) return eIoxenStepFailed;
        }
    }

    // Quadrangles become two triangles each.
    for (std::int32_t f = 0; static_cast<std::size_t>(f) < faceCount; ++f) {
        const Facetta::PolygonFaceS* face = made->getPointerOfFace(f);
        if (!face || !face->isTetragon()) continue;
        std::int32_t added = -1;
        if (made->splitQuad(f, added, true, true) < 0) return eIoxenStepFailed;
    }

    // Polygons of five or more corners are filled with triangles.
    const bool polygonColours = faceMaterials && m_materials && polygonMaterials.size() == polygons.size();
    std::vector<std::int32_t> newFaces;
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(made.get(), polygons[k]));
        if (!loop) return eIoxenStepFailed;
        newFaces.clear();
        // A polygon the filler cannot fill would be lost without a word.
        if (Facetta::PolyHedronOperator::fillHole(made.get(), loop.get(), true, false, false, &newFaces, 1.0) < 0)
            return eIoxenStepFailed;
        if (polygonColours) {
            Facetta::FaceAttributeU value;
            value.iValue = polygonMaterials[k];
            for (std::int32_t f : newFaces)
                if (made->setAttribute(f, kMaterial, value, true) < 0) return eIoxenStepFailed;
        }
        if (!textures || k >= polygonTextures.size()) continue;
        const PolygonTexture& texture = polygonTextures[k];
        if (texture.pairs.empty() || texture.number < 0) continue;
        const TextureData& data = textureData[static_cast<std::size_t>(texture.number)];
        std::unordered_map<std::int32_t, std::int32_t> uvOf;
        const std::size_t mapped = std::min(polygons[k].size(), texture.pairs.size());
        for (std::size_t i = 0; i < mapped; ++i) uvOf.emplace(polygons[k][i], data.uvIdOf(texture.pairs[i]));
        Facetta::FaceAttributeU value;
        value.iValue = m_materialIds[static_cast<std::size_t>(texture.number)];
        for (std::int32_t f : newFaces) {
            const Facetta::PolygonFaceS* face = made->getPointerOfFace(f);
            if (!face) return eIoxenStepFailed;
            std::int32_t uv[3];
            for (int c = 0; c < 3; ++c) {
                const auto found = uvOf.find((*face)[c]);
                uv[c] = found == uvOf.end() ? 0 : found->second;
            }
            if (parameterized->createUVFace(3, uv, f) < 0) return eIoxenStepFailed;
            if (made->setAttribute(f, kMaterial, value, true) < 0) return eIoxenStepFailed;
        }
    }

    // Handed over only now: a failed read never leaves a half-built mesh.
    delete mesh;
    mesh = made.release();
    return eIoxenSuccess;
}

} // namespace Ioxen
