// Reading side of the OBJ adapter.
#include "formats/obj/CDAOObjAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <chromat/MaterialManagerI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>

#include "formats/common/CancelPoll.h"
#include "formats/common/ReaderFile.h"
#include "formats/obj/ObjTextReader.h"
#include "formats/off/OffPolygonFiller.h"
#include "text/CLocale.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

// The hole filler triangulates a polygon in time cubic in its corners (a
// thousand corners take about a minute). A face line with more corners than
// this, or polygons whose summed cubes of corner counts pass the budget, are
// refused before any filling, so that no small file can tie up the process.
constexpr std::size_t kMaxPolygonCorners = 256;
constexpr double kPolygonFillBudget = 268435456.0;  // 2^28: about twenty seconds at most

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An index of a face corner read like a signed decimal long of 32 bits
// (leading white space allowed, reading stops at the first non-digit),
// turned into a 0-based position among count entries: n is entry n - 1 and
// -n the n-th entry back from the end. False for a text without digits, a
// value outside 32 bits, 0, or a position before the first entry.
bool resolveIndex(std::string_view text, std::size_t count, std::int32_t& index) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const std::size_t digitsFrom = at;
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > 2147483648LL) return false;
    }
    if (at == digitsFrom) return false;
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value == 0) return false;
    const long long position = value > 0 ? value - 1 : static_cast<long long>(count) + value;
    if (position < 0 || position > std::numeric_limits<std::int32_t>::max()) return false;
    index = static_cast<std::int32_t>(position);
    return true;
}

// The content of one read: tables in file order, as the format describes.
class ObjReader {
public:
    ObjReader(std::istream& in, const std::wstring& folder, const wchar_t* options,
              Chromat::MaterialManagerI* materials, std::unordered_set<int>* materialIds, ProgressManagerI* progress)
        : m_text(in), m_folder(folder), m_materials(materials), m_materialIds(materialIds), m_poll(progress) {
        m_mergeUV = options && std::wcsstr(options, L"merge_same_uv") != nullptr;
    }

    int read(Facetta::PolyHedronI*& mesh);

private:
    int readWords();
    int readCoordinates(int count, double* values);
    int readFace();
    void readMaterialFile();
    void useMaterial();
    void mergeSegment();
    int build(std::unique_ptr<Facetta::PolyHedronI>& made);
    int buildWithUV(std::unique_ptr<Facetta::PolyHedronI>& made);
    int setMaterials(Facetta::PolyHedronI& mesh);

    ObjTextReader m_text;
    std::wstring m_folder;
    Chromat::MaterialManagerI* m_materials;
    std::unordered_set<int>* m_materialIds;
    CancelPoll m_poll;
    bool m_mergeUV = false;

    std::vector<Point3> m_points;
    std::vector<Point2> m_uvs;
    std::vector<Facetta::PolygonFaceS> m_faces;
    std::vector<Facetta::PolygonFaceS> m_uvFaces;
    std::vector<std::int32_t> m_faceToUV;
    std::vector<int> m_faceMaterials;
    std::vector<std::int32_t> m_quads;
    std::vector<std::vector<std::int32_t>> m_polygons;
    CDAOObjAdapter::MaterialNameTable m_names;
    int m_material = -1;
    std::int32_t m_maxVertex = 0;
    std::int32_t m_maxUV = 0;
    double m_fillWork = 0;
    std::size_t m_segmentUVs = 0;
    std::size_t m_segmentUVFaces = 0;
    bool m_materialsLoaded = false;
    bool m_materialFileFailed = false;
    bool m_hasUV = false;

    std::string m_word;
    std::string m_line;
    std::vector<std::int32_t> m_cornerIds;
    std::vector<std::int32_t> m_cornerUVs;
};

int ObjReader::readCoordinates(int count, double* values) {
    for (int i = 0; i < count; ++i) {
        // A missing word at the end of the data reads as 0.
        if (!m_text.nextWord(m_word)) m_word.clear();
        values[i] = ::strtod_l(m_word.c_str(), nullptr, cLocale());
        // Not-a-number or infinite coordinates would poison every later
        // computation on the mesh: the file is refused.
        if (!std::isfinite(values[i])) return eIoxenNotRecognised;
    }
    return eIoxenSuccess;
}

