#include "formats/off/CDAOOffAdapter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>
#include <platform/TextConversion.h>

#include "formats/common/BlockInput.h"
#include "formats/common/CancelPoll.h"
#include "formats/common/ReaderFile.h"
#include "formats/off/OffPolygonFiller.h"
#include "text/CLocale.h"
#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Tokens between the separators " ,\t\n\r", read through a block buffer. A
// token beginning with "#" starts a comment that runs to the line end.
class OffTokenReader {
public:
    explicit OffTokenReader(std::istream& in) : m_input(in) {}

    // 0 for a token ended by a separator, 3 when the data ended first (the
    // token holds what was read, possibly nothing). Letters are lower-cased.
    int next(std::string& token) {
        for (;;) {
            int status = raw(token);
            if (token.empty() || token[0] != '#' || status == 3) {
                for (char& c : token)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                return status;
            }
            if (m_endedBy == '\n' || m_endedBy == '\r') continue;
            for (int c = get(); c != kEnd; c = get())
                if (c == '\n' || c == '\r') break;
        }
    }

    bool atEnd() { return m_input.peek() == kEnd; }

private:
    static constexpr int kEnd = -1;

    int get() { return m_input.get(); }
    static bool separator(int c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

    int raw(std::string& token) {
        token.clear();
        m_endedBy = 0;
        for (int c = get(); c != kEnd; c = get()) {
            if (separator(c)) {
                if (token.empty()) continue;
                m_endedBy = c;
                return 0;
            }
            token.push_back(static_cast<char>(c));
        }
        return 3;
    }

    BlockInput m_input;
    int m_endedBy = 0;
};

// The C library's reading of an integer: leading number, 0 when none. False
// when the number does not fit.
bool readCount(const std::string& token, long long& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) return false;
    if (error != std::errc()) value = 0;
    (void)end;
    return true;
}

double readCoordinate(const std::string& token) { return ::strtod_l(token.c_str(), nullptr, cLocale()); }

enum State { kKeyword, kVertexCount, kFaceCount, kEdgeCount, kVertices, kFaces };

int readOff(Facetta::PolyHedronI*& mesh, std::istream& in, ProgressManagerI* progress) {
    const std::streamoff length = ReaderFile::length(in);
    // Each vertex takes at least six bytes ("0 0 0 ") and each face eight
    // ("3 0 1 2 "), so the file bounds what may be reserved.
    const long long room = length > 0 ? static_cast<long long>(length) : 0;

    OffTokenReader tokens(in);
    std::string token;
    CancelPoll poll(progress);
    State state = kKeyword;
    bool colours = false;
    long long vertexCount = 0, faceCount = 0;
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
    std::vector<std::vector<std::int32_t>> polygons;
    std::vector<std::int32_t> ids;

    for (;;) {
        if (poll.stopRequested()) return eIoxenCancelled;
        switch (state) {
        case kKeyword:
            if (tokens.next(token) == 3) return eIoxenDataShort;
            if (token == "off") state = kVertexCount;
            else if (token == "coff") colours = true, state = kVertexCount;
            break;
        case kVertexCount:
        case kFaceCount: {
            if (tokens.next(token) == 3) return eIoxenDataShort;
            long long count = 0;
            if (!readCount(token, count) || count < 0 || count > std::numeric_limits<std::int32_t>::max())
                return eIoxenNotRecognised;
            // Nothing declared means the declared content cannot be complete.
            if (count == 0) return eIoxenDataShort;
            if (state == kVertexCount) {
                vertexCount = count;
                points.reserve(static_cast<std::size_t>(std::min(count, room / 6 + 1)));
                state = kFaceCount;
            } else {
                faceCount = count;
                faces.reserve(static_cast<std::size_t>(std::min(count, room / 8 + 1)));
                state = kEdgeCount;
            }
            break;
        }
        case kEdgeCount:
            if (tokens.next(token) == 3) return eIoxenDataShort;
            state = kVertices;
            break;
        case kVertices: {
            double xyz[3];
            for (double& v : xyz) {
                if (tokens.next(token) == 3) return eIoxenDataShort;
                v = readCoordinate(token);
                if (!std::isfinite(v)) return eIoxenNotRecognised;
            }
            if (colours)
                for (int i = 0; i < 4; ++i)
                    if (tokens.next(token) == 3) return eIoxenDataShort;
            points.emplace_back(xyz[0], xyz[1], xyz[2]);
            if (static_cast<long long>(points.size()) == vertexCount) state = kFaces;
            break;
        }
        case kFaces: {
            if (tokens.next(token) == 3) return eIoxenDataShort;
            long long corners = 0;
            if (!readCount(token, corners) || corners < 3) return eIoxenNotRecognised;
            ids.clear();
            for (long long i = 0; i < corners; ++i) {
                const int status = tokens.next(token);
                // The last id may end the data without a separator.
                if (status == 3 && (token.empty() || i + 1 < corners)) return eIoxenDataShort;
                long long id = 0;
                if (!readCount(token, id) || id < 0 || id >= vertexCount) return eIoxenNotRecognised;
                ids.push_back(static_cast<std::int32_t>(id));
            }
            if (corners == 3) faces.emplace_back(ids[0], ids[1], ids[2]);
            else if (corners == 4) {
                Facetta::PolygonFaceS quad(ids[0], ids[1], ids[2]);
                quad[3] = ids[3];
                faces.push_back(quad);
            } else {
                polygons.push_back(ids);
            }
            if (static_cast<long long>(faces.size() + polygons.size()) == faceCount) goto complete;
            break;
        }
        }
        if (tokens.atEnd()) return eIoxenDataShort;
    }

complete:
    std::unique_ptr<Facetta::PolyHedronI> made(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    if (!made) return eIoxenNotCreated;
    for (std::int32_t faceId = -1; made->getNextFace(faceId) == 0;) {
        const Facetta::PolygonFaceS* face = made->getPointerOfFace(faceId);
        if (face && face->isTetragon()) {
            std::int32_t added = -1;
            made->splitQuad(faceId, added, true, true);
        }
    }
    // A polygon the filler cannot fill would be lost without a word: the
    // read fails instead.
    for (const std::vector<std::int32_t>& polygon : polygons)
        if (fillOffPolygon(*made, polygon) < 0) return eIoxenStepFailed;
    delete mesh;
    mesh = made.release();
    return eIoxenSuccess;
}

// One "%.8e" number in the "C" locale.
char* putNumber(char* at, char* end, double value) {
    return std::to_chars(at, end, value, std::chars_format::scientific, 8).ptr;
}

char* putInteger(char* at, char* end, long long value) { return std::to_chars(at, end, value).ptr; }

} // namespace

