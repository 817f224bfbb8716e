#pragma once

#include <vectora/VectoraExport.h>

#include "NearestPointFunctorI.h"

namespace Vectora {

class GeoPlaneI;

// Closed-form projection onto a plane; the start is not needed and ignored.
// Coordinates of the point minus the origin along the u and v axes; a point off
// the plane projects straight onto it.
class VECTORA_EXPORT PlaneNearestPointFunctor final : public NearestPointFunctorI {
public:
    // The plane is borrowed and must outlive the functor.
    explicit PlaneNearestPointFunctor(const GeoPlaneI& plane) : m_plane(&plane) {}

    int getNearestPointParameter(const double* point, const double* startUV, double* uv) override;
    int getNearestPointParameter(const double* point, double* uv) override;

private:
    const GeoPlaneI* m_plane;
};

} // namespace Vectora
