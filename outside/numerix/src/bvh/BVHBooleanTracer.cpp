#include <numerix/BVHBooleanTracer.h>

#include <numerix/MathematicalOperator.h>

#include <cmath>

namespace Numerix {

namespace {

double surface(const AABBT<double, 3>& b) {
    const PointT<double, 3> e = b.getExtent();
    return 2.0 * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
}

bool overlaps(const AABBT<double, 3>& a, const AABBT<double, 3>& b) {
    for (int k = 0; k < 3; ++k)
        if (b.getMin()[k] > a.getMax()[k] || a.getMin()[k] > b.getMax()[k]) return false;
    return true;
}

} // namespace

BVHBooleanTracer::~BVHBooleanTracer() = default;

bool BVHBooleanTracer::Side::corners(std::int32_t id, Point3* out) const {
    PolygonT<int, 3> polygon;
    if (faceArray) {
        if (id < 0 || static_cast<std::size_t>(id) >= faceArray->size() || !pointArray) return false;
        polygon = (*faceArray)[static_cast<std::size_t>(id)];
        for (int k = 0; k < 3; ++k) {
            if (polygon[k] < 0 || static_cast<std::size_t>(polygon[k]) >= pointArray->size()) return false;
            out[k] = (*pointArray)[static_cast<std::size_t>(polygon[k])];
        }
        return true;
    }
    if (!polygons || !cloud || !polygons->getPolygon(id, polygon)) return false;
    for (int k = 0; k < 3; ++k)
        if (!cloud->getPoint(polygon[k], out[k])) return false;
    return true;
}

// A zero normal leaves it to the triangle test, which then takes the corners' one.
BVHBooleanTracer::Point3 BVHBooleanTracer::Side::normal(std::int32_t id) const {
    if (normals && id >= 0 && static_cast<std::size_t>(id) < normals->size())
        return (*normals)[static_cast<std::size_t>(id)];
    return Point3(0.0, 0.0, 0.0);
}

bool BVHBooleanTracer::isBoxOverlapped(const Box3& first, const Box3& second) { return overlaps(first, second); }

bool BVHBooleanTracer::isFirstBoxLarger(const Box3& first, const Box3& second) {
    return surface(first) > surface(second);
}

int BVHBooleanTracer::setPolyHedrons(const PolygonAccessorIT<int, 3>* firstPolygons,
                                     const PointAccessorIT<double, 3>* firstPoints,
                                     const PolygonAccessorIT<int, 3>* secondPolygons,
                                     const PointAccessorIT<double, 3>* secondPoints) {
    m_first.polygons = firstPolygons;
    m_first.cloud = firstPoints;
    m_first.faceArray = nullptr;
    m_first.pointArray = nullptr;
    m_second.polygons = secondPolygons;
    m_second.cloud = secondPoints;
    m_second.faceArray = nullptr;
    m_second.pointArray = nullptr;
    m_tested = 0;
    return 0;
}

int BVHBooleanTracer::setArrays(const std::vector<PolygonT<int, 3>>* firstPolygons,
                                const std::vector<Point3>* firstPoints,
                                const std::vector<PolygonT<int, 3>>* secondPolygons,
                                const std::vector<Point3>* secondPoints) {
    m_first.faceArray = firstPolygons;
    m_first.pointArray = firstPoints;
    m_first.polygons = nullptr;
    m_first.cloud = nullptr;
    m_second.faceArray = secondPolygons;
    m_second.pointArray = secondPoints;
    m_second.polygons = nullptr;
    m_second.cloud = nullptr;
    m_tested = 0;
    return 0;
}

bool BVHBooleanTracer::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

void BVHBooleanTracer::readFaces(const Side& side, const std::vector<std::int32_t>& ids,
                                 std::vector<Face>& out) const {
    out.clear();
    Face face;
    for (std::int32_t id : ids) {
        if (!side.corners(id, face.corners)) continue;
        face.id = id;
        face.normal = side.normal(id);
        face.box = Box3::emptyBox();
        for (const Point3& c : face.corners) face.box.add(c);
        out.push_back(face);
    }
}

int BVHBooleanTracer::collideLeaves(const Box3& firstBox, const std::vector<std::int32_t>& firstIds,
                                    const Box3& secondBox, const std::vector<std::int32_t>& secondIds) {
    // The larger leaf drives the outer loop; the face of the first mesh is
    // always the first triangle of the test and of the record.
    const bool firstOuter = isFirstBoxLarger(firstBox, secondBox);
    const Side& outerSide = firstOuter ? m_first : m_second;
    const Box3& innerBox = firstOuter ? secondBox : firstBox;
    readFaces(firstOuter ? m_second : m_first, firstOuter ? secondIds : firstIds, m_inner);
    if (m_inner.empty()) return 0;

    Face outer;
    const double halfTolerance = 0.5 * m_tolerance;
    for (std::int32_t id : firstOuter ? firstIds : secondIds) {
        if (!outerSide.corners(id, outer.corners)) continue;
        Box3 box = Box3::emptyBox();
        for (const Point3& c : outer.corners) box.add(c);
        if (!overlaps(box, innerBox)) continue;
        outer.id = id;
        outer.normal = outerSide.normal(id);
        for (const Face& inner : m_inner) {
            // Large leaves (the depth limit keeps them so on big meshes) make
            // most pairs fail here, far cheaper than in the triangle test.
            if (!overlaps(box, inner.box)) continue;
            const Face& fa = firstOuter ? outer : inner;
            const Face& fb = firstOuter ? inner : outer;
            ++m_tested;
            TriangleIntersectionS record;
            if (MathematicalOperator::getIntersectionSegmentOnTriangles(
                    fa.corners[0], fa.corners[1], fa.corners[2], fb.corners[0], fb.corners[1], fb.corners[2],
                    record.start, record.end, fa.normal, fb.normal, record.positionA, record.positionB,
                    record.elementA, record.elementB, m_tolerance, true) < 0)
                continue;
            const double length = std::abs(record.start[0] - record.end[0]) +
                                  std::abs(record.start[1] - record.end[1]) +
                                  std::abs(record.start[2] - record.end[2]);
            if (length < halfTolerance) continue;
            record.faceA = fa.id;
            record.faceB = fb.id;
            if (m_records) m_records->push_back(record);
        }
    }
    return 0;
}

} // namespace Numerix
