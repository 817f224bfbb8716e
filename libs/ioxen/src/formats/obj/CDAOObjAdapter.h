#pragma once

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ioxen/IoxenExport.h>
#include <ioxen/TextUtilities.h>

class ProgressManagerI;

namespace Chromat {
class MaterialManagerI;
}
namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// Reads and writes Wavefront OBJ files with their MTL material files. A read
// stores a new mesh in the slot only when it completes (0, or 10 when a
// material file it names could not be read); a failed or cancelled read
// leaves the slot as it was. Materials and texture images it reads stay
// registered in the process-wide registries.
class IOXEN_EXPORT CDAOObjAdapter {
public:
    // Material name to material id, filled by reading a material file.
    using MaterialNameTable = std::unordered_map<std::wstring, int>;
    // Material id to the name under which it was written.
    using MaterialIdTable = std::unordered_map<int, std::wstring>;

    // "merge_same_uv" in options joins texture coordinates with equal values
    // between two "usemtl" lines. materials, materialIds and progress may be null.
    static int ImportFile(Facetta::PolyHedronI*& mesh, const wchar_t* path, const wchar_t* options,
                          Chromat::MaterialManagerI* materials, std::unordered_set<int>* materialIds,
                          ProgressManagerI* progress);
    // folder: where material files named by the stream are looked for, with
    // its trailing separator (may be empty).
    static int ReadObjStream(Facetta::PolyHedronI*& mesh, std::istream& in, const std::wstring& folder,
                             const wchar_t* options, Chromat::MaterialManagerI* materials,
                             std::unordered_set<int>* materialIds, ProgressManagerI* progress);

    // Writes the mesh, and beside it a material file when its faces carry
    // materials and a manager is given. An existing file is kept under the
    // backup name until the new one is complete. The options are not read.
    static int ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
                          Chromat::MaterialManagerI* materials);
    // path: the OBJ file's path, naming the material file beside it.
    static int WriteObjStream(const Facetta::PolyHedronI& mesh, std::ostream& out, const wchar_t* path,
                              Chromat::MaterialManagerI* materials);

    // Material files: "newmtl", "Ka", "Kd", "Ks", "Ns" and "map_Kd".
    static int ReadMtlFile(Chromat::MaterialManagerI& materials, MaterialNameTable& names, const wchar_t* path);
    static int WriteMtlFile(Chromat::MaterialManagerI& materials, MaterialIdTable& ids,
                            const std::vector<int>& materialIds, const wchar_t* path);
    // The colour of a "Ka", "Kd" or "Ks" line split into its words (the keyword first).
    static int ReadMtlColor(float colour[3], const std::vector<CharBuffer>& tokens);
    // The texture file of a "map_Kd" line: its words (the keyword first) and its text.
    static int ResolveTextureFile(std::wstring& path, const std::wstring& folder, const std::vector<CharBuffer>& tokens,
                                  const std::string& line);
};

} // namespace Ioxen
