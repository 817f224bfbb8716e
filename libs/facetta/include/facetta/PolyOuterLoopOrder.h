#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order to list the boundary loops of the mesh; it has no parameters and
// never changes the mesh.
class FACETTA_EXPORT PolyOuterLoopOrder : public PolyInspectOrderI {
public:
    PolyOuterLoopOrder();
    PolyOuterLoopOrder(const PolyOuterLoopOrder& other);
    PolyOuterLoopOrder& operator=(const PolyOuterLoopOrder& other);
    ~PolyOuterLoopOrder() override;

    PolyInspectionItem identity() const override;
};

} // namespace Facetta
