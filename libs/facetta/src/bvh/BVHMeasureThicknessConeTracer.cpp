#include "bvh/BVHMeasureThicknessConeTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Facetta {

using Numerix::MathematicalOperator;

namespace {

constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr double kPi = 3.141592653589793;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Rank of the first item of the leaf at tree position 0; leaves at higher
// positions come earlier.
constexpr std::int64_t kLeafRankBase = std::int64_t{1} << 62;

} // namespace

BVHMeasureThicknessConeTracer::BVHMeasureThicknessConeTracer() : m_t(std::tan(0.2617993877991494)) {}

bool BVHMeasureThicknessConeTracer::setCone(const double* apex, const double* direction, double angle,
                                            bool angleInRadians) {
    if (!apex || !direction) return false;
    const double radians = angleInRadians ? angle : angle * kPi / 180.0;
    // A full angle beyond a half-space has no meaning and would wrap the tangent.
    if (!(radians >= 0.0) || radians > kPi) return false;
    m_angle = radians;
    m_t = std::tan(radians / 2.0);
    Point3 d(direction);
    if (!d.normalize()) return false;
    m_direction = d;
    m_apex = Point3(apex);
    return true;
}

bool BVHMeasureThicknessConeTracer::setCone(const Point3& apex, const Point3& direction, double angle,
                                            bool angleInRadians) {
    return setCone(apex.data(), direction.data(), angle, angleInRadians);
}

bool BVHMeasureThicknessConeTracer::setRange(double nearDistance, double farDistance) {
    if (!(nearDistance >= 0.0) || !(nearDistance < farDistance)) return false;
    m_near = nearDistance;
    m_far = farDistance;
    return true;
}

bool BVHMeasureThicknessConeTracer::getResult(double& thickness, std::int32_t* face, Point3* point) const {
    if (!m_found) return false;
    thickness = std::sqrt(m_best);
    if (face) *face = m_bestFace;
    if (point) *point = m_bestPoint;
    return true;
}

int BVHMeasureThicknessConeTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) {
    m_best = kMaxDouble;
    m_bestRoot = std::sqrt(kMaxDouble);
    m_nextRank = 0;
    m_found = false;
    m_mesh = mesh;
    m_cloud = cloud;
    if (m_rangeEnabled) {
        m_nearPoint = m_apex + m_direction * m_near;
        m_farPoint = m_apex + m_direction * m_far;
        const double rn = m_near * m_t, rf = m_far * m_t;
        for (int i = 0; i < 3; ++i) {
            m_reachMin[i] = std::min(m_nearPoint[i] - rn, m_farPoint[i] - rf);
            m_reachMax[i] = std::max(m_nearPoint[i] + rn, m_farPoint[i] + rf);
        }
    }
    m_coneBound = m_t < 1.0;
    m_cosHalf = m_coneBound ? std::sqrt(1.0 - m_t * m_t) : 0.0;
    if (!mesh || !cloud) return -1;
    // Without the source face the side test has nothing to stand on.
    int status = mesh->getGravityPointOfFace(m_sourceFace, m_sourceCentre);
    if (status < 0) return status;
    status = mesh->getNormalOfFace(m_sourceFace, m_sourceNormal);
    if (status < 0) return status;
    return 0;
}

bool BVHMeasureThicknessConeTracer::inCone(const Point3& onAxis, const Point3& other) const {
    const double r = (onAxis - m_apex).length() * m_t;
    return r * r > (other - onAxis).squaredLength();
}

