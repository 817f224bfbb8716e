// PLY entry points until the PLY adapter lands: they answer -103 (extension
// not supported) so that the dispatch table stays complete.
#include "model/FormatEntryPoints.h"

#include <cstdint>
#include <vector>

#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <ioxen/EIoxenReturn.h>

namespace Ioxen {

int importPly(Facetta::PolyHedronI*& /*mesh*/, const MeshImportRequest& /*request*/) {
    return eIoxenUnsupportedExtension;
}

int exportPly(const Facetta::PolyHedronI& /*mesh*/, const wchar_t* /*path*/, const wchar_t* /*options*/,
              Chromat::MaterialManagerI* /*materials*/) {
    return eIoxenUnsupportedExtension;
}

// The PLY adapter's test, kept here until that adapter exists: UV data, the
// material attribute, and a texture-mapped material (colour mode 1 or 2)
// behind every material group.
bool plyHasTexturedMaterials(const Facetta::PolyHedronI& mesh, Chromat::MaterialManagerI& materials) {
    if (!mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial)) return false;
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    if (Facetta::PolyHedronOperator::groupFaces(mesh, Facetta::eFaceAttrMaterial, groups, &values) != 0) return false;
    if (!mesh.isParameterized()) return false;
    for (const Facetta::FaceAttributeU& value : values) {
        const Chromat::MaterialI* material = materials.getObject(value.iValue);
        if (!material) return false;
        const int mode = material->getColorMode();
        if (mode != 1 && mode != 2) return false;
    }
    return true;
}

} // namespace Ioxen
