#pragma once

#include <vectora/VectoraExport.h>

#include "NearestPointFunctorI.h"

namespace Vectora {

class GeoCylinderI;

// Closed-form projection onto a cylinder; the start is not needed and ignored.
// Angle about the axis in [0, 2 pi) and height along it. A point on the axis
// has no angle: the cylinder's failure status is returned.
class VECTORA_EXPORT CylinderNearestPointFunctor final : public NearestPointFunctorI {
public:
    // The cylinder is borrowed and must outlive the functor.
    explicit CylinderNearestPointFunctor(const GeoCylinderI& cylinder) : m_cylinder(&cylinder) {}

    int getNearestPointParameter(const double* point, const double* startUV, double* uv) override;
    int getNearestPointParameter(const double* point, double* uv) override;

private:
    const GeoCylinderI* m_cylinder;
};

} // namespace Vectora
