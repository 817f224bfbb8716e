#pragma once

#include "material/MaterialSelectorIF.h"

namespace DrawTools {

// Draws with the display colours of the configuration.
class StanderdMaterialSelector : public MaterialSelectorIF {
public:
    void begin() override;
    void end() override;
    bool selectPointMaterial(int flags) override;
    bool selectWireMaterial(int flags) override;
    bool selectFaceMaterial(int flags) override;
    // Nothing to take from a material: true.
    bool setFromMaterial(const Chromat::MaterialI& material) override;
    void setMaterial(const float* ambient, const float* diffuse, const float* specular, float shininess,
                     const float* emission) override;

protected:
    static void standardBegin();
    static void standardEnd();
};

} // namespace DrawTools
