#include "bvh/BVHCylinderTracer.h"

#include "bvh/FaceCorners.h"
#include "bvh/ProjectedPolygon.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

#include <cmath>

namespace Facetta {

using Numerix::MathematicalOperator;

namespace {

constexpr double kHuge = 1.7976931348623157e308;
constexpr double kShortest = 2.220446049250313e-16;

} // namespace

bool BVHCylinderTracer::rebuild(bool cutByRange) {
    m_radiusSquared = m_radius * m_radius;
    double x[3], y[3];
    if (MathematicalOperator::getXYVectorFromZVector(m_axis, x, y, false) != 0) return false;
    const double* a = m_axis;
    const double* o = m_axisPoint;
    const Numerix::Matrix4 frame(x[0], y[0], a[0], o[0], x[1], y[1], a[1], o[1], x[2], y[2], a[2], o[2], 0.0, 0.0,
                                 0.0, 1.0);
    Numerix::Matrix4 toLocal;
    if (!frame.getInverseTranceformation(toLocal)) return false;
    m_frame = frame;
    m_toLocal = toLocal;
    m_cutNodes = cutByRange && m_rangeEnabled;
    if (!m_cutNodes) {
        m_searchBox = Numerix::AABBT<double, 3>(Numerix::PointT<double, 3>::filled(-kHuge),
                                                Numerix::PointT<double, 3>::filled(kHuge));
        return true;
    }
    // The exact bound of the cut cylinder: its axis segment widened on each
    // mesh axis by the radius of the end circles' shadow.
    m_searchBox = Numerix::AABBT<double, 3>::emptyBox();
    for (double z : {m_min, m_max}) {
        const double p[3] = {o[0] + z * a[0], o[1] + z * a[1], o[2] + z * a[2]};
        m_searchBox.add(p);
    }
    for (int k = 0; k < 3; ++k) {
        const double widen = m_radius * std::sqrt(x[k] * x[k] + y[k] * y[k]);
        m_searchBox.getMin()[k] -= widen;
        m_searchBox.getMax()[k] += widen;
    }
    return true;
}

int BVHCylinderTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    if (!box.intersects(m_searchBox)) return 0;
    const Numerix::PointT<double, 3> centre = box.getCenter();
    const Numerix::PointT<double, 3> half = box.getExtent() * 0.5;
    double c[3];
    MathematicalOperator::movePoint(c, m_toLocal, centre.data());
    double e[3];
    for (int j = 0; j < 3; ++j)
        e[j] = std::abs(half[0] * m_frame(0, j)) + std::abs(half[1] * m_frame(1, j)) + std::abs(half[2] * m_frame(2, j));
    if (c[0] + e[0] < -m_radius || c[0] - e[0] > m_radius) return 0;
    if (c[1] + e[1] < -m_radius || c[1] - e[1] > m_radius) return 0;
    if (m_cutNodes && (c[2] + e[2] < m_min || c[2] - e[2] > m_max)) return 0;
    return 1;
}

bool BVHCylinderTracer::inside(const double* p) const {
    double q[3];
    MathematicalOperator::movePoint(q, m_toLocal, p);
    if (m_rangeEnabled && !(m_min <= q[2] && q[2] <= m_max)) return false;
    return q[0] * q[0] + q[1] * q[1] < m_radiusSquared;
}

int BVHCylinderTracer::classifyFace(std::int32_t faceId, int& where) const {
    if (!m_mesh || !m_cloud) return -9;
    bvh::MeshFaceCorners read(*m_mesh, *m_cloud, &faceId);
    std::int32_t vids[4];
    int count = 0;
    const double* v[4];
    const int status = read(0, vids, count, v);
    if (status != 0) return status;
    // Projected along the axis: the local x and y of the first three corners.
    bvh::ProjectedPolygon polygon;
    for (int k = 0; k < 3; ++k) {
        double q[3];
        MathematicalOperator::movePoint(q, m_toLocal, v[k]);
        polygon.add(q[0], q[1], q[2]);
    }
    polygon.finish();
    where = polygon.meetsDisc(m_radius, m_radiusSquared) ? 1 : 0;
    return 0;
}

int BVHCylinderTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    return rebuild(false) ? 0 : -9;
}

int BVHCylinderTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    return rebuild(true) ? 0 : -9;
}

bool BVHCylinderTracer::setCylinder(const double* axisPoint, const double* direction, double radius) {
    if (!axisPoint || !direction || !(radius > 0.0)) return false;
    const double length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length >= kShortest)) return false;
    m_radius = radius;
    for (int i = 0; i < 3; ++i) {
        m_axis[i] = direction[i] / length;
        m_axisPoint[i] = axisPoint[i];
    }
    return true;
}

bool BVHCylinderTracer::setCylinder(const Numerix::PointT<double, 3>& axisPoint,
                                    const Numerix::PointT<double, 3>& direction, double radius) {
    return setCylinder(axisPoint.data(), direction.data(), radius);
}

void BVHCylinderTracer::setRangeEnabled(bool enabled) { m_rangeEnabled = enabled; }

bool BVHCylinderTracer::setRange(double minimum, double maximum) {
    if (!(minimum < maximum)) return false;
    m_min = minimum;
    m_max = maximum;
    return true;
}

} // namespace Facetta
