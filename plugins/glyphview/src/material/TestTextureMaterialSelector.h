#pragma once

#include "material/CustomMaterialSelector.h"

#include <GL/gl.h>

#include <memory>

namespace DrawTools {

// A group drawn with the texture image of its material.
class TestTextureMaterialSelector : public CustomMaterialSelector {
public:
    ~TestTextureMaterialSelector() override;

    void begin() override;
    void end() override;
    bool selectWireMaterial(int flags) override;
    bool selectFaceMaterial(int flags) override;

    // OpenGL: a texture from pixels (RGBA, textureWidth x textureHeight).
    GLuint createTexture();
    // OpenGL: deletes the texture when there is one.
    void deleteTexture();
    // OpenGL: a texture from the material's image in the image registry;
    // false (no texture) when the image is missing or empty.
    bool loadTexture(const Chromat::MaterialI& material);

    int textureWidth = 0;
    int textureHeight = 0;
    std::unique_ptr<unsigned char[]> pixels;
    GLuint texture = 0;
    int imageId = -999;

private:
    static void setUpTextureParameters();
};

} // namespace DrawTools
