#pragma once

#include <memory>

#include <flexora/FlexoraExport.h>
#include <flexora/SurfaceDerivativeConstraintStorageI.h>

namespace Flexora {

// Makers of the standard surface derivative constraint storage.
class FLEXORA_EXPORT SurfaceDerivativeConstraintStorage {
public:
    // A new empty storage; empty when memory runs out.
    static std::unique_ptr<SurfaceDerivativeConstraintStorageI> create();
    // The same, letting std::bad_alloc through.
    static std::unique_ptr<SurfaceDerivativeConstraintStorageI> createOrThrow();
};

} // namespace Flexora