int ObjReader::readWords() {
    while (m_text.nextWord(m_word)) {
        if (m_poll.stopRequested()) return eIoxenCancelled;
        const std::string& w = m_word;
        if (w[0] == '#' || w == "o" || w == "g") {
            // Comments and names are free text: none of their words is a keyword.
            m_text.skipLine();
        } else if (w == "v") {
            double xyz[3];
            const int status = readCoordinates(3, xyz);
            if (status != eIoxenSuccess) return status;
            m_points.emplace_back(xyz[0], xyz[1], xyz[2]);
        } else if (w == "vt") {
            double uv[2];
            const int status = readCoordinates(2, uv);
            if (status != eIoxenSuccess) return status;
            m_uvs.emplace_back(uv[0], uv[1]);
        } else if (w == "f") {
            const int status = readFace();
            if (status != eIoxenSuccess) return status;
        } else if (w == "usemtl") {
            useMaterial();
        } else if (w == "mtllib") {
            if (m_materials) readMaterialFile();
        }
        // Every other word ("vn", "vp", "s" and their values included) is passed over by itself.
    }
    return eIoxenSuccess;
}

int ObjReader::readFace() {
    m_text.restOfLine(m_line);
    m_cornerIds.clear();
    m_cornerUVs.clear();
    // A comment after the corners ends them.
    const std::string_view line = std::string_view(m_line).substr(0, m_line.find('#'));
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view piece = line.substr(at, end - at);
        at = end;
        if (m_cornerIds.size() == kMaxPolygonCorners) return eIoxenStepFailed;
        const std::size_t slash = piece.find('/');
        std::int32_t id = 0;
        if (!resolveIndex(piece.substr(0, slash), m_points.size(), id)) return eIoxenNotRecognised;
        m_cornerIds.push_back(id);
        m_maxVertex = std::max(m_maxVertex, id);
        if (slash == std::string_view::npos) continue;
        std::string_view uvText = piece.substr(slash + 1);
        uvText = uvText.substr(0, uvText.find('/'));
        if (uvText.empty()) continue;
        if (!resolveIndex(uvText, m_uvs.size(), id)) return eIoxenNotRecognised;
        m_cornerUVs.push_back(id);
        m_maxUV = std::max(m_maxUV, id);
    }

    const std::size_t c = m_cornerIds.size(), t = m_cornerUVs.size();
    if (c != 3 && c != 4) {
        // Faces need three corners; shorter lists make nothing.
        if (c > 4) {
            m_fillWork += static_cast<double>(c) * static_cast<double>(c) * static_cast<double>(c);
            if (m_fillWork > kPolygonFillBudget) return eIoxenStepFailed;
            m_polygons.push_back(m_cornerIds);
        }
        return eIoxenSuccess;
    }
    const auto record = [c](const std::vector<std::int32_t>& ids) {
        Facetta::PolygonFaceS face(ids[0], ids[1], ids[2]);
        if (c == 4) face[3] = ids[3];
        return face;
    };
    const std::size_t index = m_faces.size();
    if (index >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return eIoxenStepFailed;
    m_faces.push_back(record(m_cornerIds));
    if (c == 4) m_quads.push_back(static_cast<std::int32_t>(index));
    if (m_materialsLoaded) {
        m_faceMaterials.resize(index + 1, -1);
        m_faceMaterials[index] = m_material;
    }
    if (t == c) {
        m_uvFaces.push_back(record(m_cornerUVs));
        m_faceToUV.resize(index + 1, -1);
        m_faceToUV[index] = static_cast<std::int32_t>(m_uvFaces.size() - 1);
        m_hasUV = true;
    }
    return eIoxenSuccess;
}

void ObjReader::readMaterialFile() {
    m_text.restOfLine(m_line);
    const std::wstring wide = convertStringToWString(m_line);
    const wchar_t* const space = L" \t\v\r\n";
    const std::size_t first = wide.find_first_not_of(space);
    const std::wstring name =
        first == std::wstring::npos ? std::wstring() : wide.substr(first, wide.find_last_not_of(space) - first + 1);
    const std::wstring path = m_folder + name;
    if (CDAOObjAdapter::ReadMtlFile(*m_materials, m_names, path.c_str()) != eIoxenSuccess) {
        m_materialFileFailed = true;
        return;
    }
    m_materialsLoaded = true;
    if (m_materialIds) {
        m_materialIds->clear();
        for (const auto& [name, id] : m_names) m_materialIds->insert(id);
    }
}

