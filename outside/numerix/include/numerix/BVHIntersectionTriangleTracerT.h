#pragma once

#include <numerix/BVHCollideTracerIT.h>
#include <numerix/BVHPolygonTracerIT.h>
#include <numerix/EPosInfo.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ValueMaskerIT.h>

#include <cstdint>
#include <vector>

namespace Numerix {

// One crossing triangle pair: the segment P1-P2 where they meet, the two ids
// (triangle A is 0 for a single-triangle query) and where each end lies on
// either triangle: kind 0 corner, 1 side, 2 inside, with the corner or side
// number (side k runs from corner k to corner k + 1).
struct IntersectionTriangleS {
    PointT<double, 3> P1;
    PointT<double, 3> P2;
    std::int32_t triangleA = -1;
    std::int32_t triangleB = -1;
    int kindA[2] = {2, 2};
    int kindB[2] = {2, 2};
    int indexA[2] = {-1, -1};
    int indexB[2] = {-1, -1};
};

// Collects the crossing segments of triangle pairs, either while two trees
// are walked together (side A the first tree, side B the second) or while one
// tree (side B) is walked against a query triangle. Side-B items that the
// masker hides are never tested. Every pair the triangle test accepts is
// recorded; the walk always goes on.
template <typename T = double, int N = 3>
class BVHIntersectionTriangleTracerT final : public BVHCollidePolygonTracerIT<T, N, 3>,
                                             public BVHPolygonTracerIT<T, N, 3> {
    static_assert(N == 3, "triangle crossings are three-dimensional");

public:
    using Point = PointT<T, N>;
    using Box = AABBT<T, N>;
    using Tri = PolygonT<int, 3>;

    // Closed intervals: touching boxes overlap.
    bool isBoxOverlapped(const Box& first, const Box& second) override { return overlaps(first, second); }
    bool isFirstBoxLarger(const Box& first, const Box& second) override { return surface(first) > surface(second); }

    int setPolyHedrons(const PolygonAccessorIT<int, 3>* firstPolygons, const PointAccessorIT<T, N>* firstPoints,
                       const PolygonAccessorIT<int, 3>* secondPolygons,
                       const PointAccessorIT<T, N>* secondPoints) override {
        m_a.bind(firstPolygons, firstPoints);
        m_b.bind(secondPolygons, secondPoints);
        return 0;
    }
    int setArrays(const std::vector<Tri>* firstPolygons, const std::vector<Point>* firstPoints,
                  const std::vector<Tri>* secondPolygons, const std::vector<Point>* secondPoints) override {
        m_a.bind(firstPolygons, firstPoints);
        m_b.bind(secondPolygons, secondPoints);
        return 0;
    }

    // The leaf with the larger box drives the outer loop; its triangles are
    // filtered by the other leaf's box first.
    int collideLeaves(const Box& firstBox, const std::vector<std::int32_t>& firstIds, const Box& secondBox,
                      const std::vector<std::int32_t>& secondIds) override {
        Point a[3], b[3];
        Box box;
        if (surface(firstBox) > surface(secondBox)) {
            for (std::int32_t ia : firstIds) {
                if (!m_a.corners(ia, a, box) || !overlaps(box, secondBox)) continue;
                for (std::int32_t ib : secondIds)
                    if (!hidden(ib) && m_b.corners(ib, b, box)) test(a, m_a.normal(ia), ia, b, m_b.normal(ib), ib);
            }
        } else {
            for (std::int32_t ib : secondIds) {
                if (hidden(ib) || !m_b.corners(ib, b, box) || !overlaps(box, firstBox)) continue;
                for (std::int32_t ia : firstIds)
                    if (m_a.corners(ia, a, box)) test(a, m_a.normal(ia), ia, b, m_b.normal(ib), ib);
            }
        }
        return 0;
    }

    // Single-triangle query: the corners to test against the walked tree.
    void setQueryTriangle(const Point& c0, const Point& c1, const Point& c2) {
        m_query[0] = c0;
        m_query[1] = c1;
        m_query[2] = c2;
        m_queryBox = Box::emptyBox();
        for (const Point& c : m_query) m_queryBox.add(c);
    }

    int checkBox(const Box& box) override { return overlaps(box, m_queryBox) ? 1 : 0; }
    int chooseOrder(const Box&, bool, const Box&, bool) override { return 1; }
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>* polygons, const PointAccessorIT<T, N>* points,
                           std::int32_t) override {
        m_b.bind(polygons, points);
        return 0;
    }
    int setPolygons(const std::vector<Tri>* polygons, const std::vector<Point>* points, std::int32_t) override {
        m_b.bind(polygons, points);
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>& ids) override { return traceItems(ids, nullptr); }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override {
        Point b[3];
        Box box;
        for (std::int32_t ib : ids)
            if (!hidden(ib) && m_b.corners(ib, b, box) && overlaps(box, m_queryBox))
                test(m_query, Point(0, 0, 0), 0, b, m_b.normal(ib), ib);
        return 0;
    }

