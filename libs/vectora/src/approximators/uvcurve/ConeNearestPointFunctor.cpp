#include "ConeNearestPointFunctor.h"

#include <numerix/PointT.h>
#include <vectora/GeoConeI.h>

namespace Vectora {

int ConeNearestPointFunctor::getNearestPointParameter(const double* point, const double*, double* uv) {
    return getNearestPointParameter(point, uv);
}

int ConeNearestPointFunctor::getNearestPointParameter(const double* point, double* uv) {
    return m_cone->getParameter(Numerix::PointT<double, 3>(point), uv[0], uv[1]);
}

} // namespace Vectora