// Some edge of the box comes within the cone.
bool BVHMeasureThicknessConeTracer::boxEdgeInCone(const Numerix::AABBT<double, 3>& box) const {
    const Point3& mn = box.getMin();
    const Point3& mx = box.getMax();
    // Any edge decides, so the three edges at the corner on the axis's side
    // of the box go first: in an accepted box one of them usually passes.
    const Point3 centre = (mn + mx) * 0.5;
    double along = (centre - m_apex).dot(m_direction);
    if (m_rangeEnabled) along = std::clamp(along, m_near, m_far);
    const Point3 onAxisNearCentre = m_apex + m_direction * along;
    int side = 0;  // bit i: the corner takes the maximum on axis i
    for (int i = 0; i < 3; ++i)
        if (onAxisNearCentre[i] > centre[i]) side |= 1 << i;
    auto edgeInCone = [&](int axis, int corner) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        Point3 s, e;
        s[a] = e[a] = (corner & 1) ? mx[a] : mn[a];
        s[b] = e[b] = (corner & 2) ? mx[b] : mn[b];
        s[axis] = mn[axis];
        e[axis] = mx[axis];
        Point3 onAxis, onEdge;
        double distance = 0.0;
        const int status =
            m_rangeEnabled
                ? MathematicalOperator::getNearestPntOfTwoLineSegments(m_nearPoint, m_farPoint, s, e, onAxis, onEdge,
                                                                      distance)
                : MathematicalOperator::getNearestPntOfLineAndLineSegment(m_apex, m_direction, s, e, onAxis, onEdge,
                                                                         distance);
        return status == 0 && inCone(onAxis, onEdge);
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const int preferred = ((side >> a) & 1) | (((side >> b) & 1) << 1);
        if (edgeInCone(axis, preferred)) return true;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const int preferred = ((side >> a) & 1) | (((side >> b) & 1) << 1);
        for (int corner = 0; corner < 4; ++corner)
            if (corner != preferred && edgeInCone(axis, corner)) return true;
    }
    return false;
}

// A box that lies clear of every ball the edge test can find a box edge in
// (by a margin far above rounding) is one that test rejects; this settles
// most rejections without the twelve edges.
bool BVHMeasureThicknessConeTracer::boxClearOfCone(const Numerix::AABBT<double, 3>& box, double margin) const {
    const Point3& mn = box.getMin();
    const Point3& mx = box.getMax();
    double e[3], u[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = (mx[i] - mn[i]) * 0.5;
        u[i] = (mn[i] + mx[i]) * 0.5 - m_apex[i];
    }
    if (m_rangeEnabled) {
        for (int i = 0; i < 3; ++i)
            if (mn[i] > m_reachMax[i] + margin || mx[i] < m_reachMin[i] - margin) return true;
    }
    if (!m_coneBound) return false;
    // The plane through the apex that touches the cone on the box's side.
    const double s0 = u[0] * m_direction[0] + u[1] * m_direction[1] + u[2] * m_direction[2];
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = u[i] - s0 * m_direction[i];
    const double h = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(h > margin)) return false;
    auto clearOf = [&](double side) {
        // Outward normal n = cos * r / h - side * sin * direction; the box's
        // lowest value along it must stay above the plane.
        double spread = 0.0;
        for (int i = 0; i < 3; ++i) spread += e[i] * std::abs(m_cosHalf * r[i] / h - side * m_t * m_direction[i]);
        return m_cosHalf * h - side * m_t * s0 - spread > margin;
    };
    if (!clearOf(1.0)) return false;
    // The range off lets the axis run both ways: the mirrored cone too.
    return m_rangeEnabled || clearOf(-1.0);
}

// Nothing within lo..hi can come nearer to the apex than the best candidate:
// its nearest point would not be taken (ties keep the earlier candidate).
bool BVHMeasureThicknessConeTracer::beyondBest(const double* lo, const double* hi, double margin) const {
    double squared = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double below = lo[i] - m_apex[i], above = m_apex[i] - hi[i];
        const double gap = below > 0.0 ? below : (above > 0.0 ? above : 0.0);
        squared += gap * gap;
    }
    return squared > m_best && std::sqrt(squared) - m_bestRoot > margin;
}

// The triangle lies clear of both halves of the cone about the whole line,
// so neither the axis nor an edge test of coneHitsTriangle can find it.
bool BVHMeasureThicknessConeTracer::triangleClearOfCone(const Point3* v, const Point3& centre) const {
    if (!m_coneBound) return false;
    double scale = 0.0;
    for (int i = 0; i < 3; ++i)
        scale = std::max({scale, std::abs(m_apex[i]), std::abs(v[0][i]), std::abs(v[1][i]), std::abs(v[2][i])});
    const double margin = 1e-9 * scale;
    const Point3 u = centre - m_apex;
    const double s0 = u.dot(m_direction);
    const Point3 r = u - m_direction * s0;
    const double h = r.length();
    if (!(h > margin)) return false;
    for (const double side : {1.0, -1.0}) {
        const Point3 n = r * (m_cosHalf / h) - m_direction * (side * m_t);
        for (int k = 0; k < 3; ++k)
            if (!((v[k] - m_apex).dot(n) > margin)) return false;
    }
    return true;
}

int BVHMeasureThicknessConeTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    const Point3& mn = box.getMin();
    const Point3& mx = box.getMax();
    // Rounding of the tests below and of the nearest-point distances stays
    // far under this margin.
    double scale = 0.0;
    for (int i = 0; i < 3; ++i) scale = std::max({scale, std::abs(m_apex[i]), std::abs(mn[i]), std::abs(mx[i])});
    const double margin = 1e-9 * scale;
    if (beyondBest(mn.data(), mx.data(), margin)) return 0;
    bool apart = false;
    if (m_rangeEnabled) {
        // Separating axes of the segment near..far and the box.
        const Point3 mid = (m_nearPoint + m_farPoint) * 0.5;
        const Point3 w = m_farPoint - mid;
        double m[3], e[3], wa[3];
        for (int i = 0; i < 3; ++i) {
            const double c = (mn[i] + mx[i]) / 2.0;
            e[i] = mx[i] - c;
            m[i] = mid[i] - c;
            wa[i] = std::abs(w[i]) + 1e-14;
            if (std::abs(m[i]) > e[i] + std::abs(w[i])) apart = true;
        }
        apart = apart || std::abs(m[1] * w[2] - m[2] * w[1]) > e[1] * wa[2] + e[2] * wa[1] ||
                std::abs(m[2] * w[0] - m[0] * w[2]) > e[0] * wa[2] + e[2] * wa[0] ||
                std::abs(m[0] * w[1] - m[1] * w[0]) > e[0] * wa[1] + e[1] * wa[0];
    } else {
        // Slabs over the whole line, both ways from the apex.
        double tNear = -kMaxDouble, tFar = kMaxDouble;
        for (int i = 0; i < 3 && !apart; ++i) {
            const double o = m_apex[i], d = m_direction[i];
            if (std::abs(d) < 1e-14) {
                apart = o < mn[i] || o > mx[i];
                continue;
            }
            double t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tNear = std::max(tNear, t1);
            tFar = std::min(tFar, t2);
            apart = tNear > tFar;
        }
    }
    if (!apart) return 1;
    if (boxClearOfCone(box, margin)) return 0;
    return boxEdgeInCone(box) ? 1 : 0;
}

bool BVHMeasureThicknessConeTracer::coneHitsTriangle(const Point3* v) const {
    double hit[3], parameter = 0.0;
    if (MathematicalOperator::getIntersectionPointOnTriangle(m_apex.data(), m_direction.data(), v[0].data(),
                                                             v[1].data(), v[2].data(), hit, &parameter, 1e-14) == 0) {
        if (!m_rangeEnabled) return true;
        const double d = (Point3(hit) - m_apex).length();
        if (m_near <= d && d <= m_far) return true;
    }
    for (int k = 0; k < 3; ++k) {
        Point3 onLine, onEdge;
        double distance = 0.0;
        if (MathematicalOperator::getNearestPntOfLineAndLineSegment(m_apex, m_direction, v[k], v[(k + 1) % 3], onLine,
                                                                    onEdge, distance) == 0 &&
            inCone(onLine, onEdge))
            return true;
    }
    return false;
}

