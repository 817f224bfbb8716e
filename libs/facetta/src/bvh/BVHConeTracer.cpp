#include "bvh/BVHConeTracer.h"

#include "bvh/FaceCorners.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/MathematicalOperator.h>

#include <cmath>

namespace Facetta {

using Numerix::MathematicalOperator;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kShortest = 2.220446049250313e-16;

// The six faces of a box as quadrangles, each corner given by its x, y and z
// choice (0 minimum, 1 maximum): minimum z, maximum z, minimum x, maximum x,
// minimum y, maximum y.
constexpr int kBoxFaces[6][4][3] = {
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
    {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}};

} // namespace

bool BVHConeTracer::rebuild() {
    m_t = std::tan(m_angle * 0.5);
    m_tSquared = m_t * m_t;
    double x[3], y[3];
    if (MathematicalOperator::getXYVectorFromZVector(m_axis, x, y, false) != 0) return false;
    const double* a = m_axis;
    const Numerix::Matrix4 frame(x[0], y[0], a[0], m_apex[0], x[1], y[1], a[1], m_apex[1], x[2], y[2], a[2], m_apex[2],
                                 0.0, 0.0, 0.0, 1.0);
    Numerix::Matrix4 toLocal;
    if (!frame.getInverseTranceformation(toLocal)) return false;
    m_toLocal = toLocal;

    m_searchBox = Numerix::AABBT<double, 3>::emptyBox();
    if (!m_rangeEnabled) return true;
    // Apex and, per mesh axis e, the cone's rim at both ends of the range
    // where it is widest across e: a quick bound, not always complete.
    m_searchBox.add(m_apex);
    for (int e = 0; e < 3; ++e) {
        double unit[3] = {0.0, 0.0, 0.0};
        unit[e] = 1.0;
        const double w[3] = {m_t * (unit[1] * a[2] - unit[2] * a[1]), m_t * (unit[2] * a[0] - unit[0] * a[2]),
                             m_t * (unit[0] * a[1] - unit[1] * a[0])};
        for (double distance : {m_near, m_far})
            for (double side : {1.0, -1.0}) {
                const double p[3] = {m_apex[0] + distance * (a[0] + side * w[0]),
                                     m_apex[1] + distance * (a[1] + side * w[1]),
                                     m_apex[2] + distance * (a[2] + side * w[2])};
                m_searchBox.add(p);
            }
    }
    return true;
}

bool BVHConeTracer::project(const double* const* corners, int count, bvh::ProjectedPolygon& polygon) const {
    polygon.clear();
    for (int k = 0; k < count; ++k) {
        double q[3];
        MathematicalOperator::movePoint(q, m_toLocal, corners[k]);
        if (q[2] <= 0.0) return false;
        polygon.add(q[0] / q[2], q[1] / q[2], q[2]);
    }
    polygon.finish();
    return true;
}

bool BVHConeTracer::inside(const double* p) const {
    double q[3];
    MathematicalOperator::movePoint(q, m_toLocal, p);
    if (m_rangeEnabled && !(m_near <= q[2] && q[2] <= m_far)) return false;
    if (!(q[2] > 0.0)) return false;
    const double u = q[0] / q[2], v = q[1] / q[2];
    return u * u + v * v < m_tSquared;
}

int BVHConeTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    if (box.intersects(m_searchBox)) return 1;
    const double* limits[2] = {box.getMin().data(), box.getMax().data()};
    bvh::ProjectedPolygon polygon;
    for (const auto& face : kBoxFaces) {
        double corner[4][3];
        const double* corners[4];
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 3; ++i) corner[k][i] = limits[face[k][i]][i];
            corners[k] = corner[k];
        }
        if (!project(corners, 4, polygon)) return 1;
        if (polygon.meetsDisc(m_t, m_tSquared)) return 1;
    }
    return 0;
}

int BVHConeTracer::classifyFace(std::int32_t faceId, int& where) const {
    if (!m_mesh || !m_cloud) return -9;
    bvh::MeshFaceCorners read(*m_mesh, *m_cloud, &faceId);
    std::int32_t vids[4];
    int count = 0;
    const double* v[4];
    const int status = read(0, vids, count, v);
    if (status != 0) return status;
    bvh::ProjectedPolygon polygon;
    where = project(v, 3, polygon) && polygon.meetsDisc(m_t, m_tSquared) ? 1 : 0;
    return 0;
}

int BVHConeTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    return rebuild() ? 0 : -9;
}

int BVHConeTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    return rebuild() ? 0 : -9;
}

bool BVHConeTracer::setCone(const double* apex, const double* direction, double angle, bool angleInRadians) {
    if (!apex || !direction || !(angle >= 0.0)) return false;
    const double length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length >= kShortest)) return false;
    // Past a half turn the cone is no longer convex and tan(angle / 2) would
    // describe the narrower cone of the remaining angle.
    const double radians = angleInRadians ? angle : angle * kPi / 180.0;
    if (radians > kPi) return false;
    m_angle = radians;
    for (int i = 0; i < 3; ++i) {
        m_axis[i] = direction[i] / length;
        m_apex[i] = apex[i];
    }
    return true;
}

void BVHConeTracer::setRangeEnabled(bool enabled) { m_rangeEnabled = enabled; }

bool BVHConeTracer::setRange(double nearDistance, double farDistance) {
    if (!(nearDistance >= 0.0) || !(nearDistance < farDistance)) return false;
    m_near = nearDistance;
    m_far = farDistance;
    return true;
}

} // namespace Facetta
