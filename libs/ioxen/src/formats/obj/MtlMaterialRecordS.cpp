#include "formats/obj/MtlMaterialRecordS.h"

#include <chromat/MaterialI.h>

namespace Ioxen {

void MtlMaterialRecordS::reset() {
    name.clear();
    for (int i = 0; i < 3; ++i) ambient[i] = diffuse[i] = specular[i] = 0;
    shininess = 0;
    colorMode = 3;
}

bool MtlMaterialRecordS::applyTo(Chromat::MaterialI& material) const {
    if (!material.setName(name)) return false;
    if (!material.setColorMode(colorMode)) return false;
    if ((colorMode == 0 || colorMode == 2) && !material.setDiffuseColor(diffuse)) return false;
    if ((colorMode == 1 || colorMode == 2) && !material.setTextureId(textureId)) return false;
    if (!material.setAmbientColor(ambient)) return false;
    if (!material.setSpecularColor(specular)) return false;
    return material.setShininess(shininess);
}

} // namespace Ioxen
