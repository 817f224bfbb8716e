// PATRAN neutral file reader.
#include <ioxen/CDAOPatranAdapter.h>

#include "formats/common/ReaderFile.h"
#include "formats/nastran/BulkCardReader.h"

#include <ioxen/TextUtilities.h>

#include <facetta/FaceAttributeU.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Ioxen {

using namespace CardText;

namespace {

// Up to nine fields of the given width from column first on; spaces inside a
// field are dropped. Trailing blanks of the line make no field.
std::vector<std::string> fields(std::string line, std::size_t first, std::size_t width) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::vector<std::string> out;
    for (std::size_t at = first; at < line.size() && out.size() < 9; at += width) {
        std::string f = line.substr(at, width);
        f.erase(std::remove(f.begin(), f.end(), ' '), f.end());
        out.push_back(f);
    }
    return out;
}

std::vector<std::string> headerFields(const std::string& line) { return fields(line, 2, 8); }
std::vector<std::string> integerFields(const std::string& line) { return fields(line, 0, 8); }
std::vector<std::string> realFields(const std::string& line) { return fields(line, 0, 16); }

struct Tables {
    std::vector<Numerix::PointT<double, 3>> nodes;
    std::vector<Facetta::PolygonFaceS> faces;
    std::vector<int> propertyOfElement;
    std::vector<double> propertyValues;
    std::unordered_set<int> definedNodes;
    std::unordered_set<int> definedElements;
    bool hasProperties = false;
    int largestNode = -1;
    int largestElement = -1;
};

class PatranReader {
public:
    PatranReader(std::FILE* file, long long bytes, long long idLimit)
        : m_file(file), m_bytes(bytes), m_idLimit(idLimit) {}

    EIoxenReturn run(std::unique_ptr<Facetta::PolyHedronI>& result) {
        std::string line;
        for (;;) {
            const LineRead r = readLine(m_file, line);
            if (r == LineRead::Error) return eIoxenFileAccess;
            if (r == LineRead::End) return eIoxenNotRecognised;
            if (line.compare(0, 2, "26") == 0) break;
        }
        const std::vector<std::string> summary = headerFields(line);
        if (summary.size() < 5) return eIoxenNotRecognised;
        const int nodeCount = toInt(summary[3]);
        const int elementCount = toInt(summary[4]);
        if (nodeCount < 0) return eIoxenNotRecognised;
        if (nodeCount == 0 || elementCount == 0) return eIoxenMissingInput;

        // The declared counts only size the first tables; the file bounds them.
        const long long cap = std::min<long long>(m_bytes, 1000000);
        m_t.nodes.assign(static_cast<std::size_t>(std::min<long long>(nodeCount, cap) + 1000), {0.0, 0.0, 0.0});
        const std::size_t faceSlots = static_cast<std::size_t>(std::min<long long>(std::max(elementCount, 0), cap) + 1000);
        m_t.faces.assign(faceSlots, Facetta::PolygonFaceS());
        m_t.propertyOfElement.assign(faceSlots, 0);

        for (;;) {
            const LineRead r = readLine(m_file, line);
            if (r == LineRead::Error) return eIoxenFileAccess;
            if (r == LineRead::End) break;
            const std::string type = line.substr(0, 2);
            EIoxenReturn status = eIoxenSuccess;
            if (type == " 1") status = node(line);
            else if (type == " 2") status = element(line);
            else if (type == " 4") status = property(line);
            if (status != eIoxenSuccess) return status;
        }
        return build(result);
    }

private:
    EIoxenReturn nextLine(std::string& line) {
        const LineRead r = readLine(m_file, line);
        if (r == LineRead::Error) return eIoxenFileAccess;
        if (r == LineRead::End) return eIoxenNotRecognised;
        return eIoxenSuccess;
    }

    // The packet's id (header field 1): -1 when it is negative or beyond the limit.
    int packetId(const std::string& header) const {
        const std::vector<std::string> h = headerFields(header);
        if (h.empty()) return -1;
        const int id = toInt(h[0]);
        return id < 0 || id >= m_idLimit ? -1 : id;
    }

    EIoxenReturn node(const std::string& header) {
        const int k = packetId(header);
        if (k < 0) return eIoxenNotRecognised;
        if (static_cast<std::size_t>(k) >= m_t.nodes.size())
            m_t.nodes.resize(static_cast<std::size_t>(k) + 1000, {0.0, 0.0, 0.0});
        m_t.definedNodes.insert(k);
        std::string line;
        if (const EIoxenReturn s = nextLine(line); s != eIoxenSuccess) return s;
        const std::vector<std::string> xyz = realFields(line);
        if (xyz.size() < 3) return eIoxenNotRecognised;
        for (int c = 0; c < 3; ++c) m_t.nodes[static_cast<std::size_t>(k)][c] = toDouble(xyz[static_cast<std::size_t>(c)].c_str());
        if (const EIoxenReturn s = nextLine(line); s != eIoxenSuccess) return s;
        m_t.largestNode = std::max(m_t.largestNode, k);
        return eIoxenSuccess;
    }

