#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Facetta {

// A minimal writer of PLY files with one vertex element (three scalar
// coordinates) and one face element (a list of int indices with a uchar
// length). Failures print one "RPly: <message>" line on standard error, the
// text the dumps have always shown, and make every later call fail.
class PlyWriter {
public:
    PlyWriter() = default;
    ~PlyWriter();
    PlyWriter(const PlyWriter&) = delete;
    PlyWriter& operator=(const PlyWriter&) = delete;

    // Creates the file; false (after the error line) when it cannot.
    bool open(const std::string& path, bool binary);
    // Header: vertex and face counts, coordinates as "double" or "float".
    bool writeHeader(std::int64_t vertexCount, std::int64_t faceCount, bool doubleCoordinates);
    bool writeVertex(const double* xyz);
    bool writeFace(int count, const std::int32_t* ids);
    // Flushes and closes; false (after "Error closing up") when that fails.
    bool close();

private:
    bool fail(const char* message);
    bool put(const std::string& text);
    bool put(const void* data, std::size_t size);

    std::FILE* m_file = nullptr;
    bool m_binary = false;
    bool m_double = false;
    bool m_failed = false;
    std::string m_line;
};

} // namespace Facetta
