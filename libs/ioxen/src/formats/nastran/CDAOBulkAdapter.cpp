// NASTRAN bulk data reader.
#include <ioxen/CDAOBulkAdapter.h>

#include "formats/common/ReaderFile.h"
#include "formats/nastran/BulkCardReader.h"

#include <ioxen/TextUtilities.h>

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <numerix/LoggerI.h>
#include <numerix/ProgressManagerI.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>

namespace Ioxen {

using namespace CardText;

namespace {

// Small-field card: field n (1-based) covers columns 8(n-1)+1 to 8n.
std::string smallField(const std::string& line, int n) { return field(line, static_cast<std::size_t>(8 * (n - 1)), 8); }

std::string firstWord(const std::string& line) {
    std::string word;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c)) || word.size() >= 80) break;
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return word;
}

// "$ansa_color;<id>;pshell;<r>;<g>;<b>;<a>": the colour of a property id.
void readColourComment(const std::string& line, BulkInfoS& info) {
    const std::size_t idStart = 12;
    const std::size_t idEnd = line.find(';', idStart);
    if (idEnd == std::string::npos) return;
    const int id = toInt(line.substr(idStart, idEnd - idStart));
    if (id != 1 && (id < 960 || id > 1040)) return;
    const std::size_t typeEnd = line.find(';', idEnd + 1);
    if (typeEnd == std::string::npos) return;
    std::string type = line.substr(idEnd + 1, typeEnd - idEnd - 1);
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (type != "pshell") return;
    std::array<float, 4> colour{};
    const char* cursor = line.c_str() + typeEnd + 1;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (*cursor != ';') return;
            ++cursor;
        }
        const char* end = nullptr;
        colour[static_cast<std::size_t>(k)] = static_cast<float>(toDouble(cursor, &end));
        if (end == cursor) return;
        cursor = end;
    }
    info.gBulkShellColor.try_emplace(id, colour);
}

class BulkReader {
public:
    BulkReader(BulkInfoS& info, ProgressManagerI* progress) : m_info(info), m_progress(progress) {}

    EIoxenReturn run(std::FILE* file, std::unique_ptr<Facetta::PolyHedronI>& mesh) {
        std::string line;
        for (;;) {
            const LineRead r = readLine(file, line);
            if (r == LineRead::Error) return eIoxenFileAccess;
            if (r == LineRead::End) return eIoxenNotRecognised;
            if (!line.empty() && line[0] != '$' && startsWithNoCase(line, "begin bulk")) break;
        }
        mesh.reset(Facetta::PolyHedronFactory::createPolyHedron(3, 10000));
        if (!mesh) return eIoxenNotCreated;
        m_mesh = mesh.get();
        for (long count = 1;; ++count) {
            if (m_progress && count % 102 == 0 && m_progress->checkStopRequest()) return eIoxenCancelled;
            const LineRead r = readLine(file, line);
            if (r == LineRead::Error) return eIoxenFileAccess;
            if (r == LineRead::End) return eIoxenSuccess;
            const EIoxenReturn status = card(file, line);
            if (status != eIoxenSuccess) return status;
        }
    }

private:
    EIoxenReturn card(std::FILE* file, const std::string& line) {
        if (!line.empty() && line[0] == '$') {
            if (startsWithNoCase(line, "$ansa_color;")) readColourComment(line, m_info);
            return eIoxenSuccess;
        }
        const std::string word = firstWord(line);
        if (word == "GRID") return grid(toInt(smallField(line, 2)), toBulkReal(smallField(line, 4)),
                                        toBulkReal(smallField(line, 5)), toBulkReal(smallField(line, 6)));
        if (word == "GRID*") {
            m_info.state = 1;
            std::string next;
            if (readLine(file, next) == LineRead::Error) return eIoxenFileAccess;
            return grid(toInt(field(line, 8, 16)), toBulkReal(field(line, 40, 16)), toBulkReal(field(line, 56, 16)),
                        toBulkReal(field(next, 8, 16)));
        }
        if (word == "CTRIA3" || word == "CQUAD4") return element(line, word == "CQUAD4" ? 4 : 3);
        if (word == "PSHELL") {
            std::string next;
            if (readLine(file, next) == LineRead::Error) return eIoxenFileAccess;
            BulkShellPropertyS property;
            property.MID1 = toInt(smallField(line, 3));
            property.T = toBulkReal(smallField(line, 4));
            property.MID2 = toInt(smallField(line, 5));
            property.MID3 = toInt(smallField(line, 7));
            property.Z1 = toBulkReal(smallField(next, 2));
            property.Z2 = toBulkReal(smallField(next, 3));
            m_info.gBulkShellProperty.try_emplace(toInt(smallField(line, 2)), property);
        }
        return eIoxenSuccess;
    }

