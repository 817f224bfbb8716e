// Building one VRML shape: faces, texture coordinates, colours, materials.
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>

#include <opencv2/core/mat.hpp>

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
#include <pixelry/ImageI.h>

#include "vrml/CDAOVrmlAdapter.h"

namespace Ioxen {

namespace {

using Point2 = Numerix::PointT<double, 2>;

constexpr std::int32_t kVertexColour = 10001;
constexpr int kVertexColoured = -10000;

// The hole filler takes time cubic in a polygon's corners: polygons beyond
// these bounds are refused before any filling (as the OBJ reader does).
constexpr std::size_t kMaxPolygonCorners = 256;
constexpr double kPolygonFillBudget = 268435456.0;

void say(const char* text) { std::printf("CDAOVrmlAdapter::CreatePolyHedron : %s\n", text); }

Facetta::PolygonFaceS faceOf(const std::vector<std::int32_t>& row) {
    Facetta::PolygonFaceS face(row[0], row[1], row[2]);
    if (row.size() == 4) face[3] = row[3];
    return face;
}

bool inRange(const std::vector<std::int32_t>& row, std::size_t count) {
    for (const std::int32_t id : row)
        if (id < 0 || static_cast<std::size_t>(id) >= count) return false;
    return true;
}

// Sets the material attribute of every face to materialOf(face).
template <typename MaterialOf>
int setFaceMaterials(Facetta::PolyHedronI& mesh, int initial, MaterialOf materialOf, const char* enableFailed,
                     const char* findFailed, const char* setFailed) {
    Facetta::FaceAttributeU value{};
    value.iValue = initial;
    if (mesh.enableAttribute(Facetta::eFaceAttrMaterial, &value) < 0) {
        say(enableFailed);
        return eIoxenStepFailed;
    }
    int index = -1;
    if (!mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial, &index)) {
        say(findFailed);
        return eIoxenStepFailed;
    }
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        value.iValue = materialOf(f);
        if (mesh.setAttributeByIndex(f, index, value, true) < 0) {
            say(setFailed);
            return eIoxenStepFailed;
        }
    }
    return eIoxenSuccess;
}

// Colours of the rows, three values at a time; one or two left at the end of
// a row are dropped.
std::vector<ColorKeyS> coloursOf(const std::vector<std::vector<float>>& rows) {
    std::vector<ColorKeyS> colours;
    for (const std::vector<float>& row : rows)
        for (std::size_t i = 0; i + 2 < row.size(); i += 3) colours.push_back({row[i], row[i + 1], row[i + 2]});
    return colours;
}

// The builder of one shape; face ids of the mesh relate to rows of the file
// through m_rowOfFace (polygons filled with triangles add faces of one row).
class ShapeBuilder {
public:
    ShapeBuilder(VrmlShapeS& shape, const std::wstring& folder, Chromat::MaterialManagerI* materials,
                 std::unordered_set<int>* materialIds, RegionColorMaterials& regionColors)
        : m_shape(shape), m_folder(folder), m_materials(materials), m_materialIds(materialIds),
          m_regionColors(regionColors) {}

    int build(std::unique_ptr<Facetta::PolyHedronI>& mesh);

private:
    int collectFaces();
    int buildTextured(std::unique_ptr<Facetta::PolyHedronI>& mesh);
    int buildUV(std::vector<Point2>& uvPoints, std::vector<Facetta::PolygonFaceS>& uvFaces,
                std::vector<std::int32_t>& relation);
    int fillPolygons(Facetta::PolyHedronI& mesh);
    int textureMaterial(Facetta::PolyHedronI& mesh);
    int colour(Facetta::PolyHedronI& mesh);
    int splitQuads(Facetta::PolyHedronI& mesh);
    std::int32_t uvOf(std::int32_t vertex, std::int32_t uv, std::vector<Point2>& uvPoints);

    VrmlShapeS& m_shape;
    const std::wstring& m_folder;
    Chromat::MaterialManagerI* m_materials;
    std::unordered_set<int>* m_materialIds;
    RegionColorMaterials& m_regionColors;

