#pragma once

#include <flexora/FlexoraExport.h>
#include <flexora/VolumeFunctionI.h>

namespace Flexora {

// A volume function of a polyharmonic-type kernel.
class FLEXORA_EXPORT PHSVolumeFunctionI : public VolumeFunctionI {
public:
    ~PHSVolumeFunctionI() override;

    // Sets the kernel's shape parameter c; false (nothing changed) for a
    // kernel without one or for a value it does not take.
    virtual bool setShapeParameter(double c) = 0;
};

} // namespace Flexora