    EIoxenReturn grid(int id, double x, double y, double z) {
        const double point[3] = {x, y, z};
        std::int32_t vertex = -1;
        if (m_mesh->createVertex(point, vertex, -1) < 0) return eIoxenNotCreated;
        // A repeated id keeps its first definition; the new vertex stays unused.
        m_vertexOfGrid.try_emplace(id, vertex);
        return eIoxenSuccess;
    }

    EIoxenReturn element(const std::string& line, int corners) {
        const int pid = toInt(smallField(line, 3));
        std::int32_t v[4] = {-1, -1, -1, -1};
        for (int k = 0; k < corners; ++k) {
            const auto it = m_vertexOfGrid.find(toInt(smallField(line, 4 + k)));
            // An element on an undefined grid means the file is broken.
            if (it == m_vertexOfGrid.end()) return eIoxenNotRecognised;
            v[k] = it->second;
        }
        std::vector<std::int32_t> ids;
        if (corners == 3) {
            if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) return eIoxenSuccess;
            ids = {v[0], v[1], v[2]};
        } else {
            const std::int32_t a = v[0], b = v[1], c = v[2], d = v[3];
            if (a == c || b == d) return eIoxenSuccess;
            if (a == b) ids = {a, c, d};
            else if (b == c) ids = {a, b, d};
            else if (c == d || a == d) ids = {a, b, c};
            else ids = {a, b, c, d};
        }
        std::int32_t face = -1;
        if (m_mesh->createFace(ids, face, -1) < 0) return eIoxenNotCreated;
        registerFace(pid, face);
        if (ids.size() == 4) {
            std::int32_t second = -1;
            if (m_mesh->splitQuad(face, second, true, true) < 0) return eIoxenNotCreated;
            registerFace(pid, second);
        }
        return eIoxenSuccess;
    }

    void registerFace(int pid, std::int32_t face) {
        m_info.gBulkShell[pid].push_back(face);
        if (m_trace) GetLogger(nullptr).printLine(eLogLevelDetail2, L"RegisterFacer pid= %d, fid= %d", pid, face);
    }

    BulkInfoS& m_info;
    ProgressManagerI* m_progress;
    Facetta::PolyHedronI* m_mesh = nullptr;
    std::unordered_map<int, std::int32_t> m_vertexOfGrid;
    bool m_trace = GetLogger(nullptr).isEnabled("Ioxen::CDAOBulkAdapter::ImportFromASCIIFile");
};

} // namespace

BulkInfoS* CDAOBulkAdapter::ReferBulkInfo() {
    static BulkInfoS info;
    return &info;
}

EIoxenReturn CDAOBulkAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                                         ProgressManagerI* progress) {
    std::FILE* file = ReaderFile::openText(path);
    if (!file) return eIoxenFileAccess;
    const EIoxenReturn status = ImportFromASCIIFile(mesh, file, options, progress);
    std::fclose(file);
    return status;
}

EIoxenReturn CDAOBulkAdapter::ImportFromASCIIFile(Facetta::PolyHedronI*& mesh, std::FILE* file,
                                                  const wchar_t* /*options*/, ProgressManagerI* progress) {
    BulkInfoS& info = *ReferBulkInfo();
    info.state = 0;
    info.gBulkShell.clear();
    info.gBulkShellProperty.clear();
    info.gBulkShellColor.clear();
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Ioxen::CDAOBulkAdapter::ImportFromASCIIFile"))
        logger.printLine(eLogLevelInfo, L"enter CDAOBulkAdapter::ImportFromASCIIFile");
    if (!file) return eIoxenFileAccess;

    std::unique_ptr<Facetta::PolyHedronI> built;
    const EIoxenReturn status = BulkReader(info, progress).run(file, built);
    if (status != eIoxenSuccess) return status;
    delete mesh;
    mesh = built.release();
    return eIoxenSuccess;
}

} // namespace Ioxen
