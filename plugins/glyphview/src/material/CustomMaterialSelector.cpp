#include "material/CustomMaterialSelector.h"

#include "material/PolygonOffsets.h"
#include "material/SelectorBits.h"

#include <chromat/MaterialI.h>

#include <GL/gl.h>

namespace DrawTools {

using namespace SelectorBits;


bool CustomMaterialSelector::selectPointMaterial(int flags)
{
    const DisplayColours& c = displayColours();
    glColor3f(0.2f, 0.2f, 0.2f);
    if (flags & (kFaceBit | kWireBit)) {
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT, GL_POINT);
        applyPolygonOffset(OffsetUse::Points);
        frontBack(c.pointFaceOn, c.backPointFaceOn);
    } else {
        glEnable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        applyPolygonOffset(OffsetUse::Points);
        frontBack(c.pointFaceOff, c.backPointFaceOff);
    }
    glPointSize(5.0f);
    return true;
}

bool CustomMaterialSelector::selectWireMaterial(int flags)
{
    const DisplayColours& c = displayColours();
    glColor3f(0.2f, 0.2f, 0.2f);
    if (flags & kFaceBit) {
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        applyPolygonOffset(OffsetUse::WireFacesShown);
        frontBack(c.wireFaceOn, c.backWireFaceOn);
    } else {
        glEnable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        applyPolygonOffset(OffsetUse::WireFacesHidden);
        applyFrontMaterial(frontMaterial);
        applyBackMaterial(backMaterial);
    }
    return true;
}

bool CustomMaterialSelector::selectFaceMaterial(int)
{
    glColor3f(0.0f, 0.0f, 0.0f);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    applyPolygonOffset(OffsetUse::Faces);
    applyFrontMaterial(frontMaterial);
    applyBackMaterial(backMaterial);
    return true;
}

void CustomMaterialSelector::setMaterial(const float* ambient, const float* diffuse, const float* specular,
                                         float shininess, const float* emission)
{
    for (int i = 0; i < 4; ++i) {
        frontMaterial.ambient[i] = ambient[i];
        frontMaterial.diffuse[i] = diffuse[i];
        frontMaterial.specular[i] = specular[i];
        frontMaterial.emission[i] = emission[i];
        const float half = i < 3 ? 0.5f : 1.0f;
        backMaterial.ambient[i] = ambient[i] * half;
        backMaterial.diffuse[i] = diffuse[i] * half;
        backMaterial.specular[i] = specular[i] * half;
        backMaterial.emission[i] = emission[i] * half;
    }
    frontMaterial.shininess = shininess;
    backMaterial.shininess = shininess * 0.5f;
}

bool CustomMaterialSelector::setFromMaterial(const Chromat::MaterialI& material)
{
    float rgb[3] = {0, 0, 0};
    material.getDiffuseColor(rgb);
    const float colour[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    const float specular[4] = {0, 0, 0, 1};
    const float emission[4] = {0, 0, 0, 1};
    setMaterial(colour, colour, specular, 1.0f, emission);
    return true;
}

} // namespace DrawTools
