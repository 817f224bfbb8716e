// Entry points of the formats whose adapters are not built yet. Each answers
// -103 (extension not supported) so that the dispatch table stays complete.
// To plug a format in, replace its function body here with the call into its
// adapter (or move the function next to the adapter and delete it here).
#include "model/FormatEntryPoints.h"

#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

int importNastran(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int exportNastran(const Facetta::PolyHedronI& /*mesh*/, const wchar_t* /*path*/, const wchar_t* /*options*/,
                  Chromat::MaterialManagerI* /*materials*/) {
    return eIoxenUnsupportedExtension;
}

int importPatran(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int importObj(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int exportObj(const Facetta::PolyHedronI& /*mesh*/, const wchar_t* /*path*/, const wchar_t* /*options*/,
              Chromat::MaterialManagerI* /*materials*/) {
    return eIoxenUnsupportedExtension;
}

int importPly(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int exportPly(const Facetta::PolyHedronI& /*mesh*/, const wchar_t* /*path*/, const wchar_t* /*options*/,
              Chromat::MaterialManagerI* /*materials*/) {
    return eIoxenUnsupportedExtension;
}

int importVrml(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int exportVrml(const Facetta::PolyHedronI& /*mesh*/, const wchar_t* /*path*/, const wchar_t* /*options*/,
               Chromat::MaterialManagerI* /*materials*/) {
    return eIoxenUnsupportedExtension;
}

// Without the PLY adapter no material group is known to be texture-mapped.
bool plyHasTexturedMaterials(const Facetta::PolyHedronI& /*mesh*/, Chromat::MaterialManagerI& /*materials*/) {
    return false;
}

} // namespace Ioxen
