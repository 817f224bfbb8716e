// The VRML 2.0 writer: one Shape per material group, or per shell when the
// faces carry no material, each with its own points.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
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
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <platform/TextConversion.h>

#include "text/SafeReplacement.h"
#include "vrml/CDAOVrmlAdapter.h"

namespace Ioxen {

namespace {

constexpr std::int32_t kVertexColour = 10001;
constexpr int kVertexColoured = -10000;

// Shortest text that reads back as the same value.
void number(std::string& out, double value) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}
void number(std::string& out, float value) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}
void integer(std::string& out, long long value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class VrmlWriter {
public:
    VrmlWriter(const Facetta::PolyHedronI& mesh, std::ostream& out, Chromat::MaterialManagerI* materials)
        : m_mesh(mesh), m_out(out), m_materials(materials) {}

    int write(const wchar_t* path);

private:
    const Chromat::MaterialI* materialOf(int id) const { return m_materials ? m_materials->getObject(id) : nullptr; }
    bool textured(int id) const {
        const Chromat::MaterialI* material = materialOf(id);
        return m_uvMesh && material && (material->getColorMode() == 1 || material->getColorMode() == 2);
    }
    int writeShape(const std::vector<std::int32_t>& faces, int material, bool byMaterial, int number);
    int writeAppearance(int material);
    int chooseImageName(const Chromat::MaterialI& material, std::wstring& path);
    int collectCorners(const std::vector<std::int32_t>& faces);
    int writeCoordinate();
    int writeCoordIndex(const std::vector<std::int32_t>& faces);
    int writeVertexColor();
    int writeUVCoordinateAndIndex(const std::vector<std::int32_t>& faces);
    int flush();
    std::int32_t shapeIndex(std::int32_t id) const {
        const auto found = m_shapeMap.find(id);
        return found == m_shapeMap.end() ? id : found->second;
    }

    const Facetta::PolyHedronI& m_mesh;
    std::ostream& m_out;
    Chromat::MaterialManagerI* m_materials;
    const Facetta::ParameterizedPolyHedronI* m_uvMesh = nullptr;
    std::wstring m_folder;
    std::string m_text;
    // Per shape: its vertices in ascending id order, and the ids whose index
    // in that list differs from the id.
    std::vector<std::int32_t> m_vertices;
    std::unordered_map<std::int32_t, std::int32_t> m_shapeMap;
    std::vector<std::vector<std::int32_t>> m_corners;
    int m_written = 0;
};

int VrmlWriter::flush() {
    m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
    m_text.clear();
    return m_out ? eIoxenSuccess : eIoxenFileAccess;
}

int VrmlWriter::collectCorners(const std::vector<std::int32_t>& faces) {
    m_corners.resize(faces.size());
    m_vertices.clear();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (m_mesh.getVerticesOfFace(faces[i], m_corners[i], true) < 0) return eIoxenStepFailed;
        if (m_corners[i].size() < 3 || m_corners[i].size() > 4) return eIoxenStepFailed;
        m_vertices.insert(m_vertices.end(), m_corners[i].begin(), m_corners[i].end());
    }
    std::sort(m_vertices.begin(), m_vertices.end());
    m_vertices.erase(std::unique(m_vertices.begin(), m_vertices.end()), m_vertices.end());
    m_shapeMap.clear();
    for (std::size_t k = 0; k < m_vertices.size(); ++k)
        if (m_vertices[k] != static_cast<std::int32_t>(k)) m_shapeMap.emplace(m_vertices[k], static_cast<std::int32_t>(k));
    return eIoxenSuccess;
}