void ObjReader::useMaterial() {
    if (!m_text.nextWord(m_word)) m_word.clear();
    const auto found = m_names.find(convertStringToWString(m_word));
    if (found != m_names.end()) m_material = found->second;
    if (m_mergeUV) mergeSegment();
    m_segmentUVs = m_uvs.size();
    m_segmentUVFaces = m_uvFaces.size();
}

// Texture coordinates of the segment with exactly equal (u, v) become the
// first of them in the segment's UV faces.
void ObjReader::mergeSegment() {
    const std::size_t count = m_uvs.size() - m_segmentUVs;
    if (count < 2) return;
    std::vector<std::int32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::int32_t>(m_segmentUVs + i);
    const auto key = [this](std::int32_t i) { return std::make_tuple(m_uvs[i][0], m_uvs[i][1], i); };
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
    std::vector<std::int32_t> representative(count);
    bool merged = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t id = order[i];
        if (i > 0 && m_uvs[order[i - 1]][0] == m_uvs[id][0] && m_uvs[order[i - 1]][1] == m_uvs[id][1]) {
            representative[id - m_segmentUVs] = representative[order[i - 1] - m_segmentUVs];
            merged = true;
        } else {
            representative[id - m_segmentUVs] = id;
        }
    }
    if (!merged) return;
    for (std::size_t f = m_segmentUVFaces; f < m_uvFaces.size(); ++f)
        for (std::int32_t& id : m_uvFaces[f].mVtxId)
            if (id >= static_cast<std::int32_t>(m_segmentUVs) && static_cast<std::size_t>(id) < m_uvs.size())
                id = representative[static_cast<std::size_t>(id) - m_segmentUVs];
}

int ObjReader::read(Facetta::PolyHedronI*& mesh) {
    int status = readWords();
    if (status != eIoxenSuccess) return status;
    if (m_mergeUV) mergeSegment();
    if (m_points.empty() || static_cast<std::size_t>(m_maxVertex) >= m_points.size()) return eIoxenNotRecognised;
    if (m_hasUV && static_cast<std::size_t>(m_maxUV) >= m_uvs.size()) return eIoxenNotRecognised;

    std::unique_ptr<Facetta::PolyHedronI> made;
    status = m_hasUV ? buildWithUV(made) : build(made);
    if (status != eIoxenSuccess) return status;
    if (m_materialsLoaded) {
        status = setMaterials(*made);
        if (status != eIoxenSuccess) return status;
    }
    for (const std::int32_t quad : m_quads) {
        std::int32_t added = -1;
        made->splitQuad(quad, added, true, true);
    }
    // A polygon the filler cannot fill would be lost without a word: the
    // read fails instead.
    for (const std::vector<std::int32_t>& polygon : m_polygons)
        if (fillOffPolygon(*made, polygon) < 0) return eIoxenStepFailed;
    delete mesh;
    mesh = made.release();
    return m_materialFileFailed ? eIoxenPartlyRead : eIoxenSuccess;
}

int ObjReader::build(std::unique_ptr<Facetta::PolyHedronI>& made) {
    made.reset(Facetta::PolyHedronFactory::createPolyHedron(m_points, m_faces));
    return made ? eIoxenSuccess : eIoxenNotCreated;
}

