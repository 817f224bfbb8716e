#pragma once

#include "model/VertexColorContainer.h"

namespace DrawTools {

// Triangles drawn in the colour of the group's material: never a colour array.
class FaceColorElementContainer : public VertexColorContainer {
public:
    bool fillFromMesh(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model, MaterialSelectorIF* groupSelector,
                      bool hasChildren) override;
};

} // namespace DrawTools
