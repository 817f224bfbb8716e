#pragma once

#include <facetta/PolyInspectOrderI.h>

namespace Facetta {

// Order of the face orientation check; no parameters besides the mode.
class FACETTA_EXPORT PolyNrmOrientationOrder : public PolyInspectOrderI {
public:
    PolyNrmOrientationOrder();
    explicit PolyNrmOrientationOrder(PolyInspectMode mode);
    PolyNrmOrientationOrder(const PolyNrmOrientationOrder& other);
    PolyNrmOrientationOrder& operator=(const PolyNrmOrientationOrder& other);
    ~PolyNrmOrientationOrder() override;

    PolyInspectionItem identity() const override;
};

} // namespace Facetta