int VrmlWriter::writeCoordinate() {
    m_text += "\t\tcoord Coordinate {\n\t\t\tpoint [\n";
    for (std::size_t k = 0; k < m_vertices.size(); ++k) {
        const double* p = m_mesh.getPointerOfPoint(m_vertices[k]);
        if (!p) return eIoxenStepFailed;
        for (int i = 0; i < 3; ++i) {
            // "nan" and "inf" make a file that no reader takes back.
            if (!std::isfinite(p[i])) return eIoxenStepFailed;
            if (i) m_text += ' ';
            number(m_text, p[i]);
        }
        if (k + 1 == m_vertices.size()) m_text += "\n\t\t\t]\n\t\t} #coord Coordinate\n";
        else m_text += (k % 4 == 3) ? ",\n" : ",";
    }
    return flush();
}

// Quadrangles are written whole; the reader cuts them into two triangles.
void writeIndexRows(std::string& text, const std::vector<std::vector<std::int32_t>>& rows, const char* last) {
    for (std::size_t f = 0; f < rows.size(); ++f) {
        for (const std::int32_t id : rows[f]) {
            integer(text, id);
            text += ' ';
        }
        text += "-1";
        if (f + 1 == rows.size()) text += last;
        else text += (f % 4 == 3) ? ",\n" : ", ";
    }
}

int VrmlWriter::writeCoordIndex(const std::vector<std::int32_t>& faces) {
    m_text += "\t\tcoordIndex[\n";
    std::vector<std::vector<std::int32_t>> rows(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (const std::int32_t id : m_corners[f]) rows[f].push_back(shapeIndex(id));
    writeIndexRows(m_text, rows, "\n\t\t] # coordIndex\n");
    return flush();
}

int VrmlWriter::writeVertexColor() {
    const Facetta::PointCloudI* cloud = m_mesh.getPointCloudI();
    if (!cloud) return eIoxenStepFailed;
    std::string text = "\tcolorPerVertex TRUE\n\tcolor Color {\n\t\tcolor [\n";
    for (std::size_t k = 0; k < m_vertices.size(); ++k) {
        Facetta::PointAttributeU value{};
        if (cloud->getAttribute(m_vertices[k], kVertexColour, value, true) < 0) return eIoxenStepFailed;
        for (int i = 0; i < 3; ++i) {
            if (i) text += ' ';
            number(text, value.fValue[i]);
        }
        if (k + 1 < m_vertices.size()) text += (k % 4 == 3) ? ",\n" : ",";
    }
    text += "\n\t\t]\n\t}\n";
    m_text += text;
    return flush();
}

int VrmlWriter::writeUVCoordinateAndIndex(const std::vector<std::int32_t>& faces) {
    const Facetta::PolyHedronI* uv = m_uvMesh->getUVPolyHedron();
    if (!uv) return eIoxenStepFailed;
    std::vector<std::int32_t> order;
    std::unordered_map<std::int32_t, std::int32_t> indexOf;
    std::vector<std::vector<std::int32_t>> rows(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::int32_t uvFace = m_uvMesh->getUVFaceId(faces[f]);
        Facetta::PolygonFaceS record;
        if (uvFace < 0 || uv->getPolygonFace(uvFace, record) != 0) return eIoxenStepFailed;
        if (record.getNumberOfVertex() != static_cast<int>(m_corners[f].size())) return eIoxenStepFailed;
        for (int c = 0; c < record.getNumberOfVertex(); ++c) {
            const auto [found, added] = indexOf.emplace(record[c], static_cast<std::int32_t>(order.size()));
            if (added) order.push_back(record[c]);
            rows[f].push_back(found->second);
        }
    }
    std::string text = "\t\ttexCoord TextureCoordinate {\n\t\t\tpoint [\n";
    for (std::size_t k = 0; k < order.size(); ++k) {
        Numerix::PointT<double, 3> xyz;
        if (uv->getCoordinatesOfPoint(order[k], xyz) < 0) return eIoxenStepFailed;
        if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1])) return eIoxenStepFailed;
        number(text, xyz[0]);
        text += ' ';
        number(text, xyz[1]);
        if (k + 1 == order.size()) text += "\n\t\t\t]\n\t\t} #texCoord Coordinate\n";
        else text += (k % 4 == 3) ? ",\n" : ",";
    }
    text += "\t\ttexCoordIndex [\n";
    writeIndexRows(text, rows, "\n\t\t] #texCoordIndex\n");
    m_text += text;
    return flush();
}

