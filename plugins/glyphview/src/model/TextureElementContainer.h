#pragma once

#include <memory>

#include "model/VertexColorContainer.h"

namespace DrawTools {

// Triangles of a texture-mapped group: positions, normals and u v per vertex
// from the UV side of a parameterised mesh.
class TextureElementContainer : public VertexColorContainer {
public:
    ~TextureElementContainer() override;

    bool createBuffers() override;
    bool deleteBuffers() override;
    bool init(const unsigned* shared, int flags) override;
    bool finish(const unsigned* shared) override;
    void releaseArrays() override;
    // False (nothing filled) for a mesh without UV data.
    bool fillFromMesh(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model, MaterialSelectorIF* groupSelector,
                      bool hasChildren) override;

    std::unique_ptr<float[]> texCoords;
    unsigned texCoordBuffer = 0;
};

} // namespace DrawTools
