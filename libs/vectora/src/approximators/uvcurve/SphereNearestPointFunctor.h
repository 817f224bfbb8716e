#pragma once

#include <vectora/VectoraExport.h>

#include "NearestPointFunctorI.h"

namespace Vectora {

class GeoSphereI;

// Closed-form projection onto a sphere; the start is not needed and ignored.
// Longitude in [0, 2 pi) and latitude in [-pi/2, pi/2]. A point on the axis
// (a pole) gives 5 with longitude 0 and latitude +-pi/2.
class VECTORA_EXPORT SphereNearestPointFunctor final : public NearestPointFunctorI {
public:
    // The sphere is borrowed and must outlive the functor.
    explicit SphereNearestPointFunctor(const GeoSphereI& sphere) : m_sphere(&sphere) {}

    int getNearestPointParameter(const double* point, const double* startUV, double* uv) override;
    int getNearestPointParameter(const double* point, double* uv) override;

private:
    const GeoSphereI* m_sphere;
};

} // namespace Vectora
