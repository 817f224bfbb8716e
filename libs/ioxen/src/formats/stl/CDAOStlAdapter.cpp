// Reading side of the STL adapter.
#include "formats/stl/CDAOStlAdapter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/EIoxenReturn.h>
#include <ioxen/TextUtilities.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>

#include "formats/common/CancelPoll.h"
#include "formats/common/ReaderFile.h"
#include "formats/stl/ExactWeldTable.h"
#include "text/CLocale.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr std::streamoff kHeaderSize = 84;
constexpr std::streamoff kRecordSize = 50;
// Records read per block: about 1 MB.
constexpr std::size_t kBlockRecords = 20000;
constexpr std::streamsize kFirstLineBuffer = 200;
constexpr std::streamsize kLineBuffer = 2000;

// Vertex and face lists of one read, welded exactly.
template <typename Real>
class MeshCollector {
public:
    MeshCollector(std::size_t faces, std::size_t vertices) : m_weld(vertices) {
        m_faces.reserve(faces);
        m_points.reserve(vertices);
    }

    // The three corners as x, y, z triples; false for a coordinate that is not finite.
    bool addFacet(const Real (&corners)[9]) {
        std::int32_t ids[3];
        for (int c = 0; c < 3; ++c) {
            const Real* xyz = corners + 3 * c;
            if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return false;
            // Neighbouring facets of a file mostly share corners: the previous
            // facet's corners answer without a trip into the table.
            ids[c] = -1;
            for (int p = 0; p < 3; ++p)
                if (m_previousIds[p] >= 0 && m_previous[p][0] == xyz[0] && m_previous[p][1] == xyz[1] &&
                    m_previous[p][2] == xyz[2]) {
                    ids[c] = m_previousIds[p];
                    break;
                }
            if (ids[c] >= 0) continue;
            bool inserted = false;
            ids[c] = m_weld.findOrInsert(xyz, static_cast<std::int32_t>(m_points.size()), inserted);
            if (inserted) m_points.emplace_back(double(xyz[0]), double(xyz[1]), double(xyz[2]));
        }
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 3; ++i) m_previous[c][i] = corners[3 * c + i];
            m_previousIds[c] = ids[c];
        }
        if (ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]) m_faces.emplace_back(ids[0], ids[1], ids[2]);
        return true;
    }

    std::size_t faceCount() const { return m_faces.size(); }
    std::size_t vertexCount() const { return m_points.size(); }
    // Too many vertices or faces for 32-bit ids.
    bool full() const { return m_points.size() > 0x7ffffff0u - 3 || m_faces.size() > 0x7ffffff0u; }

    // Builds the mesh and puts it in the slot, deleting the one it held.
    int store(Facetta::PolyHedronI*& mesh) {
        Facetta::PolyHedronI* made = Facetta::PolyHedronFactory::createPolyHedron(m_points, m_faces);
        if (!made) return eIoxenNotCreated;
        delete mesh;
        mesh = made;
        return eIoxenSuccess;
    }

private:
    ExactWeldTable<Real> m_weld;
    Real m_previous[3][3] = {};
    std::int32_t m_previousIds[3] = {-1, -1, -1};
    std::vector<Point3> m_points;
    std::vector<Facetta::PolygonFaceS> m_faces;
};

float littleEndianFloat(const char* bytes) {
    std::uint32_t bits;
    std::memcpy(&bits, bytes, 4);
    if constexpr (std::endian::native == std::endian::big)
        bits = (bits >> 24) | ((bits >> 8) & 0xff00u) | ((bits << 8) & 0xff0000u) | (bits << 24);
    return std::bit_cast<float>(bits);
}

