// Dispatch entry points of the PLY adapter.
#include "model/FormatEntryPoints.h"

#include "formats/ply/CDAOPlyAdapter.h"

namespace Ioxen {

int importPly(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOPlyAdapter::ImportFile(mesh, request.path, request.options, request.materials, request.progress,
                                      request.isBinary);
}

int exportPly(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* materials) {
    return CDAOPlyAdapter::ExportFile(&mesh, path, options, materials);
}

bool plyHasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI& materials) {
    return CDAOPlyAdapter::hasTexturedMaterials(mesh, &materials);
}

} // namespace Ioxen
