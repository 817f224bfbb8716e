#pragma once

#include <string>
#include <unordered_set>

class ProgressManagerI;

namespace Chromat {
class MaterialManagerI;
}
namespace Facetta {
class PolyHedronI;
}

namespace Ioxen {

// What the model's import hands to a reader besides the mesh slot.
struct MeshImportRequest {
    const wchar_t* path = nullptr;
    const wchar_t* options = nullptr;
    Chromat::MaterialManagerI* materials = nullptr;
    std::unordered_set<int>* materialIds = nullptr;
    ProgressManagerI* progress = nullptr;
    bool* isBinary = nullptr;
};

// A reader stores a new mesh in the slot only when it completes.
using MeshImporter = int (*)(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request);
using MeshExporter = int (*)(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
                             Chromat::MaterialManagerI* materials);

struct MeshImportFormat {
    const wchar_t* extension;
    MeshImporter read;
    bool setsBinaryFlag;  // the reader itself tells binary from text
};

struct MeshExportFormat {
    const wchar_t* extension;
    MeshExporter write;
};

// The format of a lower-cased extension, in the order the table tests them;
// null when none matches.
const MeshImportFormat* findImportFormat(const std::wstring& extension);
const MeshExportFormat* findExportFormat(const std::wstring& extension);

// Whether every material group of the mesh refers to a texture-mapped material.
bool hasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI& materials);

} // namespace Ioxen
