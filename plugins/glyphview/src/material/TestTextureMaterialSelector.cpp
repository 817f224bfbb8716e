#include "material/TestTextureMaterialSelector.h"

#include "material/PolygonOffsets.h"
#include "material/SelectorBits.h"

#include <chromat/MaterialI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <pixelry/ImageI.h>

#include <opencv2/core.hpp>

#include <GL/gl.h>
#include <GL/glext.h>

namespace DrawTools {

using namespace SelectorBits;


TestTextureMaterialSelector::~TestTextureMaterialSelector()
{
    pixels.reset();
    deleteTexture();
}

void TestTextureMaterialSelector::begin()
{
    standardBegin();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void TestTextureMaterialSelector::end()
{
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    standardEnd();
}

bool TestTextureMaterialSelector::selectWireMaterial(int flags)
{
    const DisplayColours& c = displayColours();
    glColor3f(0.2f, 0.2f, 0.2f);
    if (flags & kFaceBit) {
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        applyPolygonOffset(OffsetUse::WireFacesShown);
        frontBack(c.wireFaceOn, c.backWireFaceOn);
    } else {
        // The wire carries the texture.
        selectFaceMaterial(flags);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    return true;
}

bool TestTextureMaterialSelector::selectFaceMaterial(int flags)
{
    CustomMaterialSelector::selectFaceMaterial(flags);
    const DisplayColours& c = displayColours();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3d(0.0, 0.0, 0.0);
    applyBackMaterial(c.textureBackBase);
    applyFrontMaterial(c.textureFrontBase);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return true;
}

void TestTextureMaterialSelector::setUpTextureParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, 1);
}

GLuint TestTextureMaterialSelector::createTexture()
{
    if (!pixels || textureWidth <= 0 || textureHeight <= 0)
        return texture;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    setUpTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.get());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void TestTextureMaterialSelector::deleteTexture()
{
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

bool TestTextureMaterialSelector::loadTexture(const Chromat::MaterialI& material)
{
    imageId = material.getTextureId();
    Pixelry::ImageI* image = Ioxen::CDAOImageManagerI::getDAOImageManager().getObject(imageId);
    if (image == nullptr || image->isEmpty())
        return false;
    cv::Mat matrix = image->getMatrix();
    if (matrix.empty() || matrix.depth() != CV_8U || (matrix.channels() != 3 && matrix.channels() != 4))
        return false;
    if (!matrix.isContinuous())
        matrix = matrix.clone();
    textureWidth = matrix.cols;
    textureHeight = matrix.rows;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    setUpTextureParameters();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const bool alpha = matrix.channels() == 4;
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_COMPRESSED_RGBA : GL_COMPRESSED_RGB, textureWidth, textureHeight, 0,
                 alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, matrix.data);
    glGetError();
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

} // namespace DrawTools
