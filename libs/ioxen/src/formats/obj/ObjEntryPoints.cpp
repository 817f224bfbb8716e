// Dispatch entry points of the OBJ adapter.
#include "formats/obj/CDAOObjAdapter.h"
#include "model/FormatEntryPoints.h"

namespace Ioxen {

int importObj(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOObjAdapter::ImportFile(mesh, request.path, request.options, request.materials, request.materialIds,
                                      request.progress);
}

int exportObj(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* materials) {
    return CDAOObjAdapter::ExportFile(mesh, path, options, materials);
}

} // namespace Ioxen