    EIoxenReturn element(const std::string& header) {
        const int k = packetId(header);
        if (k < 0) return eIoxenNotRecognised;
        if (static_cast<std::size_t>(k) >= m_t.faces.size()) {
            m_t.faces.resize(static_cast<std::size_t>(k) + 1000, Facetta::PolygonFaceS());
            m_t.propertyOfElement.resize(static_cast<std::size_t>(k) + 1000, 0);
        }
        m_t.definedElements.insert(k);
        std::string line;
        if (const EIoxenReturn s = nextLine(line); s != eIoxenSuccess) return s;
        const std::vector<std::string> data = integerFields(line);
        if (data.size() >= 3) m_t.propertyOfElement[static_cast<std::size_t>(k)] = toInt(data[2]);
        if (const EIoxenReturn s = nextLine(line); s != eIoxenSuccess) return s;
        const std::vector<std::string> ids = integerFields(line);
        if (ids.size() < 3) return eIoxenNotRecognised;
        Facetta::PolygonFaceS& face = m_t.faces[static_cast<std::size_t>(k)];
        for (int c = 0; c < 4; ++c) face[c] = toInt(ids[static_cast<std::size_t>(std::min(c, static_cast<int>(ids.size()) - 1))]);
        if (ids.size() == 3) face[3] = face[2];
        m_t.largestElement = std::max(m_t.largestElement, k);
        return eIoxenSuccess;
    }

    EIoxenReturn property(const std::string& header) {
        const int p = packetId(header);
        if (p < 0) return eIoxenNotRecognised;
        if (static_cast<std::size_t>(p) >= m_t.propertyValues.size())
            m_t.propertyValues.resize(static_cast<std::size_t>(p) + 10, 0.0);
        m_t.hasProperties = true;
        std::string line;
        if (const EIoxenReturn s = nextLine(line); s != eIoxenSuccess) return s;
        const std::vector<std::string> data = realFields(line);
        if (data.size() >= 2) m_t.propertyValues[static_cast<std::size_t>(p)] = toDouble(data[1].c_str());
        return eIoxenSuccess;
    }

    EIoxenReturn build(std::unique_ptr<Facetta::PolyHedronI>& result) {
        m_t.nodes.resize(static_cast<std::size_t>(m_t.largestNode + 1));
        m_t.faces.resize(static_cast<std::size_t>(m_t.largestElement + 1));
        // Every element must stand on defined nodes.
        for (int e : m_t.definedElements) {
            const Facetta::PolygonFaceS& face = m_t.faces[static_cast<std::size_t>(e)];
            for (int c = 0; c < 4; ++c)
                if (!m_t.definedNodes.count(face[c])) return eIoxenNotRecognised;
        }
        std::vector<std::int32_t> deletedNodes, deletedFaces;
        for (int v = 0; v <= m_t.largestNode; ++v)
            if (!m_t.definedNodes.count(v)) deletedNodes.push_back(v);
        for (int f = 0; f <= m_t.largestElement; ++f) {
            if (m_t.definedElements.count(f)) continue;
            deletedFaces.push_back(f);
            // Deleted records must still name vertex slots.
            for (int c = 0; c < 4; ++c) m_t.faces[static_cast<std::size_t>(f)][c] = 0;
        }

        Facetta::PointCloudI* cloud = Facetta::PointCloudFactory::createPointCloud(m_t.nodes, 3, &deletedNodes);
        if (!cloud) return eIoxenNotCreated;
        std::unique_ptr<Facetta::PolyHedronI> mesh(
            Facetta::PolyHedronFactory::createPolyHedron(cloud, m_t.faces, &deletedFaces));
        delete cloud; // still ours when the mesh was not made
        if (!mesh) return eIoxenNotCreated;

        std::vector<int> elements(m_t.definedElements.begin(), m_t.definedElements.end());
        std::sort(elements.begin(), elements.end());
        if (m_t.hasProperties) {
            if (mesh->enableAttribute(Facetta::eFaceAttrThickness) < 0) return eIoxenStepFailed;
            for (int e : elements) {
                const int p = m_t.propertyOfElement[static_cast<std::size_t>(e)];
                Facetta::FaceAttributeU value{};
                value.dValue = p >= 0 && static_cast<std::size_t>(p) < m_t.propertyValues.size()
                                   ? m_t.propertyValues[static_cast<std::size_t>(p)]
                                   : 0.0;
                if (mesh->setAttribute(e, Facetta::eFaceAttrThickness, value, true) < 0) return eIoxenStepFailed;
            }
        }
        for (int e : elements) {
            const Facetta::PolygonFaceS* face = mesh->getPointerOfFace(e);
            if (!face || !face->isTetragon()) continue;
            std::int32_t second = -1;
            if (mesh->splitQuad(e, second, true, true) < 0) return eIoxenStepFailed;
        }
        result = std::move(mesh);
        return eIoxenSuccess;
    }

    std::FILE* m_file;
    long long m_bytes;
    long long m_idLimit;
    Tables m_t;
};

} // namespace

EIoxenReturn CDAOPatranAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path) {
    std::FILE* file = ReaderFile::openText(path);
    if (!file) return eIoxenFileAccess;
    const EIoxenReturn status = ImportFromASCIIFile(mesh, file);
    if (std::fclose(file) != 0) return eIoxenFileAccess;
    return status;
}

EIoxenReturn CDAOPatranAdapter::ImportFromASCIIFile(Facetta::PolyHedronI*& mesh, std::FILE* file) {
    if (!file) return eIoxenFileAccess;
    // Ids may leave gaps, but the tables they size stay in proportion to the file.
    long long bytes = 0;
    const long start = std::ftell(file);
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end > start) bytes = end - start;
        std::fseek(file, start, SEEK_SET);
    }
    const long long idLimit = 1000000 + 16 * bytes;
    std::unique_ptr<Facetta::PolyHedronI> built;
    const EIoxenReturn status = PatranReader(file, bytes, std::min<long long>(idLimit, 0x7fffffffLL)).run(built);
    if (status != eIoxenSuccess) return status;
    delete mesh;
    mesh = built.release();
    return eIoxenSuccess;
}

} // namespace Ioxen