// The tests of a candidate are independent of each other, so the cheap and
// most selective ones run first: the facing side, then the distance, which
// few candidates beat, then the cone hit and the angle.
void BVHMeasureThicknessConeTracer::update(std::int32_t faceId, std::int64_t rank, const Point3* v,
                                           const Point3& centre, const std::vector<Point3>* normals) {
    if (faceId == m_sourceFace) return;
    Point3 n;
    // The caller's normals are used only where they cover the face.
    const bool given = normals && faceId >= 0 && static_cast<std::size_t>(faceId) < normals->size();
    if (given) {
        n = (*normals)[static_cast<std::size_t>(faceId)];
    } else if (m_mesh->getNormalOfFace(faceId, n) != 0) {
        return;
    }
    if (m_direction.dot(n) <= 0.0) return;  // faces the wrong way
    // A tie replaces the best only when this candidate comes first in the
    // fixed walk order; the distance itself does not depend on the bound.
    const bool earlier = m_found && rank < m_bestRank;
    double d = earlier ? std::nextafter(m_best, kInfinity) : m_best;
    double nearest[3];
    const int status = MathematicalOperator::updateNearestPointOnTriangle(
        m_apex.data(), v[0].data(), v[1].data(), v[2].data(), nearest, d, nullptr, nullptr, n.data());
    if (given ? status < 0 : status != 0) return;
    if (!(d < m_best || (earlier && d == m_best))) return;
    if (triangleClearOfCone(v, centre) || !coneHitsTriangle(v)) return;
    double angle = 0.0;
    // A candidate without an angle is skipped; what is held stays.
    if (MathematicalOperator::getAngleOfTwoVectors(-m_direction, n, angle, Numerix::eDegree) != 0) return;
    if (angle < 120.0) return;
    if (!given) {
        PolygonFaceS record;
        if (m_mesh->getPolygonFace(faceId, record) != 0) return;
    }
    m_bestRank = rank;
    m_best = d;
    m_bestRoot = std::sqrt(d);
    m_bestFace = faceId;
    m_bestPoint = Point3(nearest);
    m_found = true;
}

bool BVHMeasureThicknessConeTracer::nearerFirst(const Numerix::AABBT<double, 3>& first,
                                                const Numerix::AABBT<double, 3>& second) const {
    auto squared = [this](const Numerix::AABBT<double, 3>& b) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double below = b.getMin()[i] - m_apex[i], above = m_apex[i] - b.getMax()[i];
            const double gap = below > 0.0 ? below : (above > 0.0 ? above : 0.0);
            sum += gap * gap;
        }
        return sum;
    };
    return squared(first) <= squared(second);
}

int BVHMeasureThicknessConeTracer::traceLeaf(const std::int32_t* ids, std::int32_t begin, std::int32_t count,
                                             void* userData) {
    return traceRun(ids, static_cast<std::size_t>(count), kLeafRankBase - (std::int64_t{begin} << 31), userData);
}

int BVHMeasureThicknessConeTracer::traceItems(const std::vector<std::int32_t>& ids, void* userData) {
    const std::int64_t rank = m_nextRank;
    m_nextRank += static_cast<std::int64_t>(ids.size());
    return traceRun(ids.data(), ids.size(), rank, userData);
}

int BVHMeasureThicknessConeTracer::traceRun(const std::int32_t* ids, std::size_t idCount, std::int64_t rank,
                                            void* userData) {
    const auto* normals = static_cast<const std::vector<Point3>*>(userData);
    for (std::size_t item = 0; item < idCount; ++item, ++rank) {
        const std::int32_t id = ids[item];
        Point3 centre;
        if (m_mesh->getGravityPointOfFace(id, centre) != 0) continue;
        if ((centre - m_sourceCentre).dot(m_sourceNormal) > 1e-14) continue;  // in front of the source face
        std::int32_t vids[4];
        int count = 0;
        if (m_mesh->getVerticesOfFace(id, count, vids, false) != 0 || count < 3) continue;
        Point3 v[3];
        for (int k = 0; k < 3; ++k) {
            const int status = m_cloud->getCoordinatesOfPoint(vids[k], v[k].data(), false);
            if (status != 0) return status;
        }
        if (id == m_sourceFace) continue;  // never a candidate
        // The caller's normal settles the facing side at once (update
        // repeats it); a computed normal is left to update.
        if (normals && id >= 0 && static_cast<std::size_t>(id) < normals->size() &&
            m_direction.dot((*normals)[static_cast<std::size_t>(id)]) <= 0.0)
            continue;
        Point3 lo = v[0], hi = v[0];
        for (int k = 1; k < 3; ++k)
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[k][i]);
                hi[i] = std::max(hi[i], v[k][i]);
            }
        double scale = 0.0;
        for (int i = 0; i < 3; ++i) scale = std::max({scale, std::abs(m_apex[i]), std::abs(lo[i]), std::abs(hi[i])});
        if (beyondBest(lo.data(), hi.data(), 1e-9 * scale)) continue;
        update(id, rank, v, centre, normals);
    }
    return 0;
}

} // namespace Facetta