int CDAOOffAdapter::ReadOffStream(Facetta::PolyHedronI*& mesh, std::istream& in, ProgressManagerI* progress) {
    return ReaderFile::guarded([&] { return readOff(mesh, in, progress); });
}

int CDAOOffAdapter::ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, ProgressManagerI* progress) {
    std::ifstream in;
    if (const int opened = ReaderFile::open(in, path); opened != eIoxenSuccess) return opened;
    return ReadOffStream(mesh, in, progress);
}

int CDAOOffAdapter::WriteOffStream(const Facetta::PolyHedronI& mesh, std::ostream& out) {
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return eIoxenStepFailed;
    char line[2048];
    char* const end = line + sizeof line;
    char* at = line;
    const int vertices = cloud->getNumberOfEffectivePoints() - mesh.getNumberOfIsolatedVertices();
    // Integers print alike in every locale.
    out << "OFF " << std::to_string(vertices) << ' ' << std::to_string(mesh.getNumberOfFaces()) << " 0\n";

    std::unordered_map<std::int32_t, std::int32_t> index;
    index.reserve(static_cast<std::size_t>(std::max(vertices, 0)));
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) {
        if (mesh.isIsolatedVertex(v)) continue;
        double xyz[3];
        if (cloud->getCoordinatesOfPoint(v, xyz, true) != 0) return eIoxenStepFailed;
        at = line;
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(xyz[i])) return eIoxenStepFailed;
            if (i) *at++ = ' ';
            at = putNumber(at, end, xyz[i]);
        }
        *at++ = '\n';
        out.write(line, at - line);
        index.emplace(v, static_cast<std::int32_t>(index.size()));
    }
    if (!out) return eIoxenFileAccess;

    const int slots = mesh.getNumberOfFaceSlots();
    if (slots < 1) return eIoxenStepFailed;
    int written = 0;
    for (std::int32_t f = 0; f < slots; ++f) {
        if (!mesh.isEffectiveFace(f)) continue;
        Facetta::PolygonFaceS face;
        if (mesh.getPolygonFace(f, face) != 0) return eIoxenStepFailed;
        const int n = face.getNumberOfVertex();
        at = line;
        *at++ = static_cast<char>('0' + n);
        for (int c = 0; c < n; ++c) {
            const auto found = index.find(face[c]);
            if (found == index.end()) return eIoxenStepFailed;
            *at++ = ' ';
            at = putInteger(at, end, found->second);
        }
        *at++ = '\n';
        out.write(line, at - line);
        if (!out) return eIoxenFileAccess;
        ++written;
    }
    return written > 0 ? eIoxenSuccess : eIoxenStepFailed;
}

int CDAOOffAdapter::ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path) {
    return writeReplacing(path, [&](std::ofstream& out) { return WriteOffStream(mesh, out); });
}

} // namespace Ioxen
