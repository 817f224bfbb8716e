// Writing side of the STL adapter.
#include "formats/stl/CDAOStlAdapter.h"

#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <ostream>
#include <string>

#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <platform/TextConversion.h>

#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;

void putLittleEndian(char* at, std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((bits >> (8 * i)) & 0xffu);
}

void putFloat(char* at, double value) { putLittleEndian(at, std::bit_cast<std::uint32_t>(static_cast<float>(value))); }

// "%.8e" in the "C" locale, whatever the process locale.
char* putNumber(char* at, char* end, double value) {
    return std::to_chars(at, end, value, std::chars_format::scientific, 8).ptr;
}

// The face's three corners; -50 for a face that is not an effective
// triangle or a corner that is not finite.
int triangleCorners(const Facetta::PolyHedronI& mesh, std::int32_t faceId, Point3 (&corners)[3]) {
    Facetta::PolygonFaceS face;
    if (mesh.getPolygonFace(faceId, face) != 0 || !face.isTriangle()) return eIoxenStepFailed;
    for (int c = 0; c < 3; ++c) {
        if (mesh.getCoordinatesOfPoint(face[c], corners[c]) != 0) return eIoxenStepFailed;
        if (!std::isfinite(corners[c][0]) || !std::isfinite(corners[c][1]) || !std::isfinite(corners[c][2]))
            return eIoxenStepFailed;
    }
    return eIoxenSuccess;
}

Point3 faceNormal(const Facetta::PolyHedronI& mesh, std::int32_t faceId) {
    Point3 normal(0.0, 0.0, 0.0);
    mesh.getNormalOfFace(faceId, normal, nullptr);
    return normal;
}

} // namespace

int CDAOStlAdapter::ExportToBinaryFile(const Facetta::PolyHedronI& mesh, std::ostream& out) {
    char header[84] = {};
    std::memcpy(header, "solid binary", 12);
    putLittleEndian(header + 80, static_cast<std::uint32_t>(mesh.getNumberOfFaces()));
    out.write(header, sizeof header);

    // Records go out in blocks; the stream is checked after every block.
    constexpr std::size_t kBlock = 20000;
    std::string block;
    block.reserve(kBlock * 50);
    std::size_t written = 0;
    const auto flush = [&]() {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
        return static_cast<bool>(out);
    };
    for (std::int32_t faceId = -1; mesh.getNextFace(faceId) == 0;) {
        Point3 corners[3];
        if (int status = triangleCorners(mesh, faceId, corners); status != eIoxenSuccess) return status;
        const Point3 normal = faceNormal(mesh, faceId);
        char record[50] = {};
        for (int i = 0; i < 3; ++i) putFloat(record + 4 * i, normal[i]);
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i) putFloat(record + 12 + 12 * c + 4 * i, corners[c][i]);
        block.append(record, sizeof record);
        ++written;
        if (block.size() >= kBlock * 50 && !flush()) return eIoxenFileAccess;
    }
    if (!flush()) return eIoxenFileAccess;
    return written > 0 ? eIoxenSuccess : eIoxenStepFailed;
}

int CDAOStlAdapter::ExportToASCIIFile(const Facetta::PolyHedronI& mesh, std::ostream& out) {
    out << "solid ascii\n";
    std::size_t written = 0;
    std::array<char, 2048> line;
    const auto putLine = [&](const char* prefix, const double* xyz) {
        char* at = line.data();
        char* const end = line.data() + line.size();
        const std::size_t n = std::strlen(prefix);
        std::memcpy(at, prefix, n);
        at += n;
        for (int i = 0; i < 3; ++i) {
            *at++ = ' ';
            at = putNumber(at, end, xyz[i]);
        }
        *at++ = '\n';
        out.write(line.data(), at - line.data());
    };
    for (std::int32_t faceId = -1; mesh.getNextFace(faceId) == 0;) {
        const Point3 normal = faceNormal(mesh, faceId);
        const double n[3] = {normal[0], normal[1], normal[2]};
        putLine("  facet normal", n);
        Point3 corners[3];
        if (int status = triangleCorners(mesh, faceId, corners); status != eIoxenSuccess) return status;
        out << "    outer loop\n";
        for (const Point3& p : corners) {
            const double xyz[3] = {p[0], p[1], p[2]};
            putLine("      vertex", xyz);
        }
        out << "    endloop\n  endfacet\n";
        if (!out) return eIoxenFileAccess;
        ++written;
    }
    out << "endsolid";
    if (!out) return eIoxenFileAccess;
    return written > 0 ? eIoxenSuccess : eIoxenStepFailed;
}

int CDAOStlAdapter::ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options) {
    static constexpr wchar_t kName[] = L"Ioxen::CDAOStlAdapter::ExportFile";
    LoggerI& logger = GetLogger();
    const bool trace = logger.isEnabled(kName);
    const auto start = std::chrono::steady_clock::now();
    if (trace) logger.printLine(4, L"--- begin %s ---", kName);

    const bool binary = options && std::wcsstr(options, L"binary");
    const int status = writeReplacing(path, [&](std::ofstream& out) {
        return binary ? ExportToBinaryFile(mesh, out) : ExportToASCIIFile(mesh, out);
    });

    if (trace) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        logger.printLine(4, L"%s finished. process time was %d msec.", kName, static_cast<int>(elapsed.count()));
        logger.printLine(4, L"return status = %d", status);
        logger.printLine(4, L"--- end %s ---", kName);
    }
    return status;
}

} // namespace Ioxen
