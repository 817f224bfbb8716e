#pragma once

#include <vectora/VectoraExport.h>

#include "NearestPointFunctorI.h"

namespace Vectora {

class GeoConeI;

// Closed-form projection onto a cone; the start is not needed and ignored.
// Angle about the axis and the height of the nearest point of the ruling at
// that angle. A point on the axis gives 5 with angle 0.
class VECTORA_EXPORT ConeNearestPointFunctor final : public NearestPointFunctorI {
public:
    // The cone is borrowed and must outlive the functor.
    explicit ConeNearestPointFunctor(const GeoConeI& cone) : m_cone(&cone) {}

    int getNearestPointParameter(const double* point, const double* startUV, double* uv) override;
    int getNearestPointParameter(const double* point, double* uv) override;

private:
    const GeoConeI* m_cone;
};

} // namespace Vectora