    std::vector<Facetta::PolygonFaceS> m_faces;
    std::vector<std::size_t> m_rowOfFace;
    std::vector<std::size_t> m_polygonRows;
    std::vector<std::int32_t> m_quads;
    // Texture rows per face row; null rows have no texture coordinates.
    std::vector<const std::vector<std::int32_t>*> m_textureRowOf;
    std::unordered_map<std::uint64_t, std::int32_t> m_uvIds;
    // The factories take the point list over: its size is kept here.
    std::size_t m_pointCount = 0;
    bool m_parameterized = false;
};

int ShapeBuilder::collectFaces() {
    const std::size_t points = m_pointCount = m_shape.points.size();
    double fillWork = 0;
    for (std::size_t k = 0; k < m_shape.faceRows.size(); ++k) {
        const std::vector<std::int32_t>& row = m_shape.faceRows[k];
        // A face naming a point the shape does not have cannot be built.
        if (!inRange(row, points)) return eIoxenNotRecognised;
        if (row.size() <= 4) {
            if (row.size() == 4) m_quads.push_back(static_cast<std::int32_t>(m_faces.size()));
            m_faces.push_back(faceOf(row));
            m_rowOfFace.push_back(k);
            continue;
        }
        if (row.size() > kMaxPolygonCorners) return eIoxenStepFailed;
        fillWork += std::pow(static_cast<double>(row.size()), 3.0);
        if (fillWork > kPolygonFillBudget) return eIoxenStepFailed;
        m_polygonRows.push_back(k);
    }
    if (m_faces.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4))
        return eIoxenStepFailed;
    return eIoxenSuccess;
}

std::int32_t ShapeBuilder::uvOf(std::int32_t vertex, std::int32_t uv, std::vector<Point2>& uvPoints) {
    // Every UV vertex stands at one vertex: a texture coordinate used at
    // several vertices is copied once per vertex.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(vertex)) << 32) |
                              static_cast<std::uint32_t>(uv);
    const auto [found, added] = m_uvIds.emplace(key, static_cast<std::int32_t>(uvPoints.size()));
    if (added) uvPoints.push_back(m_shape.textureCoordinates[static_cast<std::size_t>(uv)]);
    return found->second;
}

int ShapeBuilder::buildUV(std::vector<Point2>& uvPoints, std::vector<Facetta::PolygonFaceS>& uvFaces,
                          std::vector<std::int32_t>& relation) {
    const std::size_t uvCount = m_shape.textureCoordinates.size();
    // Without texCoordIndex the texture coordinates are indexed like the points.
    const bool ownRows = !m_shape.textureRows.empty();
    const std::vector<std::vector<std::int32_t>>& rows = ownRows ? m_shape.textureRows : m_shape.faceRows;
    m_textureRowOf.assign(m_shape.faceRows.size(), nullptr);
    for (std::size_t k = 0; k < m_shape.faceRows.size() && k < rows.size(); ++k) {
        const std::vector<std::int32_t>& row = rows[k];
        // Texture corners must match the face's corners and the listed coordinates.
        if (row.size() != m_shape.faceRows[k].size() || !inRange(row, uvCount)) return eIoxenNotRecognised;
        m_textureRowOf[k] = &row;
    }
    relation.assign(m_faces.size(), -1);
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        const std::size_t k = m_rowOfFace[f];
        const std::vector<std::int32_t>* row = m_textureRowOf[k];
        if (!row) continue;
        const std::vector<std::int32_t>& corners = m_shape.faceRows[k];
        std::vector<std::int32_t> ids(row->size());
        for (std::size_t c = 0; c < row->size(); ++c) ids[c] = uvOf(corners[c], (*row)[c], uvPoints);
        relation[f] = static_cast<std::int32_t>(uvFaces.size());
        uvFaces.push_back(faceOf(ids));
    }
    // The corners of polygons get their UV vertices now; the triangles that
    // fill a polygon refer to them.
    for (const std::size_t k : m_polygonRows) {
        const std::vector<std::int32_t>* row = m_textureRowOf[k];
        if (!row) continue;
        for (std::size_t c = 0; c < row->size(); ++c) uvOf(m_shape.faceRows[k][c], (*row)[c], uvPoints);
    }
    return eIoxenSuccess;
}