std::uint32_t littleEndianCount(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void lowerAscii(char* text) {
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

// Reads one line of at most size - 1 characters without its line end (a
// carriage return before the line feed belongs to the line end). 1 read,
// 0 the data ended, -1 the line is too long, -2 the line holds a NUL byte
// (binary data, not text).
int readLine(std::istream& in, char* buffer, std::streamsize size) {
    in.getline(buffer, size);
    const std::streamsize taken = in.gcount();
    if (in.fail()) {
        if (in.eof() && taken == 0) return 0;
        return in.eof() ? 0 : -1;
    }
    std::size_t length = std::strlen(buffer);
    // gcount counts the consumed line feed too.
    const std::size_t stored = static_cast<std::size_t>(taken) - (in.eof() ? 0 : 1);
    if (length != stored) return -2;
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
    return 1;
}

// A number as the C library reads it in the "C" locale: the longest leading
// number, 0 when there is none.
double readNumber(const char* text) { return ::strtod_l(text, nullptr, cLocale()); }

enum class VertexLine { ok, malformed, notFinite };

// "vertex x y z" split at blanks: exactly four tokens, the first "vertex".
VertexLine parseVertexLine(const char* line, double* xyz) {
    std::vector<CharBuffer> tokens;
    tokenize(tokens, line, " \t\n\r");
    if (tokens.size() != 4 || std::strcmp(tokens[0].data(), "vertex") != 0) return VertexLine::malformed;
    for (int i = 0; i < 3; ++i) {
        xyz[i] = readNumber(tokens[static_cast<std::size_t>(i) + 1].data());
        if (!std::isfinite(xyz[i])) return VertexLine::notFinite;
    }
    return VertexLine::ok;
}

std::size_t textFaceEstimate(std::streamoff length) {
    const auto m = static_cast<std::size_t>(std::max<double>(0.0, double(length) * 0.003));
    return std::max<std::size_t>(m, 1000);
}

class TraceExit {
public:
    explicit TraceExit(const wchar_t* name) : m_on(GetLogger().isEnabled(name)) {}
    bool on() const { return m_on; }

private:
    bool m_on;
};

int readBinary(Facetta::PolyHedronI*& mesh, std::istream& in, ProgressManagerI* progress, std::size_t& faces,
               std::size_t& vertices) {
    const std::streamoff length = ReaderFile::length(in);
    unsigned char header[kHeaderSize];
    in.read(reinterpret_cast<char*>(header), kHeaderSize);
    if (in.bad()) return eIoxenFileAccess;
    const bool complete = in.gcount() == kHeaderSize;
    const std::uint32_t declared = complete ? littleEndianCount(header + 80) : 0;
    // The records the file holds decide the mesh; the header's count only
    // sizes the reservations, and never beyond what the file can hold.
    std::size_t reserve = 0;
    if (complete && length >= kHeaderSize)
        reserve = std::min<std::size_t>(declared, static_cast<std::size_t>((length - kHeaderSize) / kRecordSize));
    else if (complete && length < 0) reserve = std::min<std::size_t>(declared, kBlockRecords);

    MeshCollector<float> collector(reserve, reserve / 3 + 1);
    CancelPoll poll(progress);
    std::vector<char> block(kBlockRecords * kRecordSize);
    bool atEnd = !complete;
    while (!atEnd) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (in.bad()) return eIoxenFileAccess;
        const std::size_t whole = static_cast<std::size_t>(in.gcount()) / kRecordSize;
        atEnd = in.eof() || whole < kBlockRecords;
        for (std::size_t r = 0; r < whole; ++r) {
            if (poll.stopRequested()) return eIoxenCancelled;
            const char* record = block.data() + r * kRecordSize;
            float corners[9];
            for (int i = 0; i < 9; ++i) corners[i] = littleEndianFloat(record + 12 + 4 * i);
            if (!collector.addFacet(corners)) return eIoxenNotRecognised;
            if (collector.full()) return eIoxenNotRecognised;
        }
    }
    faces = collector.faceCount();
    vertices = collector.vertexCount();
    return collector.store(mesh);
}

int readText(Facetta::PolyHedronI*& mesh, std::istream& in, bool merge, ProgressManagerI* progress,
             std::size_t& faces, std::size_t& vertices) {
    const std::size_t estimate = textFaceEstimate(ReaderFile::length(in));
    MeshCollector<double> collector(estimate, estimate / 2 + 1);
    std::vector<char> buffer(kLineBuffer);
    char* line = buffer.data();

    int got = readLine(in, line, kLineBuffer);
    if (got == 0) return eIoxenFileAccess;
    if (got < 0) return eIoxenNotRecognised;
    lowerAscii(line);
    if (!std::strstr(line, "solid")) return eIoxenNotRecognised;

    // A line inside a facet block: -104 when it cannot be read, -105 when it
    // lacks the keyword.
    const auto expect = [&](const char* keyword) {
        const int r = readLine(in, line, kLineBuffer);
        if (r == -2) return eIoxenNotRecognised;
        if (r <= 0) return eIoxenFileAccess;
        lowerAscii(line);
        return std::strstr(line, keyword) ? eIoxenSuccess : eIoxenNotRecognised;
    };

    CancelPoll poll(progress);
    got = readLine(in, line, kLineBuffer);
    while (got > 0) {
        if (poll.stopRequested()) return eIoxenCancelled;
        lowerAscii(line);
        if (std::strstr(line, "facet")) {
            if (int s = expect("outer"); s != eIoxenSuccess) return s;
            double corners[9];
            for (int c = 0; c < 3; ++c) {
                const int r = readLine(in, line, kLineBuffer);
                if (r == -2) return eIoxenNotRecognised;
                if (r <= 0) return eIoxenFileAccess;
                lowerAscii(line);
                if (parseVertexLine(line, corners + 3 * c) != VertexLine::ok) return eIoxenNotRecognised;
            }
            if (int s = expect("endloop"); s != eIoxenSuccess) return s;
            if (int s = expect("endfacet"); s != eIoxenSuccess) return s;
            collector.addFacet(corners);
            if (collector.full()) return eIoxenNotRecognised;
        } else if (std::strstr(line, "endsolid")) {
            if (!merge) break;
            const int r = readLine(in, line, kLineBuffer);
            if (r <= 0 || in.peek() == std::char_traits<char>::eof()) break;
        }
        got = readLine(in, line, kLineBuffer);
    }
    // A line that could not be taken whole would silently end the reading
    // and drop the rest of the file: leave it to the stricter reader.
    if (got < 0) return eIoxenNotRecognised;
    faces = collector.faceCount();
    vertices = collector.vertexCount();
    return collector.store(mesh);
}

// std::getline without a length limit; false when nothing could be read.
bool readWholeLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

int readTextStrict(Facetta::PolyHedronI*& mesh, std::istream& in) {
    const std::size_t estimate = textFaceEstimate(ReaderFile::length(in));
    MeshCollector<double> collector(estimate, estimate / 2 + 1);
    std::string line;
    if (!readWholeLine(in, line) || line.empty()) return eIoxenFileAccess;
    if (line.find('\0') != std::string::npos || line.find("solid") == std::string::npos) return eIoxenNotRecognised;

    // The next line that is not empty; false at the end of the data.
    const auto nextFilled = [&]() {
        while (readWholeLine(in, line))
            if (!line.empty()) return true;
        return false;
    };
    const auto contains = [&](const char* keyword) {
        return line.find('\0') == std::string::npos && line.find(keyword) != std::string::npos;
    };

    bool more = readWholeLine(in, line);
    while (more) {
        if (line.empty()) {
        } else if (contains("facet")) {
            if (!readWholeLine(in, line) || line.empty()) return eIoxenFileAccess;
            if (!contains("outer")) return eIoxenNotRecognised;
            double corners[9];
            for (int c = 0; c < 3; ++c) {
                if (!nextFilled() || line.find('\0') != std::string::npos) return eIoxenNotRecognised;
                if (parseVertexLine(line.c_str(), corners + 3 * c) != VertexLine::ok) return eIoxenNotRecognised;
            }
            if (!nextFilled() || !contains("endloop")) return eIoxenNotRecognised;
            if (!nextFilled() || !contains("endfacet")) return eIoxenNotRecognised;
            collector.addFacet(corners);
            if (collector.full()) return eIoxenNotRecognised;
        } else if (contains("endsolid")) {
            break;
        } else {
            return eIoxenNotRecognised;
        }
        more = readWholeLine(in, line);
    }
    return collector.store(mesh);
}

} // namespace

