#pragma once

#include <flexora/ConstraintStorageI.h>
#include <flexora/FlexoraExport.h>

#include <memory>

namespace Flexora {

// Makers of the standard constraint storage.
class FLEXORA_EXPORT ConstraintStorage {
public:
    // A new empty storage the caller deletes; null when memory runs out.
    static ConstraintStorageI* create();
    // The same as an owning pointer; empty when memory runs out.
    static std::unique_ptr<ConstraintStorageI> createUnique();
};

} // namespace Flexora
