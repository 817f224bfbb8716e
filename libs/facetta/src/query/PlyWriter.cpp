#include "query/PlyWriter.h"

#include "query/DumpText.h"

#include <bit>
#include <cstring>

namespace Facetta {

static_assert(std::endian::native == std::endian::little, "binary PLY is written in native little-endian order");

PlyWriter::~PlyWriter() {
    if (m_file) std::fclose(m_file);
}

bool PlyWriter::fail(const char* message) {
    std::fprintf(stderr, "RPly: %s\n", message);
    m_failed = true;
    return false;
}

bool PlyWriter::put(const std::string& text) { return put(text.data(), text.size()); }

bool PlyWriter::put(const void* data, std::size_t size) {
    if (m_failed || !m_file) return false;
    if (std::fwrite(data, 1, size, m_file) != size) return fail("Error writing to file");
    return true;
}

bool PlyWriter::open(const std::string& path, bool binary) {
    m_binary = binary;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return fail("Unable to create file");
    return true;
}

bool PlyWriter::writeHeader(std::int64_t vertexCount, std::int64_t faceCount, bool doubleCoordinates) {
    if (vertexCount < 0 || faceCount < 0) return fail("Invalid arguments");
    m_double = doubleCoordinates;
    const char* type = doubleCoordinates ? "double" : "float";
    std::string header = "ply\nformat ";
    header += m_binary ? "binary_little_endian" : "ascii";
    header += " 1.0\nelement vertex ";
    DumpText::appendInt(header, vertexCount);
    header += "\n";
    for (const char* name : {"x", "y", "z"}) {
        header += "property ";
        header += type;
        header += " ";
        header += name;
        header += "\n";
    }
    header += "element face ";
    DumpText::appendInt(header, faceCount);
    header += "\nproperty list uchar int vertex_indices\nend_header\n";
    return put(header);
}

bool PlyWriter::writeVertex(const double* xyz) {
    if (m_binary) {
        if (m_double) return put(xyz, 3 * sizeof(double));
        const float f[3] = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])};
        return put(f, sizeof f);
    }
    m_line.clear();
    for (int k = 0; k < 3; ++k) {
        if (k) m_line.push_back(' ');
        if (m_double) DumpText::appendGeneral(m_line, xyz[k], 16);
        else DumpText::appendGeneral(m_line, static_cast<float>(xyz[k]), 8);
    }
    m_line.push_back('\n');
    return put(m_line);
}

bool PlyWriter::writeFace(int count, const std::int32_t* ids) {
    if (count < 0 || count > 255) return fail("Invalid arguments");
    if (m_binary) {
        const auto length = static_cast<std::uint8_t>(count);
        return put(&length, 1) && put(ids, static_cast<std::size_t>(count) * sizeof(std::int32_t));
    }
    m_line.clear();
    DumpText::appendInt(m_line, count);
    for (int k = 0; k < count; ++k) {
        m_line.push_back(' ');
        DumpText::appendInt(m_line, ids[k]);
    }
    m_line.push_back('\n');
    return put(m_line);
}

bool PlyWriter::close() {
    if (!m_file) return false;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!ok) return fail("Error closing up");
    return !m_failed;
}

} // namespace Facetta
