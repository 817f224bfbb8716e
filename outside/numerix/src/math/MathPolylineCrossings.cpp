#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>

namespace Numerix {

namespace {

using Point3 = PointT<double, 3>;

bool boxesApart(const AABBT<double, 3>& a, const AABBT<double, 3>& b, double grow, int dimension) {
    for (int k = 0; k < dimension; ++k)
        if (a.getMin()[k] > b.getMax()[k] + grow || b.getMin()[k] > a.getMax()[k] + grow) return true;
    return false;
}

AABBT<double, 3> segmentBox(const Point3& p, const Point3& q) {
    AABBT<double, 3> box = AABBT<double, 3>::emptyBox();
    box.add(p);
    box.add(q);
    return box;
}

EMathReturn crossings(const std::vector<Point3>& a, const std::vector<Point3>& b, double tolerance,
                      std::vector<PolylineIntersectionStorageS>& out, const AABBT<double, 3>* boxA,
                      const AABBT<double, 3>* boxB, int dimension) {
    out.clear();
    if (!(tolerance >= 0.0)) return eMathInvalidArgument;
    if (a.size() < 2 || b.size() < 2) return eMathDegenerate;
    if (boxA && boxB && boxesApart(*boxA, *boxB, tolerance, dimension)) return eMathSuccess;
    auto flat = [dimension](const Point3& p) { return dimension == 2 ? Point3(p[0], p[1], 0.0) : p; };
    std::vector<AABBT<double, 3>> boxesB(b.size() - 1);
    for (std::size_t j = 0; j + 1 < b.size(); ++j) boxesB[j] = segmentBox(flat(b[j]), flat(b[j + 1]));
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const Point3 a0 = flat(a[i]), a1 = flat(a[i + 1]);
        const AABBT<double, 3> boxI = segmentBox(a0, a1);
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            if (boxesApart(boxI, boxesB[j], tolerance, dimension)) continue;
            Point3 on1, on2;
            double distance = 0.0, t1 = 0.0, t2 = 0.0;
            if (MathematicalOperator::getNearestPntOfTwoLineSegments(a0, a1, flat(b[j]), flat(b[j + 1]), on1, on2,
                                                                     distance, &t1, &t2) != eMathSuccess)
                continue;
            if (distance > tolerance) continue;
            PolylineIntersectionStorageS c;
            c.point = (on1 + on2) * 0.5;
            c.segment1 = static_cast<std::int32_t>(i);
            c.t1 = t1;
            c.segment2 = static_cast<std::int32_t>(j);
            c.t2 = t2;
            out.push_back(c);
        }
    }
    MathematicalOperator::excludeDuplication(out, tolerance);
    return eMathSuccess;
}

} // namespace

EMathReturn MathematicalOperator::getIntersectionPointsOfTwoPolyline(const std::vector<Point3>& a,
                                                                     const std::vector<Point3>& b, double tolerance,
                                                                     std::vector<PolylineIntersectionStorageS>& out,
                                                                     const AABBT<double, 3>* boxA,
                                                                     const AABBT<double, 3>* boxB) {
    return crossings(a, b, tolerance, out, boxA, boxB, 3);
}

EMathReturn MathematicalOperator::getIntersectionPointsOfTwo2DPolyline(const std::vector<Point3>& a,
                                                                       const std::vector<Point3>& b, double tolerance,
                                                                       std::vector<PolylineIntersectionStorageS>& out,
                                                                       const AABBT<double, 3>* boxA,
                                                                       const AABBT<double, 3>* boxB) {
    return crossings(a, b, tolerance, out, boxA, boxB, 2);
}

void MathematicalOperator::excludeDuplication(std::vector<PolylineIntersectionStorageS>& crossings,
                                              double tolerance) {
    std::vector<PolylineIntersectionStorageS> kept;
    kept.reserve(crossings.size());
    const double t2 = tolerance * tolerance;
    for (const PolylineIntersectionStorageS& c : crossings) {
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const PolylineIntersectionStorageS& k) {
            return k.point.squaredDistance(c.point) <= t2;
        });
        if (!seen) kept.push_back(c);
    }
    crossings.swap(kept);
}

void MathematicalOperator::excludeDuplication(std::vector<RangeT<double>>& ranges) {
    std::vector<RangeT<double>> kept;
    kept.reserve(ranges.size());
    for (const RangeT<double>& r : ranges) {
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const RangeT<double>& k) {
            return k.getLower() == r.getLower() && k.getUpper() == r.getUpper();
        });
        if (!seen) kept.push_back(r);
    }
    ranges.swap(kept);
}

} // namespace Numerix
