#pragma once

#include <cstdint>
#include <vector>

#include <ioxen/IoxenExport.h>
#include <numerix/PointT.h>

namespace Ioxen {

// An RGB colour of three bytes; white when made without values.
struct ColorS {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    ColorS() = default;
    ColorS(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : r(red), g(green), b(blue) {}
    bool operator==(const ColorS&) const = default;
};

// Point lists: text files of one point per line, "x y z" optionally followed
// by "r g b"; lines starting with "#" are comments. Also reads the vertices
// and vertex colours of any mesh file the library reads.
class IOXEN_EXPORT CDAOPointCloudAdapter {
public:
    using Point = Numerix::PointT<double, 3>;

    // Separators comma, space and tab. The colours (may be null) are handed
    // over only when there is one per point; otherwise the list is left as it
    // was. 0, also when no point was found; -50 the file cannot be read.
    static int ImportFile(const wchar_t* path, std::vector<Point>* points, std::vector<ColorS>* colours);
    // The caller's separator characters; every line of six numbers gives a
    // colour. -102 without a point list or separators.
    static int ImportFile(const wchar_t* path, const char* separators, std::vector<Point>* points,
                          std::vector<ColorS>* colours);
    // The effective vertices of a mesh file in id order and, when the mesh
    // has vertex colours and colours is given, their colours. The mesh
    // reader's status is passed up (10 included) with no point delivered;
    // -106 empty path, -107 no extension, -103 a format the library does not read.
    static int ImportFromMeshFile(const wchar_t* path, std::vector<Point>* points, std::vector<ColorS>* colours);
    // Writes "x y z" lines, or "x y z r g b" when there is one colour per
    // point. 0; -50 the file cannot be written (an existing file is then
    // back under its name).
    static int ExportFile(const wchar_t* path, const std::vector<Point>& points);
    static int ExportFile(const wchar_t* path, const std::vector<Point>& points, const std::vector<ColorS>& colours);
};

} // namespace Ioxen
