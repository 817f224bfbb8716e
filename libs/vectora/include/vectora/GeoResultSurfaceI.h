#pragma once

#include <memory>

#include <vectora/GeoSurfaceI.h>
#include <vectora/ResultI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Holder of one surface and the status of the operation that filled it (0
// when made). Owns the surface until it is taken.
class VECTORA_EXPORT GeoResultSurfaceI : public ResultI {
public:
    ~GeoResultSurfaceI() override;

    // Takes the surface, deleting the one held before.
    virtual void setSurface(std::unique_ptr<GeoSurfaceI>&& surface) = 0;
    // Hands the surface to the caller; the holder is empty afterwards.
    virtual std::unique_ptr<GeoSurfaceI> takeSurface() = 0;

    // A new empty holder; null when allocation fails.
    static GeoResultSurfaceI* createResultSurface();
    static std::unique_ptr<GeoResultSurfaceI> create();
};

} // namespace Vectora
