#include <numerix/BVHBooleanTracer.h>

#include <numerix/MathematicalOperator.h>

namespace Numerix {

namespace {

double surface(const AABBT<double, 3>& b) {
    if (b.isEmpty()) return 0.0;
    const PointT<double, 3> e = b.getExtent();
    return 2.0 * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
}

} // namespace

bool BVHBooleanTracer::Side::corners(std::int32_t id, PointT<double, 3>* out) const {
    PolygonT<int, 3> polygon;
    if (polygons) {
        if (id < 0 || static_cast<std::size_t>(id) >= polygons->size() || !points) return false;
        polygon = (*polygons)[static_cast<std::size_t>(id)];
        for (int k = 0; k < 3; ++k) {
            if (polygon[k] < 0 || static_cast<std::size_t>(polygon[k]) >= points->size()) return false;
            out[k] = (*points)[static_cast<std::size_t>(polygon[k])];
        }
        return true;
    }
    if (!polygonAccessor || !pointAccessor || !polygonAccessor->getPolygon(id, polygon)) return false;
    for (int k = 0; k < 3; ++k)
        if (!pointAccessor->getPoint(polygon[k], out[k])) return false;
    return true;
}

bool BVHBooleanTracer::checkBoxPair(const AABBT<double, 3>& first, const AABBT<double, 3>& second) {
    return first.intersects(second);
}

bool BVHBooleanTracer::chooseSide(const AABBT<double, 3>& first, bool, const AABBT<double, 3>& second, bool) {
    return surface(first) > surface(second);
}

int BVHBooleanTracer::setPolygonAccessorPair(const PolygonAccessorIT<int, 3>* firstPolygons,
                                             const PointAccessorIT<double, 3>* firstPoints,
                                             const PolygonAccessorIT<int, 3>* secondPolygons,
                                             const PointAccessorIT<double, 3>* secondPoints) {
    m_first = Side{firstPolygons, firstPoints, nullptr, nullptr};
    m_second = Side{secondPolygons, secondPoints, nullptr, nullptr};
    m_tested = 0;
    return 0;
}

int BVHBooleanTracer::setPolygonPair(const std::vector<PolygonT<int, 3>>* firstPolygons,
                                     const std::vector<PointT<double, 3>>* firstPoints,
                                     const std::vector<PolygonT<int, 3>>* secondPolygons,
                                     const std::vector<PointT<double, 3>>* secondPoints) {
    m_first = Side{nullptr, nullptr, firstPolygons, firstPoints};
    m_second = Side{nullptr, nullptr, secondPolygons, secondPoints};
    m_tested = 0;
    return 0;
}

int BVHBooleanTracer::tracePairs(const AABBT<double, 3>&, const std::vector<std::int32_t>& firstIds,
                                 const AABBT<double, 3>&, const std::vector<std::int32_t>& secondIds) {
    PointT<double, 3> a[3], b[3];
    for (std::int32_t fa : firstIds) {
        if (!m_first.corners(fa, a)) continue;
        for (std::int32_t fb : secondIds) {
            if (!m_second.corners(fb, b)) continue;
            ++m_tested;
            BooleanCrossingS crossing;
            if (!MathematicalOperator::hasIntersection(a[0].data(), a[1].data(), a[2].data(), b[0].data(),
                                                       b[1].data(), b[2].data(), crossing.coplanar,
                                                       crossing.start.data(), crossing.end.data()))
                continue;
            crossing.firstId = fa;
            crossing.secondId = fb;
            if (m_crossings) m_crossings->push_back(crossing);
        }
    }
    return 0;
}

} // namespace Numerix