int VrmlWriter::chooseImageName(const Chromat::MaterialI& material, std::wstring& path) {
    std::wstring stem = L"Tv_TEX", extension = L".png";
    if (material.getName().empty()) {
        std::printf("CDAOVrmlAdapter::WriteApperance : Tvが新規で画像を作り出す\n");
    } else {
        std::wstring stored;
        if (CDAOImageManagerI::getDAOImageManager().getImagePath(material.getTextureId(), stored) < 0)
            return eIoxenIdOutOfRange;
        if (!stored.empty()) {
            const std::size_t cut = stored.find_last_of(L"\\/");
            const std::wstring name = cut == std::wstring::npos ? stored : stored.substr(cut + 1);
            const std::size_t dot = name.rfind(L'.');
            // A name without extension is written as PNG.
            if (dot != std::wstring::npos && dot > 0) {
                stem = name.substr(0, dot);
                extension = name.substr(dot);
            } else if (!name.empty()) {
                stem = name;
            }
        }
    }
    path = m_folder + stem + extension;
    for (long k = 0; fileExists(path.c_str()); ++k) path = m_folder + stem + L"-" + std::to_wstring(k) + extension;
    return eIoxenSuccess;
}

int VrmlWriter::writeAppearance(int id) {
    m_text += "\tappearance Appearance {\n\t\tmaterial Material {\n";
    const Chromat::MaterialI* material = materialOf(id);
    if (material) {
        float colour[3] = {1, 1, 1};
        material->getDiffuseColor(colour);
        m_text += "\t\t\tdiffuseColor ";
        for (int i = 0; i < 3; ++i) {
            if (i) m_text += ' ';
            number(m_text, colour[i]);
        }
        m_text += "\n\t\t}\n";
    } else {
        m_text += "\t\t}\n";
    }
    if (textured(id)) {
        m_text += "\t\ttexture ImageTexture {\n";
        std::wstring path;
        if (chooseImageName(*material, path) == eIoxenSuccess) {
            const int status = CDAOImageManagerI::getDAOImageManager().exportImageFile(material->getTextureId(),
                                                                                      path.c_str());
            if (status < 0) {
                std::printf("CDAOVrmlAdapter::WriteApperance : 画像作成:%s\n", convertWStringToString(path).c_str());
                return status;
            }
            m_text += "\t\t\turl \"" + convertWStringToString(path.substr(m_folder.size())) + "\"\n";
        }
        m_text += "\t\t}\n";
    }
    m_text += "\t} # appearance\n";
    return flush();
}

int VrmlWriter::writeShape(const std::vector<std::int32_t>& faces, int material, bool byMaterial, int number) {
    if (faces.empty()) return eIoxenSuccess;
    const char* const label = byMaterial ? "MaterialId" : "PolyShellI";
    const auto timed = [&](const char* step, auto run) {
        const Clock::time_point start = Clock::now();
        const int status = run();
        std::printf("[%s] %s:%d 処理時間: %lld[ms]\n", step, label, byMaterial ? material : number - 1,
                    millisecondsSince(start));
        return status;
    };
    int status = collectCorners(faces);
    if (status != eIoxenSuccess) return status;
    m_text += "Shape {\n";
    const bool plain = !byMaterial || material != kVertexColoured;
    if (byMaterial && plain && material != -1) {
        status = timed("WriteApperance", [&] { return writeAppearance(material); });
        if (status != eIoxenSuccess) return status;
    }
    m_text += "\tgeometry IndexedFaceSet{\n";
    if (byMaterial && plain) m_text += "\t\tcolorPerVertex FALSE\n";
    status = timed("WriteCoordinate", [&] { return writeCoordinate(); });
    if (status != eIoxenSuccess) return status;
    if (!plain && m_mesh.getPointCloudI() && m_mesh.getPointCloudI()->isEnabledAttribute(kVertexColour)) {
        // A colour that cannot be read leaves the shape without colours.
        status = timed("WriteVertexColor", [&] {
            const std::size_t mark = m_text.size();
            const int result = writeVertexColor();
            if (result == eIoxenStepFailed) m_text.resize(mark);
            return result;
        });
        if (status == eIoxenFileAccess) return status;
    }
    if (byMaterial && plain && material != -1 && textured(material)) {
        // Texture coordinates that cannot be read leave the shape without them.
        status = timed("WriteUVCoordinateAndIndex", [&] { return writeUVCoordinateAndIndex(faces); });
        if (status == eIoxenFileAccess) return status;
    }
    status = timed("WriteCoordIndex", [&] { return writeCoordIndex(faces); });
    if (status != eIoxenSuccess) return status;
    m_text += "\t} # geometry IndexedFaceSet\n} # Shape : ";
    integer(m_text, number);
    m_text += '\n';
    m_written += static_cast<int>(faces.size());
    return flush();
}

