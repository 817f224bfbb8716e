#include "material/CustomMaterialSelector.h"
#include "material/DisplayColours.h"
#include "material/PolygonOffsets.h"
#include "material/StanderdMaterialSelector.h"
#include "material/TestTextureMaterialSelector.h"

#include <chromat/MaterialI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <pixelry/ImageI.h>

#include <opencv2/core.hpp>

#include <GL/gl.h>
#include <GL/glext.h>

namespace DrawTools {

namespace {

constexpr int kFaceBit = 0x1;
constexpr int kWireBit = 0x2;
constexpr int kDarkBackBit = 0x40;

const MaterialParams kDarkBack{{0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, 10,
                               {0, 0, 0, 0}};

void frontBack(const MaterialParams* front, const MaterialParams* back)
{
    applyFrontMaterial(front);
    applyBackMaterial(back);
}

} // namespace

// Standard selector.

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

// Custom selector.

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

// Texture selector.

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
