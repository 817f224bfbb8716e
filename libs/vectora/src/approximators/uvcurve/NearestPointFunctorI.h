#pragma once

#include <vectora/VectoraExport.h>

namespace Vectora {

// Answers, for one surface, the (u, v) nearest to a 3D point. Internal to the
// uv-curve approximator; one functor serves one thread at a time.
//
// Status: 0 found, negative failure. Positive codes mean uv was written but
// may be unreliable: 4 not converged, 5 point on the axis or at a pole,
// 6 singular surface normal.
class VECTORA_EXPORT NearestPointFunctorI {
public:
    virtual ~NearestPointFunctorI() = default;

    // point: three doubles; startUV, uv: two doubles each.
    virtual int getNearestPointParameter(const double* point, const double* startUV, double* uv) = 0;
    virtual int getNearestPointParameter(const double* point, double* uv) = 0;
};

} // namespace Vectora