int VrmlWriter::write(const wchar_t* path) {
    if (m_mesh.isParameterized()) {
        m_uvMesh = dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(&m_mesh);
        if (!m_uvMesh) return eIoxenStepFailed;
    }
    std::wstring name, extension;
    if (!splitFilePath(m_folder, name, extension, path ? path : L"")) return eIoxenFileAccess;
    m_text += "#VRML V2.0 utf8\n";

    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    int status = eIoxenSuccess;
    if (m_mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial) &&
        Facetta::PolyHedronOperator::groupFaces(m_mesh, Facetta::eFaceAttrMaterial, groups, &values) == 0 &&
        values.size() == groups.size()) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            status = writeShape(groups[g], values[g].iValue, true, static_cast<int>(g + 1));
            if (status != eIoxenSuccess) return status;
        }
    } else {
        std::vector<Facetta::PolyShellI*> shells;
        const int found = m_mesh.getShells(shells);
        std::vector<std::unique_ptr<Facetta::PolyShellI>> owned(shells.begin(), shells.end());
        if (found < 0) return eIoxenStepFailed;
        std::vector<std::int32_t> faces;
        for (std::size_t k = 0; k < owned.size(); ++k) {
            faces.clear();
            if (!owned[k] || !owned[k]->getAllFace(faces)) return eIoxenStepFailed;
            status = writeShape(faces, -1, false, static_cast<int>(k + 1));
            if (status != eIoxenSuccess) return status;
        }
    }
    // A mesh without faces makes no file.
    if (m_written == 0) return eIoxenStepFailed;
    return flush();
}

} // namespace

int CDAOVrmlAdapter::WriteShapes(const Facetta::PolyHedronI& mesh, std::ostream& out, const wchar_t* path,
                                 Chromat::MaterialManagerI* materials) {
    VrmlWriter writer(mesh, out, materials);
    return writer.write(path);
}

int CDAOVrmlAdapter::ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* /*options*/,
                                Chromat::MaterialManagerI* materials) {
    static constexpr wchar_t kName[] = L"Ioxen::CDAOVrmlAdapter::ExportFile";
    LoggerI& logger = GetLogger();
    const bool trace = logger.isEnabled(kName);
    const Clock::time_point start = Clock::now();
    if (trace) logger.printLine(4, L"--- begin %s ---", kName);

    const int status =
        writeReplacing(path, [&](std::ofstream& out) { return WriteShapes(mesh, out, path, materials); });
    if (trace) {
        logger.printLine(4, L"%s finished. process time was %d msec.", kName,
                         static_cast<int>(millisecondsSince(start)));
        logger.printLine(4, L"return status = %d", status);
        logger.printLine(4, L"--- end %s ---", kName);
    }
    return status;
}

} // namespace Ioxen
