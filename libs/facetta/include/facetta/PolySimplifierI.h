#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

// The quadric-error simplifier; the caller deletes it through this interface.
class FACETTA_EXPORT PolySimplifierI {
public:
    virtual ~PolySimplifierI();
};

} // namespace Facetta
