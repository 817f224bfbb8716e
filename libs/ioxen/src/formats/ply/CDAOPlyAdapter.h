#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include <ioxen/IoxenExport.h>

class ProgressManagerI;

namespace Chromat {
class MaterialManagerI;
}
namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// One property of an element: a scalar, or a list with its own count type.
struct PlyPropertyS {
    std::int32_t size = 0;   // bytes of one value (of one item of a list)
    char name[256] = {};
    std::int32_t type = 0;   // type code, 0 char ... 7 double
    bool isList = false;
    std::int32_t countSize = 0;
    std::int32_t countType = 0;
};

struct PlyElementS {
    char name[256] = {};
    std::int32_t count = 0;  // rows declared by the header
    std::vector<PlyPropertyS> properties;
};

// Names under which an element or property is recognised, and its code.
struct PlyNameEntryS {
    std::vector<std::string> names;
    std::int32_t code = 0;
};

// Reads PLY files (ascii and both binary byte orders) into a mesh, and writes
// them (ascii and little-endian binary). One object serves one import or
// export call. Vertex colours become vertex attribute 10001, face colours
// constant-colour materials and "comment TextureFile" images texture-mapped
// materials, both named by face attribute 10002; per-face "texcoord" lists
// become the UV side of a parameterised mesh.
class IOXEN_EXPORT CDAOPlyAdapter {
public:
    enum EFormat : std::int32_t { eAscii = 0, eBinaryBigEndian = 1, eBinaryLittleEndian = 2 };

    // Reader form.
    CDAOPlyAdapter(const wchar_t* path, Chromat::MaterialManagerI* materials, ProgressManagerI* progress);
    // Writer form; path may be null when the mesh is only inspected.
    CDAOPlyAdapter(const Facetta::PolyHedronI* mesh, const wchar_t* path, Chromat::MaterialManagerI* materials);
    ~CDAOPlyAdapter();
    CDAOPlyAdapter(const CDAOPlyAdapter&) = delete;
    CDAOPlyAdapter& operator=(const CDAOPlyAdapter&) = delete;

    // 0, 10 (read, but a texture file gave no material) or a negative status.
    // The slot receives the new mesh only when the whole read succeeded.
    // isBinary (may be null) tells the encoding once the header is accepted.
    static int ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                          Chromat::MaterialManagerI* materials, ProgressManagerI* progress, bool* isBinary);
    // "binary" and "double" in options choose the encoding and coordinate type.
    static int ExportFile(const Facetta::PolyHedronI* mesh, const wchar_t* path, const wchar_t* options,
                          Chromat::MaterialManagerI* materials);
    // Whether the mesh would be written with textures: UV data and a
    // texture-mapped material behind every material group.
    static bool hasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI* materials);
    bool hasTexturedMaterials();

    // Header (shared by reader and writer).
    // Reads the header from the input stream, leaving it on the first body byte. 0 or -105.
    int ReadPlyHeader();
    // The words of the next header line, lower-cased. False when no line could be read.
    bool ReadHeaderLine(std::vector<std::string>& words);
    static bool ParsePropertyType(const char* word, std::int32_t& size, std::int32_t& type);
    static int MakeElementNameTable(std::vector<PlyNameEntryS>& table);
    static int MakeVertexPropertyNameTable(std::vector<PlyNameEntryS>& table);
    static int MakeFacePropertyNameTable(std::vector<PlyNameEntryS>& table);
    static int FindElementCode(const PlyElementS& element, const std::vector<PlyNameEntryS>& table);
    static int FindPropertyCode(const char* name, const std::vector<PlyNameEntryS>& table);

    // Reader.
    int ImportFromASCIIFile(Facetta::PolyHedronI*& mesh);
    int ImportFromBinaryFile(Facetta::PolyHedronI*& mesh);
    static void UnpackColor(std::int32_t packed, float rgb[3]);

    // Writer.
    int WritePlyHeader();
    bool GetTextureFileName(int materialId, std::wstring& base, std::wstring& extension);
    int WriteASCIIBody();
    int WriteBinaryBody();

    // Reads from an open stream instead of the path's file (the header tests).
    void setInput(std::istream& in) { m_input = &in; }
    // Writes to a stream instead of the path's file.
    void setOutput(std::ostream& out) { m_output = &out; }
    void setBinary(bool binary) { m_binary = binary; }
    void setDoublePrecision(bool on) { m_doublePrecision = on; }

    const std::vector<PlyElementS>& elements() const { return m_elements; }
    std::int32_t format() const { return m_format; }
    const std::vector<std::wstring>& textureNames() const { return m_textureNames; }
    const std::vector<std::int32_t>& materialIds() const { return m_materialIds; }
    bool textured() const { return m_textured; }
    bool faceColors() const { return m_faceColors; }
    bool vertexColors() const { return m_vertexColors; }

private:
    int readBody(Facetta::PolyHedronI*& mesh, bool binary);
    int loadTextures();
    int writeVertices(bool binary);
    int writeFaces(bool binary);
    // The face's texture number (0 when the mesh has only one).
    std::int32_t textureNumberOf(std::int32_t faceId) const;

    const wchar_t* m_path = nullptr;
    Chromat::MaterialManagerI* m_materials = nullptr;
    ProgressManagerI* m_progress = nullptr;
    std::ifstream m_file;
    std::istream* m_input = nullptr;
    std::vector<PlyElementS> m_elements;
    std::int32_t m_format = eAscii;
    std::vector<std::wstring> m_textureNames;
    std::vector<std::int32_t> m_materialIds;
    const Facetta::PolyHedronI* m_mesh = nullptr;
    std::ofstream m_outFile;
    std::ostream* m_output = nullptr;
    // Texture number of each face slot (the position of its material group).
    std::vector<std::int32_t> m_faceTextureIndex;
    // Output index of each written vertex, by vertex id; -1 for none.
    std::vector<std::int32_t> m_vertexIndex;
    bool m_binary = false;
    bool m_doublePrecision = false;
    bool m_vertexColors = false;
    bool m_faceColors = false;
    bool m_textured = false;
};

} // namespace Ioxen