// Every UV vertex must stand at one 3D vertex: a texture coordinate used at
// several vertices is copied once per vertex.
int ObjReader::buildWithUV(std::unique_ptr<Facetta::PolyHedronI>& made) {
    m_faceToUV.resize(m_faces.size(), -1);
    // Corners of the faces with UVs, grouped by vertex (counting sort), each
    // corner once, so that a face naming a vertex twice is renumbered at both.
    struct Corner {
        std::int32_t uv;
        std::int32_t face;
        int corner;
    };
    std::vector<std::size_t> start(m_points.size() + 1, 0);
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        if (m_faceToUV[f] < 0) continue;
        const Facetta::PolygonFaceS& face = m_faces[f];
        for (int k = 0; k < face.getNumberOfVertex(); ++k) ++start[static_cast<std::size_t>(face[k]) + 1];
    }
    for (std::size_t v = 0; v < m_points.size(); ++v) start[v + 1] += start[v];
    std::vector<Corner> corners(start.back());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        const std::int32_t uvFace = m_faceToUV[f];
        if (uvFace < 0) continue;
        const Facetta::PolygonFaceS& face = m_faces[f];
        for (int k = 0; k < face.getNumberOfVertex(); ++k)
            corners[next[static_cast<std::size_t>(face[k])]++] = {m_uvFaces[static_cast<std::size_t>(uvFace)][k],
                                                                   static_cast<std::int32_t>(f), k};
    }
    std::vector<Facetta::PolygonFaceS> uvFaces(m_uvFaces.size());
    std::vector<Point2> uvPoints;
    for (std::size_t v = 0; v < m_points.size(); ++v) {
        const auto first = corners.begin() + static_cast<std::ptrdiff_t>(start[v]);
        const auto last = corners.begin() + static_cast<std::ptrdiff_t>(start[v + 1]);
        // Stable: the new UV vertices of one vertex follow their UV indices.
        std::stable_sort(first, last, [](const Corner& a, const Corner& b) { return a.uv < b.uv; });
        for (auto c = first; c != last; ++c) {
            if (c == first || c->uv != (c - 1)->uv) {
                if (uvPoints.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
                    return eIoxenStepFailed;
                uvPoints.push_back(m_uvs[static_cast<std::size_t>(c->uv)]);
            }
            const std::int32_t id = static_cast<std::int32_t>(uvPoints.size() - 1);
            Facetta::PolygonFaceS& record = uvFaces[static_cast<std::size_t>(m_faceToUV[c->face])];
            record[c->corner] = id;
            if (c->corner == 2 && m_faces[static_cast<std::size_t>(c->face)].isTriangle()) record[3] = id;
        }
    }
    made.reset(Facetta::PolyHedronFactory::createParameterizedPolyHedron(m_points, uvPoints, m_faces, uvFaces,
                                                                         m_faceToUV));
    return made ? eIoxenSuccess : eIoxenNotCreated;
}

int ObjReader::setMaterials(Facetta::PolyHedronI& mesh) {
    Facetta::FaceAttributeU value{};
    value.iValue = -1;
    if (mesh.enableAttribute(Facetta::eFaceAttrMaterial, &value) < 0) return eIoxenStepFailed;
    int index = -1;
    if (!mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial, &index)) return eIoxenStepFailed;
    const int slots = mesh.getNumberOfFaceSlots();
    for (int f = 0; f < slots; ++f) {
        value.iValue = static_cast<std::size_t>(f) < m_faceMaterials.size() ? m_faceMaterials[static_cast<std::size_t>(f)]
                                                                             : -1;
        if (mesh.setAttributeByIndex(f, index, value, true) < 0) return eIoxenStepFailed;
    }
    return eIoxenSuccess;
}

} // namespace

int CDAOObjAdapter::ReadObjStream(Facetta::PolyHedronI*& mesh, std::istream& in, const std::wstring& folder,
                                  const wchar_t* options, Chromat::MaterialManagerI* materials,
                                  std::unordered_set<int>* materialIds, ProgressManagerI* progress) {
    in.clear();
    in.seekg(0, std::ios::beg);
    return ReaderFile::guarded([&] {
        ObjReader reader(in, folder, options, materials, materialIds, progress);
        return reader.read(mesh);
    });
}

int CDAOObjAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                               Chromat::MaterialManagerI* materials, std::unordered_set<int>* materialIds,
                               ProgressManagerI* progress) {
    const bool trace = GetLogger().isEnabled("Ioxen::CDAOObjAdapter::ImportFile");
    std::ifstream in;
    if (const int opened = ReaderFile::open(in, path); opened != eIoxenSuccess) return opened;
    std::wstring folder, name, extension;
    splitFilePath(folder, name, extension, path);
    const int status = ReadObjStream(mesh, in, folder, options, materials, materialIds, progress);
    if (trace) GetLogger().printLine(4, L"exit CDAOObjAdapter::ImportFile. stat=%d", status);
    return status;
}

} // namespace Ioxen
