#include "PlaneNearestPointFunctor.h"

#include <numerix/PointT.h>
#include <vectora/GeoPlaneI.h>

namespace Vectora {

int PlaneNearestPointFunctor::getNearestPointParameter(const double* point, const double*, double* uv) {
    return getNearestPointParameter(point, uv);
}

int PlaneNearestPointFunctor::getNearestPointParameter(const double* point, double* uv) {
    return m_plane->getParameter(Numerix::PointT<double, 3>(point), uv[0], uv[1]);
}

} // namespace Vectora
