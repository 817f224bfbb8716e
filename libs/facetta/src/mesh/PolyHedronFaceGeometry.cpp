#include <facetta/PolyHedron.h>

#include <algorithm>
#include <cmath>

#include <numerix/MathematicalOperator.h>

namespace Facetta {

namespace {

using Point3 = PolyHedronI::Point3;

constexpr double kEpsilon = 2.220446049250313e-16;

// The twice-area vector of the first triangle: (P1 - P0) x (P2 - P1).
Point3 firstTriangleCross(const std::vector<Point3>& points, const PolygonFaceS& f) {
    const Point3& p0 = points[static_cast<std::size_t>(f.mVtxId[0])];
    const Point3& p1 = points[static_cast<std::size_t>(f.mVtxId[1])];
    const Point3& p2 = points[static_cast<std::size_t>(f.mVtxId[2])];
    return (p1 - p0).cross(p2 - p1);
}

} // namespace

int PolyHedron::getNormalOfFace(std::int32_t faceId, Point3& normal, double* area) const {
    if (!isEffectiveFaceSlot(faceId)) return -1;
    const std::vector<Point3>& points = m_pointCloud->getPointArray();
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    const Point3 c = firstTriangleCross(points, f);
    const double length = c.length();
    if (area) {
        *area = 0.5 * length;
        if (f.isTetragon()) {
            // The second triangle (P0, P2, P3) belongs to the face's area too.
            const Point3& p0 = points[static_cast<std::size_t>(f.mVtxId[0])];
            const Point3& p2 = points[static_cast<std::size_t>(f.mVtxId[2])];
            const Point3& p3 = points[static_cast<std::size_t>(f.mVtxId[3])];
            *area += 0.5 * (p2 - p0).cross(p3 - p0).length();
        }
    }
    if (length < kEpsilon) {
        normal = c;
        return 1;
    }
    normal = c / length;
    return 0;
}

int PolyHedron::getNormalOfVertex(std::int32_t vertexId, int mode, Point3& normal) const {
    if ((mode != 0 && mode != 1) || isIsolatedVertex(vertexId)) return -1;
    const std::vector<Point3>& points = m_pointCloud->getPointArray();
    Point3 sum;
    for (std::int32_t faceId : facesOfVertex(vertexId)) {
        if (!isFaceSlot(faceId)) return -9;
        const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
        for (int i = 0; i < 3; ++i)
            if (!m_pointCloud->isEffectivePoint(f.mVtxId[i])) return -9;
        const Point3 c = firstTriangleCross(points, f);
        if (mode == 1) {
            sum += c;
        } else {
            const double length = c.length();
            if (length >= kEpsilon) sum += c / length;
        }
    }
    if (!sum.normalize()) return -18;
    normal = sum;
    return 0;
}

int PolyHedron::getGravityPointOfFace(std::int32_t faceId, Point3& gravity) const {
    gravity = Point3(0.0, 0.0, 0.0);
    if (!isEffectiveFaceSlot(faceId)) return -1;
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    const int n = f.getNumberOfVertex();
    const int dimension = getDimension();
    const std::vector<Point3>& points = m_pointCloud->getPointArray();
    Point3 sum;
    for (int i = 0; i < n; ++i) {
        if (!m_pointCloud->isEffectivePoint(f.mVtxId[i])) return -1;
        sum += points[static_cast<std::size_t>(f.mVtxId[i])];
    }
    for (int k = 0; k < dimension && k < 3; ++k) gravity[k] = sum[k] / n;
    return 0;
}

bool PolyHedron::getAreaOfFace(std::int32_t faceId, double& area) const {
    if (!isEffectiveFaceSlot(faceId)) return false;
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    const int n = f.getNumberOfVertex();
    const std::vector<Point3>& points = m_pointCloud->getPointArray();
    for (int i = 0; i < n; ++i)
        if (!m_pointCloud->isEffectivePoint(f.mVtxId[i])) return false;
    Point3 sum;
    for (int i = 0; i < n; ++i) {
        const Point3& a = points[static_cast<std::size_t>(f.mVtxId[i])];
        const Point3& b = points[static_cast<std::size_t>(f.mVtxId[(i + 1) % n])];
        sum += a.cross(b);
    }
    area = 0.5 * sum.length();
    return true;
}

int PolyHedron::getAspectRatioOfFace(std::int32_t faceId, double& ratio, double* longestEdge) const {
    ratio = 0.0;
    if (!isEffectiveFaceSlot(faceId)) return -1;
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    if (!f.isTriangle()) return -1;
    const std::vector<Point3>& points = m_pointCloud->getPointArray();
    const Point3& p0 = points[static_cast<std::size_t>(f.mVtxId[0])];
    const Point3& p1 = points[static_cast<std::size_t>(f.mVtxId[1])];
    const Point3& p2 = points[static_cast<std::size_t>(f.mVtxId[2])];
    const double longest = std::max(p0.distance(p1), std::max(p1.distance(p2), p2.distance(p0)));
    // A triangle shrunk to a point has no height rather than 0 / 0.
    if (longest > 0.0) ratio = (p1 - p0).cross(p2 - p0).length() / longest;
    if (longestEdge) *longestEdge = longest;
    return 0;
}

int PolyHedron::getBaryCentricCoordinate(std::int32_t faceId, const double* point, double* barycentric,
                                         bool check) const {
    if (!point || !barycentric || !isFaceSlot(faceId)) return -1;
    if (check && m_deletedFaces.contains(faceId)) return -1;
    const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(faceId)];
    if (f.isTetragon()) return -1;
    const double* corner[3];
    for (int i = 0; i < 3; ++i) {
        const std::int32_t v = f.mVtxId[i];
        if (check ? !m_pointCloud->isEffectivePoint(v) : (v < 0 || v >= m_pointCloud->getNumberOfPoints()))
            return -1;
        corner[i] = m_pointCloud->getPointerOfPoint(v);
    }
    const Numerix::EMathReturn status = Numerix::MathematicalOperator::getBaryCentricCoordinate(
        3, corner[0], corner[1], corner[2], point, barycentric);
    return status < 0 ? -19 : 0;
}

int PolyHedron::getBaryCentricCoordinate(std::int32_t faceId, const Point3& point, double* barycentric,
                                         bool check) const {
    return getBaryCentricCoordinate(faceId, point.data(), barycentric, check);
}

} // namespace Facetta
