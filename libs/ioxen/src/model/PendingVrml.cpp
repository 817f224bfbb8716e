// VRML entry points until the VRML adapter lands: they answer -103 (extension
// not supported) so that the dispatch table stays complete.
#include "model/FormatEntryPoints.h"

#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

int importVrml(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int exportVrml(const Facetta::PolyHedronI& /*mesh*/, const wchar_t* /*path*/, const wchar_t* /*options*/,
               Chromat::MaterialManagerI* /*materials*/) {
    return eIoxenUnsupportedExtension;
}

} // namespace Ioxen
