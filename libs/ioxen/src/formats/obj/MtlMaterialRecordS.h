#pragma once

#include <string>

namespace Chromat {
class MaterialI;
}

namespace Ioxen {

// The material of a material file being read.
struct MtlMaterialRecordS {
    std::wstring name;
    float ambient[3] = {0, 0, 0};
    float diffuse[3] = {0, 0, 0};
    float specular[3] = {0, 0, 0};
    float shininess = 0;
    int textureId = -1;
    // 0 diffuse colour, 1 texture, 2 texture and diffuse colour, 3 neither read yet.
    int colorMode = 3;

    // Empties the name, zeroes the colours and the shininess and sets mode 3;
    // the texture id stays.
    void reset();
    // Hands the values to the material; false at the first value it refuses.
    bool applyTo(Chromat::MaterialI& material) const;
};

} // namespace Ioxen