int CDAOStlAdapter::ImportFromBinaryFile(Facetta::PolyHedronI*& mesh, std::istream& in, ProgressManagerI* progress) {
    static constexpr wchar_t kName[] = L"Ioxen::CDAOStlAdapter::ImportFromBinaryFile";
    const TraceExit trace(kName);
    std::size_t faces = 0, vertices = 0;
    const int status = ReaderFile::guarded([&] { return readBinary(mesh, in, progress, faces, vertices); });
    if (trace.on())
        GetLogger().printLine(4, L"exit CDAOStlAdapter::ImportFromBinaryFile. %d faces, %d vertices, stat=%d",
                              static_cast<int>(faces), static_cast<int>(vertices), status);
    return status;
}

int CDAOStlAdapter::ImportFromASCIIFile(Facetta::PolyHedronI*& mesh, std::istream& in, const wchar_t* options,
                                        ProgressManagerI* progress) {
    static constexpr wchar_t kName[] = L"Ioxen::CDAOStlAdapter::ImportFromASCIIFile";
    const TraceExit trace(kName);
    const bool merge = options && std::wcsstr(options, L"merge_multi_solid");
    std::size_t faces = 0, vertices = 0;
    const int status = ReaderFile::guarded([&] { return readText(mesh, in, merge, progress, faces, vertices); });
    if (trace.on())
        GetLogger().printLine(4, L"exit CDAOStlAdapter::ImportFromASCIIFile. %d faces, %d vertices, stat=%d",
                              static_cast<int>(faces), static_cast<int>(vertices), status);
    return status;
}

