#pragma once

#include <flexora/DerivativeConstraintStorageI.h>
#include <flexora/FlexoraExport.h>

namespace Flexora {

// Maker of the standard derivative constraint storage.
class FLEXORA_EXPORT DerivativeConstraintStorage {
public:
    // A new empty storage the caller deletes; null when memory runs out.
    static DerivativeConstraintStorageI* create();
};

} // namespace Flexora