int ShapeBuilder::fillPolygons(Facetta::PolyHedronI& mesh) {
    auto* parameterized = m_parameterized ? dynamic_cast<Facetta::ParameterizedPolyHedronI*>(&mesh) : nullptr;
    std::vector<Point2> noPoints;
    std::vector<std::int32_t> newFaces;
    for (const std::size_t k : m_polygonRows) {
        const std::vector<std::int32_t>& ids = m_shape.faceRows[k];
        std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(&mesh, ids));
        if (!loop) return eIoxenNotCreated;
        newFaces.clear();
        // A polygon the filler cannot fill would be lost without a word.
        if (Facetta::PolyHedronOperator::fillHole(&mesh, loop.get(), true, false, false, &newFaces, 1.0) < 0)
            return eIoxenStepFailed;
        for (const std::int32_t f : newFaces) {
            if (f < 0) return eIoxenStepFailed;
            if (static_cast<std::size_t>(f) >= m_rowOfFace.size()) m_rowOfFace.resize(static_cast<std::size_t>(f) + 1, k);
            m_rowOfFace[static_cast<std::size_t>(f)] = k;
        }
        if (!parameterized || !m_textureRowOf[k]) continue;
        const std::vector<std::int32_t>& row = *m_textureRowOf[k];
        // The UV vertices of the polygon's corners were made with the faces.
        std::unordered_map<std::int32_t, std::int32_t> uvAt;
        for (std::size_t c = 0; c < ids.size(); ++c) {
            const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ids[c])) << 32) |
                                      static_cast<std::uint32_t>(row[c]);
            const auto found = m_uvIds.find(key);
            if (found != m_uvIds.end()) uvAt.emplace(ids[c], found->second);
        }
        for (const std::int32_t f : newFaces) {
            const Facetta::PolygonFaceS* face = mesh.getPointerOfFace(f);
            if (!face) return eIoxenStepFailed;
            std::int32_t uv[3];
            for (int c = 0; c < 3; ++c) {
                const auto found = uvAt.find((*face)[c]);
                if (found == uvAt.end()) return eIoxenStepFailed;
                uv[c] = found->second;
            }
            if (parameterized->createUVFace(3, uv, f) < 0) return eIoxenStepFailed;
        }
    }
    return eIoxenSuccess;
}

int ShapeBuilder::textureMaterial(Facetta::PolyHedronI& mesh) {
    // Without a material manager (the point import) the texture is left out.
    if (!m_materials) return eIoxenPartlyRead;
    Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(*m_materials);
    if (!material) {
        say("マテリアルが作れなかった");
        return eIoxenNotCreated;
    }
    if (m_materialIds) m_materialIds->insert(material->getId());
    material->setColorMode(1);
    if (m_shape.hasDiffuse) material->setDiffuseColor(m_shape.diffuse);
    if (m_shape.hasSpecular) material->setSpecularColor(m_shape.specular);
    if (m_shape.hasEmissive) material->setFourthColor(m_shape.emissive);

    CDAOImageManagerI& images = CDAOImageManagerI::getDAOImageManager();
    Pixelry::ImageI* image = nullptr;
    if (m_shape.textureUrl) {
        const std::wstring path = CDAOVrmlAdapter::ResolveTexturePath(m_folder, m_shape.url);
        if (images.importImageFile(image, path.c_str()) < 0 || !image) {
            say("テクスチャ画像ファイルが読み込めなかった");
            return eIoxenPartlyRead;
        }
    } else {
        if (m_shape.imageWidth <= 0 || m_shape.imageHeight <= 0 || images.createImage(image) < 0 || !image) {
            say("EmptySingleLayerImageが作れなかった");
            return eIoxenPartlyRead;
        }
        // The registry keeps red, green, blue with the bottom row first, the
        // order in which the file lists the pixels.
        if (m_shape.imagePixels.size() !=
            static_cast<std::size_t>(m_shape.imageWidth) * static_cast<std::size_t>(m_shape.imageHeight) * 3) {
            say("EmptySingleLayerImageが作れなかった");
            return eIoxenPartlyRead;
        }
        cv::Mat pixels(m_shape.imageHeight, m_shape.imageWidth, CV_8UC3, m_shape.imagePixels.data());
        if (!image->setMatrix(pixels)) {
            say("EmptySingleLayerImageが作れなかった");
            return eIoxenPartlyRead;
        }
    }
    const std::wstring& url = m_shape.url;
    const std::size_t slash = url.rfind(L'/');
    const std::wstring name = slash == std::wstring::npos ? url : url.substr(slash + 1);
    image->setName(name);
    material->setName(name);
    if (!material->setTextureId(image->getID())) {
        say("setDiffuseColorImageTextureIdで異常");
        return eIoxenStepFailed;
    }
    const int id = material->getId();
    return setFaceMaterials(
        mesh, -1, [id](std::int32_t) { return id; }, "enableAttributeで異常", "hasAttributeで異常",
        "setAttributeByIndexで異常");
}