int CDAOStlAdapter::ImportFromASCIIFile2(Facetta::PolyHedronI*& mesh, std::istream& in) {
    static constexpr wchar_t kName[] = L"Ioxen::CDAOStlAdapter::ImportFromASCIIFile2";
    const TraceExit trace(kName);
    const int status = ReaderFile::guarded([&] { return readTextStrict(mesh, in); });
    if (trace.on()) GetLogger().printLine(4, L"exit CDAOStlAdapter::ImportFromASCIIFile2. stat=%d", status);
    return status;
}

int CDAOStlAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                               ProgressManagerI* progress, bool* isBinary) {
    static constexpr wchar_t kName[] = L"Ioxen::CDAOStlAdapter::ImportFile";
    const TraceExit trace(kName);
    std::ifstream in;
    if (const int opened = ReaderFile::open(in, path); opened != eIoxenSuccess) return opened;

    const std::streamoff length = ReaderFile::length(in);
    if (length <= 0) {
        if (trace.on()) GetLogger().printLine(4, L"CDAOStlAdapter::ImportFile. file is EMPTY! (length=%d)",
                                              static_cast<int>(length));
        return eIoxenNotRecognised;
    }
    // The first two lines, as far as they are text.
    char first[kFirstLineBuffer] = {};
    char second[kFirstLineBuffer] = {};
    in.getline(first, kFirstLineBuffer);
    if (!in.fail()) in.getline(second, kFirstLineBuffer);
    if (in.fail()) second[0] = '\0';
    lowerAscii(first);
    lowerAscii(second);

    // The remainder takes the sign of the dividend, so 34 bytes pass too.
    const bool sizeFits = (length - kHeaderSize) % kRecordSize == 0;
    bool binary;
    if ((std::strstr(first, "solid binary") || !std::strstr(first, "solid")) && sizeFits) binary = true;
    else if (std::strstr(second, "facet")) binary = false;
    else binary = sizeFits;

    int status;
    if (binary) {
        status = ImportFromBinaryFile(mesh, in, progress);
    } else {
        status = ImportFromASCIIFile(mesh, in, options, progress);
        if (status == eIoxenNotRecognised) status = ImportFromASCIIFile2(mesh, in);
    }
    if (isBinary) *isBinary = binary;
    if (trace.on())
        GetLogger().printLine(4, L"exit CDAOStlAdapter::ImportFile.stat=%d, %s", status, binary ? L"true" : L"false");
    return status;
}

} // namespace Ioxen
