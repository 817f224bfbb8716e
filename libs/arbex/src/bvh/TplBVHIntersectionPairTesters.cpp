#include "TplBVHIntersectionPairTesters.h"

#include <numerix/MathematicalOperator.h>

#include <cmath>

namespace Arbex {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Box3 = Numerix::AABBT<double, 3>;

bool overlap(const Box3& a, const Box3& b, double margin) {
    for (int k = 0; k < 3; ++k)
        if (a.getMin()[k] - margin > b.getMax()[k] || b.getMin()[k] - margin > a.getMax()[k]) return false;
    return true;
}

double surfaceMeasure(const Box3& box) {
    const Point3 d = box.getMax() - box.getMin();
    return 2.0 * (d[0] * d[1] + d[1] * d[2] + d[0] * d[2]);
}

Box3 boxOf(const Point3* corners, int count) {
    Box3 box = Box3::emptyBox();
    for (int k = 0; k < count; ++k) box.add(corners[k]);
    return box;
}

double manhattan(const Point3& a, const double* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The foot of the corner on the triangle's plane when it lies within the
// reach of the plane and over the triangle.
bool over(const Point3& corner, const Point3* t, double reach, Point3& foot) {
    const Point3 n = (t[1] - t[0]).cross(t[2] - t[0]);
    const double nn = n.dot(n);
    if (nn <= 0.0) return false;
    const double h = (corner - t[0]).dot(n) / std::sqrt(nn);
    if (std::abs(h) > reach) return false;
    foot = corner - n * ((corner - t[0]).dot(n) / nn);
    for (int k = 0; k < 3; ++k)
        if ((t[(k + 1) % 3] - t[k]).cross(foot - t[k]).dot(n) < 0.0) return false;
    return true;
}

} // namespace

bool TplBVHIntersectionTriangleTracer::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

bool TplBVHIntersectionTriangleTracer::isBoxOverlapped(const Box3& first, const Box3& second) {
    return overlap(first, second, 0.0);
}

bool TplBVHIntersectionTriangleTracer::isFirstBoxLarger(const Box3& first, const Box3& second) {
    return surfaceMeasure(first) > surfaceMeasure(second);
}

int TplBVHIntersectionTriangleTracer::setArrays(const std::vector<Numerix::PolygonT<int, 3>>* firstPolygons,
                                                const std::vector<Point3>* firstPoints,
                                                const std::vector<Numerix::PolygonT<int, 3>>* secondPolygons,
                                                const std::vector<Point3>* secondPoints) {
    m_firstPolygons = firstPolygons;
    m_firstPoints = firstPoints;
    m_secondPolygons = secondPolygons;
    m_secondPoints = secondPoints;
    return 0;
}

void TplBVHIntersectionTriangleTracer::touch(int kind, const Point3& corner, const Point3* triangle, std::int32_t i,
                                             std::int32_t j, bool& added) {
    Point3 foot;
    if (!over(corner, triangle, 2.0 * m_tolerance, foot)) return;
    for (const TplBVHTrianglePairS& r : *m_results) {
        if (manhattan(corner, r.first) <= 3.0 * m_tolerance) return;
        if (r.kind == 0 && manhattan(corner, r.second) <= 3.0 * m_tolerance) return;
    }
    TplBVHTrianglePairS r;
    r.kind = kind;
    for (int k = 0; k < 3; ++k) {
        r.first[k] = corner[k];
        r.second[k] = foot[k];
    }
    r.firstIndex = i;
    r.secondIndex = j;
    m_results->push_back(r);
    added = true;
}

int TplBVHIntersectionTriangleTracer::collideLeaves(const Box3& firstBox, const std::vector<std::int32_t>& firstIds,
                                                    const Box3& secondBox,
                                                    const std::vector<std::int32_t>& secondIds) {
    if (!m_results || !m_firstPolygons || !m_firstPoints || !m_secondPolygons || !m_secondPoints) return -50;
    const bool firstLarger = isFirstBoxLarger(firstBox, secondBox);
    for (std::int32_t i : firstIds) {
        const Numerix::PolygonT<int, 3>& a = (*m_firstPolygons)[static_cast<std::size_t>(i)];
        const Point3 ta[3] = {(*m_firstPoints)[static_cast<std::size_t>(a[0])],
                              (*m_firstPoints)[static_cast<std::size_t>(a[1])],
                              (*m_firstPoints)[static_cast<std::size_t>(a[2])]};
        if (firstLarger && !overlap(boxOf(ta, 3), secondBox, 2.0 * m_tolerance)) continue;
        for (std::int32_t j : secondIds) {
            const Numerix::PolygonT<int, 3>& b = (*m_secondPolygons)[static_cast<std::size_t>(j)];
            const Point3 tb[3] = {(*m_secondPoints)[static_cast<std::size_t>(b[0])],
                                  (*m_secondPoints)[static_cast<std::size_t>(b[1])],
                                  (*m_secondPoints)[static_cast<std::size_t>(b[2])]};
            if (!firstLarger && !overlap(boxOf(tb, 3), firstBox, 2.0 * m_tolerance)) continue;
            bool coplanar = false;
            double s0[3], s1[3];
            if (Numerix::MathematicalOperator::hasIntersection(ta[0].data(), ta[1].data(), ta[2].data(),
                                                               tb[0].data(), tb[1].data(), tb[2].data(), coplanar, s0,
                                                               s1) &&
                !coplanar) {
                TplBVHTrianglePairS r;
                r.kind = 0;
                for (int k = 0; k < 3; ++k) {
                    r.first[k] = s0[k];
                    r.second[k] = s1[k];
                }
                r.firstIndex = i;
                r.secondIndex = j;
                m_results->push_back(r);
                continue;
            }
            bool added = false;
            for (int k = 0; k < 3 && !added; ++k) touch(2, tb[k], ta, i, j, added);
            for (int k = 0; k < 3 && !added; ++k) touch(1, ta[k], tb, i, j, added);
        }
    }
    return 0;
}

bool TplBVHIntersectionSegmentTracer::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

bool TplBVHIntersectionSegmentTracer::isBoxOverlapped(const Box3& first, const Box3& second) {
    return overlap(first, second, 2.0 * m_tolerance);
}

bool TplBVHIntersectionSegmentTracer::isFirstBoxLarger(const Box3& first, const Box3& second) {
    return surfaceMeasure(first) > surfaceMeasure(second);
}

int TplBVHIntersectionSegmentTracer::setArrays(const std::vector<Numerix::SegmentIndexPair>* firstSegments,
                                               const std::vector<Point3>* firstPoints,
                                               const std::vector<Numerix::SegmentIndexPair>* secondSegments,
                                               const std::vector<Point3>* secondPoints) {
    m_firstSegments = firstSegments;
    m_firstPoints = firstPoints;
    m_secondSegments = secondSegments;
    m_secondPoints = secondPoints;
    return 0;
}

int TplBVHIntersectionSegmentTracer::collideLeaves(const Box3& firstBox, const std::vector<std::int32_t>& firstIds,
                                                   const Box3& secondBox,
                                                   const std::vector<std::int32_t>& secondIds) {
    if (!m_results || !m_firstSegments || !m_firstPoints || !m_secondSegments || !m_secondPoints) return -50;
    for (std::int32_t i : firstIds) {
        const Numerix::SegmentIndexPair& a = (*m_firstSegments)[static_cast<std::size_t>(i)];
        const Point3 sa[2] = {(*m_firstPoints)[static_cast<std::size_t>(a.first)],
                              (*m_firstPoints)[static_cast<std::size_t>(a.second)]};
        if (!overlap(boxOf(sa, 2), secondBox, m_tolerance)) continue;
        for (std::int32_t j : secondIds) {
            const Numerix::SegmentIndexPair& b = (*m_secondSegments)[static_cast<std::size_t>(j)];
            const Point3 sb[2] = {(*m_secondPoints)[static_cast<std::size_t>(b.first)],
                                  (*m_secondPoints)[static_cast<std::size_t>(b.second)]};
            if (!overlap(boxOf(sb, 2), firstBox, m_tolerance)) continue;
            Point3 on1, on2;
            double distance = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOfTwoLineSegments(sa[0], sa[1], sb[0], sb[1], on1, on2,
                                                                              distance) != 0)
                continue;
            if (!(on1.squaredDistance(on2) < m_squaredTolerance)) continue;
            TplBVHSegmentPairS r;
            const Point3 middle = (on1 + on2) * 0.5;
            for (int k = 0; k < 3; ++k) r.middle[k] = middle[k];
            r.firstIndex = i;
            r.secondIndex = j;
            m_results->push_back(r);
        }
    }
    return 0;
}

} // namespace Arbex
