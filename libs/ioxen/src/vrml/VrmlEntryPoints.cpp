// Dispatch entry points of the VRML adapter.
#include "model/FormatEntryPoints.h"
#include "vrml/CDAOVrmlAdapter.h"

namespace Ioxen {

int importVrml(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOVrmlAdapter::ImportFile(mesh, request.path, request.options, request.materials, request.materialIds,
                                       request.progress);
}

int exportVrml(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
               Chromat::MaterialManagerI* materials) {
    return CDAOVrmlAdapter::ExportFile(mesh, path, options, materials);
}

} // namespace Ioxen
