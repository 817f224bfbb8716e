#pragma once

namespace Chromat {
class MaterialI;
}

namespace DrawTools {

// Sets the OpenGL state in which an element container is drawn. Per container
// and frame the scene calls begin, then for each pass enabled in the view
// mode (points, wire, faces, in this order) the pass operation followed by
// the container's draw, then end; begin and end always pair. flags are the
// display part's view-mode bits (0x1 faces, 0x2 wire, 0x40 dark back).
class MaterialSelectorIF {
public:
    virtual ~MaterialSelectorIF() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual bool selectPointMaterial(int flags) = 0;
    virtual bool selectWireMaterial(int flags) = 0;
    virtual bool selectFaceMaterial(int flags) = 0;
    virtual bool setFromMaterial(const Chromat::MaterialI& material) = 0;
    virtual void setMaterial(const float* ambient, const float* diffuse, const float* specular, float shininess,
                             const float* emission) = 0;

    // The group's material id for groups drawn with a standard selector;
    // -10000 marks the vertex-colour group.
    int materialId = 0;
};

} // namespace DrawTools
