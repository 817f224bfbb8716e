#pragma once

#include "material/MaterialParams.h"
#include "material/StanderdMaterialSelector.h"

namespace DrawTools {

// Draws the faces (and the wire while faces are hidden) in the group's own
// material; the back faces get it with halved colours and shininess.
class CustomMaterialSelector : public StanderdMaterialSelector {
public:
    bool selectPointMaterial(int flags) override;
    bool selectWireMaterial(int flags) override;
    bool selectFaceMaterial(int flags) override;
    // Diffuse colour of the material as ambient and diffuse.
    bool setFromMaterial(const Chromat::MaterialI& material) override;
    void setMaterial(const float* ambient, const float* diffuse, const float* specular, float shininess,
                     const float* emission) override;

    MaterialParams frontMaterial;
    MaterialParams backMaterial;
};

} // namespace DrawTools
