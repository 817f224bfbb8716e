#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ioxen/IoxenExport.h>
#include <numerix/PointT.h>

class ProgressManagerI;

namespace Chromat {
class MaterialManagerI;
}
namespace Facetta {
class PolyHedronI;
class ParameterizedPolyHedronI;
} // namespace Facetta

namespace Ioxen {

// A diffuse colour as the key of the colour-to-material maps: red, then
// green, then blue, compared exactly.
struct ColorKeyS {
    float red = 0;
    float green = 0;
    float blue = 0;
    bool operator<(const ColorKeyS& other) const {
        return std::tie(red, green, blue) < std::tie(other.red, other.green, other.blue);
    }
};

// Region colours of one import: shapes with the same diffuse colour share
// one material. Each import owns its map, so imports never see each other's.
using RegionColorMaterials = std::map<ColorKeyS, int>;

// What the reader collected for one Shape node.
struct VrmlShapeS {
    std::vector<std::vector<std::int32_t>> faceRows;     // coordIndex
    std::vector<std::vector<std::int32_t>> textureRows;  // texCoordIndex, one row per face row
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<Numerix::PointT<double, 2>> textureCoordinates;
    std::vector<std::vector<float>> colorRows;
    // PixelTexture pixels: red, green, blue per pixel, first row at the bottom.
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint8_t> imagePixels;
    bool colorPerVertex = true;
    bool textureUrl = false;
    bool pixelTexture = false;
    bool hasSpecular = false;
    bool hasDiffuse = false;
    bool hasEmissive = false;
    float diffuse[3] = {1, 1, 1};
    float specular[3] = {1, 1, 1};
    float emissive[3] = {1, 1, 1};
    std::wstring url;
};

// Reads and writes VRML 2.0 files: one mesh made of every Shape with an
// IndexedFaceSet, with colours, materials, texture coordinates and images.
// The reader is line oriented: it recognises nodes and fields by their names
// and by brackets, the way the writer lays them out.
class IOXEN_EXPORT CDAOVrmlAdapter {
public:
    // A completed read (0, or 10 when a texture image was left out) stores
    // the mesh of all shapes in the slot; a failed or cancelled one leaves the
    // slot as it was. materials, materialIds and progress may be null.
    static int ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                          Chromat::MaterialManagerI* materials, std::unordered_set<int>* materialIds,
                          ProgressManagerI* progress);

    // One shape's mesh, its faces triangulated, with its colours, material or
    // texture. folder: the VRML file's folder with its trailing separator.
    static int CreatePolyHedron(std::unique_ptr<Facetta::PolyHedronI>& mesh, VrmlShapeS shape,
                                const std::wstring& folder, Chromat::MaterialManagerI* materials,
                                std::unordered_set<int>* materialIds, RegionColorMaterials& regionColors);

    // The texture file a url names, relative to folder.
    static std::wstring ResolveTexturePath(const std::wstring& folder, const std::wstring& url);

    // Writes one shape per material group (or per shell when the faces carry
    // no material), texture images beside the file. An existing file is kept
    // under the backup name until the new one is complete.
    static int ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
                          Chromat::MaterialManagerI* materials);
    static int WriteShapes(const Facetta::PolyHedronI& mesh, std::ostream& out, const wchar_t* path,
                           Chromat::MaterialManagerI* materials);

    // --- text tools of the reader. Whitespace is space, tab and the
    // ideographic space U+3000; lines are UTF-8.
    static void TrimLeft(std::string& text);
    static void RemoveWhitespace(std::string& text);
    static std::vector<std::string> SplitBySpace(const std::string& text);
    static bool GetValueText(const std::string& line, const std::string& keyword, std::string& value);
    static int ReadTriple(const std::string& line, const std::string& keyword, double out[3]);
    static void ParseIndexRows(std::string text, const std::string& rowSeparator, const std::string& fieldSeparator,
                               std::vector<std::vector<std::int32_t>>& rows);
    static void ParseDoubleRows(std::string text, const std::string& rowSeparator,
                                const std::string& fieldSeparator, int minimumCount,
                                std::vector<std::vector<double>>& rows);
    static void ParseFloatRows(std::string text, const std::string& rowSeparator, const std::string& fieldSeparator,
                               std::vector<std::vector<float>>& rows);
    static void ParsePixelRows(std::string text, const std::string& rowSeparator, const std::string& fieldSeparator,
                               std::vector<std::vector<float>>& rows);
    // Replaces every ill-formed UTF-8 sequence by U+FFFD.
    static std::string RepairUtf8(const std::string& text);
};

} // namespace Ioxen