int ShapeBuilder::colour(Facetta::PolyHedronI& mesh) {
    if (m_shape.colorRows.empty()) {
        // One region colour for the whole shape.
        if (!m_shape.hasDiffuse || !m_materials) return eIoxenSuccess;
        const ColorKeyS key{m_shape.diffuse[0], m_shape.diffuse[1], m_shape.diffuse[2]};
        int id;
        const auto found = m_regionColors.find(key);
        if (found != m_regionColors.end()) {
            id = found->second;
        } else {
            Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(*m_materials);
            if (!material) {
                say("領域色マテリアルが作れなかった");
                return eIoxenNotCreated;
            }
            material->setDiffuseColor(m_shape.diffuse);
            id = material->getId();
            m_regionColors.emplace(key, id);
        }
        return setFaceMaterials(
            mesh, -1, [id](std::int32_t) { return id; }, "領域色enableAttributeで異常", "領域色hasAttributeで異常",
            "領域色setAttributeByIndexで異常");
    }

    const std::vector<ColorKeyS> colours = coloursOf(m_shape.colorRows);
    if (m_shape.colorPerVertex) {
        Facetta::PointCloudI* cloud = mesh.getPointCloudI();
        Facetta::PointAttributeU value{};
        value.fValue[0] = m_shape.diffuse[0];
        value.fValue[1] = m_shape.diffuse[1];
        value.fValue[2] = m_shape.diffuse[2];
        value.fValue[3] = 1;
        if (!cloud || cloud->enableAttribute(kVertexColour, &value) < 0) {
            say("pointCloud->enableAttributeで異常");
            return eIoxenStepFailed;
        }
        // Colours beyond the shape's points have no vertex: they are dropped.
        const std::size_t count = std::min(colours.size(), m_pointCount);
        for (std::size_t k = 0; k < count; ++k) {
            value.fValue[0] = colours[k].red;
            value.fValue[1] = colours[k].green;
            value.fValue[2] = colours[k].blue;
            if (cloud->setAttribute(static_cast<std::int32_t>(k), kVertexColour, value, false) < 0) {
                say("pointCloud->setAttributeで異常");
                return eIoxenStepFailed;
            }
        }
        Facetta::FaceAttributeU mark{};
        mark.iValue = kVertexColoured;
        if (mesh.enableAttribute(Facetta::eFaceAttrMaterial, &mark) < 0) {
            say("頂点色enableAttributeで異常");
            return eIoxenStepFailed;
        }
        return eIoxenSuccess;
    }

    // One material per distinct face colour of this shape; faces without a
    // colour of their own get no material.
    if (!m_materials) return eIoxenSuccess;
    std::map<ColorKeyS, int> made;
    std::vector<int> materialOfColour(colours.size(), -1);
    for (std::size_t k = 0; k < colours.size() && k < m_shape.faceRows.size(); ++k) {
        const auto found = made.find(colours[k]);
        if (found != made.end()) {
            materialOfColour[k] = found->second;
            continue;
        }
        Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(*m_materials);
        if (!material) {
            say("フェイス色マテリアルが作れなかった");
            return eIoxenNotCreated;
        }
        const float rgb[3] = {colours[k].red, colours[k].green, colours[k].blue};
        const float black[3] = {0, 0, 0};
        material->setDiffuseColor(rgb);
        material->setAmbientColor(rgb);
        material->setSpecularColor(black);
        material->setFourthColor(black);
        material->setName(L"Col" + std::to_wstring(material->getId()));
        materialOfColour[k] = material->getId();
        made.emplace(colours[k], material->getId());
    }
    return setFaceMaterials(
        mesh, -1,
        [&](std::int32_t f) {
            const std::size_t row = static_cast<std::size_t>(f) < m_rowOfFace.size()
                                        ? m_rowOfFace[static_cast<std::size_t>(f)]
                                        : std::numeric_limits<std::size_t>::max();
            return row < materialOfColour.size() ? materialOfColour[row] : -1;
        },
        "領域色enableAttributeで異常", "領域色hasAttributeで異常", "領域色setAttributeByIndexで異常");
}

