// Dispatch entry points of the formats whose adapters are built.
#include "model/FormatEntryPoints.h"

#include "formats/off/CDAOOffAdapter.h"
#include "formats/stl/CDAOStlAdapter.h"

#include <ioxen/CDAOBulkAdapter.h>
#include <ioxen/CDAOPatranAdapter.h>

namespace Ioxen {

int importStl(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOStlAdapter::ImportFile(mesh, request.path, request.options, request.progress, request.isBinary);
}

int exportStl(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
              Chromat::MaterialManagerI* /*materials*/) {
    return CDAOStlAdapter::ExportFile(mesh, path, options);
}

int importOff(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOOffAdapter::ImportFile(mesh, request.path, request.progress);
}

int exportOff(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* /*options*/,
              Chromat::MaterialManagerI* /*materials*/) {
    return CDAOOffAdapter::ExportFile(mesh, path);
}

int importNastran(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOBulkAdapter::ImportFile(mesh, request.path, request.options, request.progress);
}

int exportNastran(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* options,
                  Chromat::MaterialManagerI* /*materials*/) {
    return CDAOBulkAdapter::ExportFile(&mesh, path, options);
}

int importPatran(Facetta::PolyHedronI*& mesh, const MeshImportRequest& request) {
    return CDAOPatranAdapter::ImportFile(mesh, request.path);
}

} // namespace Ioxen
