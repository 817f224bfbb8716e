#include "CylinderNearestPointFunctor.h"

#include <numerix/PointT.h>
#include <vectora/GeoCylinderI.h>

namespace Vectora {

int CylinderNearestPointFunctor::getNearestPointParameter(const double* point, const double*, double* uv) {
    return getNearestPointParameter(point, uv);
}

int CylinderNearestPointFunctor::getNearestPointParameter(const double* point, double* uv) {
    return m_cylinder->getParameter(Numerix::PointT<double, 3>(point), uv[0], uv[1], nullptr);
}

} // namespace Vectora