int ShapeBuilder::splitQuads(Facetta::PolyHedronI& mesh) {
    for (const std::int32_t quad : m_quads) {
        std::int32_t added = -1;
        if (mesh.splitQuad(quad, added, true, true) < 0) return eIoxenStepFailed;
    }
    return eIoxenSuccess;
}

int ShapeBuilder::buildTextured(std::unique_ptr<Facetta::PolyHedronI>& mesh) {
    if (m_shape.textureCoordinates.empty()) {
        mesh.reset(Facetta::PolyHedronFactory::createPolyHedron(m_shape.points, m_faces));
        if (!mesh) return eIoxenNotCreated;
        return eIoxenPartlyRead;
    }
    std::vector<Point2> uvPoints;
    std::vector<Facetta::PolygonFaceS> uvFaces;
    std::vector<std::int32_t> relation;
    const int status = buildUV(uvPoints, uvFaces, relation);
    if (status != eIoxenSuccess) return status;
    mesh.reset(Facetta::PolyHedronFactory::createParameterizedPolyHedron(m_shape.points, uvPoints, m_faces, uvFaces,
                                                                        relation));
    if (!mesh) return eIoxenNotCreated;
    m_parameterized = true;
    return eIoxenSuccess;
}

int ShapeBuilder::build(std::unique_ptr<Facetta::PolyHedronI>& mesh) {
    int status = collectFaces();
    if (status != eIoxenSuccess) return status;
    const bool textured = m_shape.textureUrl || m_shape.pixelTexture;
    int result = eIoxenSuccess;
    if (textured) {
        if (m_shape.points.empty() || m_shape.faceRows.empty()) {
            say("必要な情報がない");
            return eIoxenNotRecognised;
        }
        status = buildTextured(mesh);
        if (status < 0) return status;
        result = status;
    } else {
        mesh.reset(Facetta::PolyHedronFactory::createPolyHedron(m_shape.points, m_faces));
        if (!mesh) return eIoxenNotCreated;
    }
    if (m_textureRowOf.empty()) m_textureRowOf.assign(m_shape.faceRows.size(), nullptr);
    status = fillPolygons(*mesh);
    if (status != eIoxenSuccess) return status;

    if (textured) {
        if (m_parameterized) {
            status = textureMaterial(*mesh);
            if (status < 0) return status;
            if (status != eIoxenSuccess) result = status;
        }
    } else {
        status = colour(*mesh);
        if (status != eIoxenSuccess) return status;
    }
    status = splitQuads(*mesh);
    if (status != eIoxenSuccess) return status;
    return result;
}

} // namespace

int CDAOVrmlAdapter::CreatePolyHedron(std::unique_ptr<Facetta::PolyHedronI>& mesh, VrmlShapeS shape,
                                      const std::wstring& folder, Chromat::MaterialManagerI* materials,
                                      std::unordered_set<int>* materialIds, RegionColorMaterials& regionColors) {
    ShapeBuilder builder(shape, folder, materials, materialIds, regionColors);
    return builder.build(mesh);
}

std::wstring CDAOVrmlAdapter::ResolveTexturePath(const std::wstring& folder, const std::wstring& url) {
    if (url.find(L'/') == std::wstring::npos) return folder + url;
    std::vector<std::wstring> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = url.find(L'/', from);
        parts.push_back(url.substr(from, slash == std::wstring::npos ? std::wstring::npos : slash - from));
        if (slash == std::wstring::npos) break;
        from = slash + 1;
    }
    const wchar_t separator = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/') ? folder.back()
                                                                                                     : L'/';
    std::wstring path = folder;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::wstring& part = parts[i];
        if (part == L"..") {
            // Up one folder: drop the last folder name, keeping its separator
            // before; a folder without one left stays as it is.
            std::size_t end = path.size();
            if (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
            const std::size_t before = path.find_last_of(L"\\/", end == 0 ? 0 : end - 1);
            if (end > 0 && before != std::wstring::npos) path.erase(before + 1);
            continue;
        }
        // Parts with a dot ("." itself included) are passed over.
        if (part.empty() || part.find(L'.') != std::wstring::npos) continue;
        path += part;
        path += separator;
    }
    return path + parts.back();
}

} // namespace Ioxen