    // Unit normals by triangle id (read, not owned); without them a
    // triangle's normal comes from its corners.
    void setNormals(const std::vector<Point>* normalsA, const std::vector<Point>* normalsB) {
        m_a.normals = normalsA;
        m_b.normals = normalsB;
    }
    // false, keeping the old value, unless tolerance > 0.
    bool setTolerance(double tolerance) {
        if (!(tolerance > 0.0)) return false;
        m_tolerance = tolerance;
        return true;
    }
    double getTolerance() const { return m_tolerance; }
    // Where the records go (appended; owned by the caller).
    void setResults(std::vector<IntersectionTriangleS>* results) { m_results = results; }
    void setMasker(const ValueMaskerIT<int>* masker) { m_masker = masker; }

private:
    struct Side {
        const PolygonAccessorIT<int, 3>* polygons = nullptr;
        const PointAccessorIT<T, N>* cloud = nullptr;
        const std::vector<Tri>* triangles = nullptr;
        const std::vector<Point>* points = nullptr;
        const std::vector<Point>* normals = nullptr;

        void bind(const PolygonAccessorIT<int, 3>* p, const PointAccessorIT<T, N>* c) {
            polygons = p;
            cloud = c;
            triangles = nullptr;
            points = nullptr;
        }
        void bind(const std::vector<Tri>* t, const std::vector<Point>* p) {
            triangles = t;
            points = p;
            polygons = nullptr;
            cloud = nullptr;
        }
        // A triangle or corner that cannot be read is skipped.
        bool corners(std::int32_t id, Point* out, Box& box) const {
            Tri tri;
            if (triangles) {
                if (id < 0 || static_cast<std::size_t>(id) >= triangles->size() || !points) return false;
                tri = (*triangles)[static_cast<std::size_t>(id)];
                for (int k = 0; k < 3; ++k) {
                    if (tri[k] < 0 || static_cast<std::size_t>(tri[k]) >= points->size()) return false;
                    out[k] = (*points)[static_cast<std::size_t>(tri[k])];
                }
            } else {
                if (!polygons || !cloud || !polygons->getPolygon(id, tri)) return false;
                for (int k = 0; k < 3; ++k)
                    if (!cloud->getPoint(tri[k], out[k])) return false;
            }
            box = Box::emptyBox();
            for (int k = 0; k < 3; ++k) box.add(out[k]);
            return true;
        }
        // A zero normal lets the triangle test take the corners' one.
        Point normal(std::int32_t id) const {
            if (normals && id >= 0 && static_cast<std::size_t>(id) < normals->size())
                return (*normals)[static_cast<std::size_t>(id)];
            return Point(0, 0, 0);
        }
    };

    static bool overlaps(const Box& a, const Box& b) {
        for (int k = 0; k < N; ++k)
            if (b.getMin()[k] > a.getMax()[k] || a.getMin()[k] > b.getMax()[k]) return false;
        return true;
    }
    static T surface(const Box& b) {
        const Point e = b.getExtent();
        return T(2) * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
    }
    bool hidden(std::int32_t id) const { return m_masker && m_masker->isMasked(id); }

    void test(const Point* a, const Point& normalA, std::int32_t ia, const Point* b, const Point& normalB,
              std::int32_t ib) {
        IntersectionTriangleS r;
        EPosInfo posA[2], posB[2];
        if (MathematicalOperator::getIntersectionSegmentOnTriangles(a[0], a[1], a[2], b[0], b[1], b[2], r.P1, r.P2,
                                                                    normalA, normalB, posA, posB, r.indexA,
                                                                    r.indexB, m_tolerance, false) < 0)
            return;
        r.triangleA = ia;
        r.triangleB = ib;
        for (int k = 0; k < 2; ++k) {
            r.kindA[k] = static_cast<int>(posA[k]);
            r.kindB[k] = static_cast<int>(posB[k]);
        }
        if (m_results) m_results->push_back(r);
    }

    Side m_a, m_b;
    Point m_query[3];
    Box m_queryBox = Box::emptyBox();
    std::vector<IntersectionTriangleS>* m_results = nullptr;
    const ValueMaskerIT<int>* m_masker = nullptr;
    double m_tolerance = 1e-14;
};

} // namespace Numerix
