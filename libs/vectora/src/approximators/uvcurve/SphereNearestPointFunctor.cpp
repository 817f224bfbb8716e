#include "SphereNearestPointFunctor.h"

#include <numerix/PointT.h>
#include <vectora/GeoSphereI.h>

namespace Vectora {

int SphereNearestPointFunctor::getNearestPointParameter(const double* point, const double*, double* uv) {
    return getNearestPointParameter(point, uv);
}

int SphereNearestPointFunctor::getNearestPointParameter(const double* point, double* uv) {
    return m_sphere->getParameter(Numerix::PointT<double, 3>(point), uv[0], uv[1]);
}

} // namespace Vectora
