#include "model/FaceColorElementContainer.h"

namespace DrawTools {

bool FaceColorElementContainer::fillFromMesh(const OctreeNode3& node, const Ioxen::CDAOPolyHedronI& model,
                                             MaterialSelectorIF* groupSelector, bool hasChildren)
{
    return fillFromMeshWith(node, model, groupSelector, hasChildren, false, nullptr);
}

} // namespace DrawTools
