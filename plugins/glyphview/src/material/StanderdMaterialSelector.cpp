#include "material/StanderdMaterialSelector.h"

#include "material/PolygonOffsets.h"
#include "material/SelectorBits.h"

#include <GL/gl.h>

namespace DrawTools {

using namespace SelectorBits;


void StanderdMaterialSelector::standardBegin()
{
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glColor3f(0.2f, 0.2f, 0.2f);
}

void StanderdMaterialSelector::standardEnd()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPopAttrib();
}

void StanderdMaterialSelector::begin()
{
    standardBegin();
}

void StanderdMaterialSelector::end()
{
    standardEnd();
}

bool StanderdMaterialSelector::selectPointMaterial(int flags)
{
    const DisplayColours& c = displayColours();
    glColor3f(0.2f, 0.2f, 0.2f);
    glEnable(GL_LIGHTING);
    if (flags & kFaceBit) {
        glPolygonMode(GL_FRONT, GL_POINT);
        applyPolygonOffset(OffsetUse::Points);
        frontBack(c.pointFaceOn, c.backPointFaceOn);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        applyPolygonOffset(OffsetUse::Points);
        frontBack(c.pointFaceOff, c.backPointFaceOff);
    }
    glPointSize(5.0f);
    return true;
}

bool StanderdMaterialSelector::selectWireMaterial(int flags)
{
    const DisplayColours& c = displayColours();
    glColor3f(0.2f, 0.2f, 0.2f);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (flags & kFaceBit) {
        applyPolygonOffset(OffsetUse::WireFacesShown);
        frontBack(c.wireFaceOn, c.backWireFaceOn);
    } else {
        applyPolygonOffset(OffsetUse::WireFacesHidden);
        frontBack(c.wireFaceOff, c.backWireFaceOff);
    }
    return true;
}

bool StanderdMaterialSelector::selectFaceMaterial(int flags)
{
    const DisplayColours& c = displayColours();
    glColor3f(0.1f, 0.1f, 0.1f);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    applyPolygonOffset(OffsetUse::Faces);
    frontBack(c.face, (flags & kDarkBackBit) ? &kDarkBack : c.backFace);
    return true;
}

bool StanderdMaterialSelector::setFromMaterial(const Chromat::MaterialI&)
{
    return true;
}

void StanderdMaterialSelector::setMaterial(const float*, const float*, const float*, float, const float*) {}

} // namespace DrawTools
