#pragma once

#include <numerix/AABBT.h>
#include <numerix/EAngleMeasure.h>
#include <numerix/EDirection.h>
#include <numerix/EDistributionPattern.h>
#include <numerix/EMathReturn.h>
#include <numerix/ENearPntStat.h>
#include <numerix/EPosInfo.h>
#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>
#include <numerix/PolylineIntersectionStorageS.h>
#include <numerix/RangeT.h>

#include <vector>

namespace Numerix {

// Closed-form geometric routines. Array arguments hold 2 or 3 doubles as the
// routine's dimension says; outputs may share storage with inputs unless a
// routine says otherwise. Optional outputs are pointers that may be null.
// Degenerate input (zero directions, parallel lines, degenerate triangles)
// gives a negative status and never a non-finite result with success.
class NUMERIX_EXPORT MathematicalOperator {
public:
    using Point2 = PointT<double, 2>;
    using Point3 = PointT<double, 3>;

    // ---- Transforms -------------------------------------------------------

    // 2D: (x, y) through the homogeneous 3x3 matrix (translation in column 2).
    static EMathReturn movePoint(double* out, const Matrix3& m, const double* in);
    static EMathReturn movePoint(Point2& out, const Matrix3& m, const Point2& in);
    // 3D: (x, y, z) through the 4x4 transform (translation in column 3).
    static EMathReturn movePoint(double* out, const Matrix4& m, const double* in);
    static EMathReturn movePoint(Point3& out, const Matrix4& m, const Point3& in);

    // A direction through the linear part only (no translation, no normalisation).
    static EMathReturn rotationVector(double* out, const Matrix3& m, const double* in);   // 2D, upper-left 2x2
    static EMathReturn rotationVector(Point2& out, const Matrix3& m, const Point2& in);   // 2D, upper-left 2x2
    static EMathReturn rotationVector(Point3& out, const Matrix3& m, const Point3& in);   // 3D, whole matrix
    static EMathReturn rotationVector(double* out, const Matrix4& m, const double* in);   // 3D, upper-left 3x3
    static EMathReturn rotationVector(Point3& out, const Matrix4& m, const Point3& in);

    // Rotation by the angle about the axis through the origin, anti-clockwise
    // seen from the axis tip. The axis need not be unit; zero gives eMathDegenerate.
    static EMathReturn getTransformMatrixFromAxisAndAngle(const double* axis, double angle, EAngleMeasure measure,
                                                          Matrix4& out);
    static EMathReturn getTransformMatrixFromAxisAndAngle(const Point3& axis, double angle, EAngleMeasure measure,
                                                          Matrix4& out);

    // Two unit vectors x, y with (x, y, z/|z|) a right-handed orthonormal frame.
    // The flag asks to normalise z first; the result is the same either way.
    static EMathReturn getXYVectorFromZVector(const double* z, double* x, double* y, bool normalize = false);
    static EMathReturn getXYVectorFromZVector(const Point3& z, Point3& x, Point3& y, bool normalize = false);

    // Coefficients (a, b) with a * u + b * v = w (least squares when w is not in
    // the span of u and v); dimension 2 or 3. eMathDegenerate for a zero or
    // parallel basis.
    static EMathReturn convertObliqueCoordinate(int dimension, const double* u, const double* v, const double* w,
                                                double* out);

    // Unsigned angle between two vectors in [0, pi] (or degrees). The flag is
    // accepted for compatibility; the vectors need not be unit.
    static EMathReturn getAngleOfTwoVectors(const double* a, const double* b, double& angle,
                                            EAngleMeasure measure = eRadian, bool flag = true);
    static EMathReturn getAngleOfTwoVectors(const Point3& a, const Point3& b, double& angle,
                                            EAngleMeasure measure = eRadian, bool flag = true);
    // Angle from a to b; with the signed flag in (-pi, pi], positive when the
    // turn is anti-clockwise about the axis; otherwise unsigned.
    static EMathReturn getAngleOfTwoVectors(const double* axis, const double* a, const double* b, double& angle,
                                            EAngleMeasure measure, bool isSigned);

    // ---- Nearest points ---------------------------------------------------

    // Foot on the infinite line p + t d (3D); parameter t is 0 at p and 1 at p + d.
    static EMathReturn getNearestPntOfLine(const double* linePoint, const double* direction, const double* point,
                                           double* foot, double* distance = nullptr, double* parameter = nullptr);
    static EMathReturn getNearestPntOfLine(const Point3& linePoint, const Point3& direction, const Point3& point,
                                           Point3& foot, double* distance = nullptr, double* parameter = nullptr);
    // The same in the plane (x and y only).
    static EMathReturn getNearestPntOf2DLine(const double* linePoint, const double* direction, const double* point,
                                             double* foot, double* distance = nullptr, double* parameter = nullptr);
    static EMathReturn getNearestPntOf2DLine(const Point2& linePoint, const Point2& direction, const Point2& point,
                                             Point2& foot, double* distance = nullptr, double* parameter = nullptr);

    // Nearest point of the segment (3D); parameter in [0, 1]. A zero-length
    // segment answers its start.
    static EMathReturn getNearestPntOfLineSegment(const double* start, const double* end, const double* point,
                                                  double* nearest, double& distance, double* parameter = nullptr,
                                                  ENearPntStat* where = nullptr);
    static EMathReturn getNearestPntOfLineSegment(const Point3& start, const Point3& end, const Point3& point,
                                                  Point3& nearest, double& distance, double* parameter = nullptr,
                                                  ENearPntStat* where = nullptr);
    // The same in the plane.
    static EMathReturn getNearestPntOf2DLineSegment(const double* start, const double* end, const double* point,
                                                    double* nearest, double& distance, double* parameter = nullptr,
                                                    ENearPntStat* where = nullptr);
    static EMathReturn getNearestPntOf2DLineSegment(const Point2& start, const Point2& end, const Point2& point,
                                                    Point2& nearest, double& distance, double* parameter = nullptr,
                                                    ENearPntStat* where = nullptr);

    // Nearest pair between the line p + t d and the segment [a, b] (3D):
    // nearest point on the line, on the segment, their distance, the line
    // parameter t and the segment parameter s in [0, 1]. A segment parallel to
    // the line answers s = 0. eMathDegenerate for a zero direction.
    static EMathReturn getNearestPntOfLineAndLineSegment(const double* linePoint, const double* direction,
                                                         const double* segStart, const double* segEnd,
                                                         double* onLine, double* onSegment, double& distance,
                                                         double* lineParameter = nullptr,
                                                         double* segmentParameter = nullptr);
    static EMathReturn getNearestPntOfLineAndLineSegment(const Point3& linePoint, const Point3& direction,
                                                         const Point3& segStart, const Point3& segEnd,
                                                         Point3& onLine, Point3& onSegment, double& distance,
                                                         double* lineParameter = nullptr,
                                                         double* segmentParameter = nullptr);

    // Nearest pair between two segments (3D); parameters in [0, 1].
    static EMathReturn getNearestPntOfTwoLineSegments(const double* start1, const double* end1, const double* start2,
                                                      const double* end2, double* on1, double* on2, double& distance,
                                                      double* parameter1 = nullptr, double* parameter2 = nullptr);
    static EMathReturn getNearestPntOfTwoLineSegments(const Point3& start1, const Point3& end1, const Point3& start2,
                                                      const Point3& end2, Point3& on1, Point3& on2, double& distance,
                                                      double* parameter1 = nullptr, double* parameter2 = nullptr);

    // Foot on the plane and its (unsigned) distance.
    static EMathReturn getNearestPntOfPlane(const double* planePoint, const double* normal, const double* point,
                                            double* foot, double* distance = nullptr);
    static EMathReturn getNearestPntOfPlane(const Point3& planePoint, const Point3& normal, const Point3& point,
                                            Point3& foot, double* distance = nullptr);

    // Keeps the nearest point found so far: when the triangle holds a point
    // with squared distance below squaredDistance, writes it to nearest and
    // its squared distance, the position (corner k, edge k or inside) and the
    // corner indices (one for a corner, two for an edge) and answers 0;
    // otherwise answers 1 and writes nothing. The normal hint is unused
    // beyond being accepted.
    static int updateNearestPointOnTriangle(const double* point, const double* v0, const double* v1,
                                            const double* v2, double* nearest, double& squaredDistance,
                                            EPosInfo* position = nullptr, int* cornerIndices = nullptr,
                                            const double* normalHint = nullptr);

    // ---- Projections and intersections ------------------------------------

    // The point where the line through the point along the direction meets the
    // plane, and the parameter t with out = point + t * direction.
    // eMathParallel when the direction lies in the plane.
    static EMathReturn getProjectPoint(const double* planePoint, const double* planeNormal, const double* point,
                                       const double* direction, double* out, double* parameter = nullptr);
    static EMathReturn getProjectPoint(const Point3& planePoint, const Point3& planeNormal, const Point3& point,
                                       const Point3& direction, Point3& out, double* parameter = nullptr);

    // A + s a = B + r b in the plane; eMathParallel for parallel lines.
    static EMathReturn getIntersectionPointOfTwo2DLines(const double* pointA, const double* dirA,
                                                        const double* pointB, const double* dirB, double* out,
                                                        double* parameterA = nullptr, double* parameterB = nullptr);
    static EMathReturn getIntersectionPointOfTwo2DLines(const Point2& pointA, const Point2& dirA,
                                                        const Point2& pointB, const Point2& dirB, Point2& out,
                                                        double* parameterA = nullptr, double* parameterB = nullptr);

    // 0 when the two segments come within the tolerance of each other: the
    // crossing point (the middle of the nearest pair when they only come
    // close) and the parameter on each (0 at its start, 1 at its end);
    // eMathNoSolution when they stay apart.
    static EMathReturn getIntersectionPointOfTwo2DLineSegments(const double* start1, const double* end1,
                                                               const double* start2, const double* end2,
                                                               double tolerance, double* out,
                                                               double* parameter1 = nullptr,
                                                               double* parameter2 = nullptr);
    static EMathReturn getIntersectionPointOfTwo2DLineSegments(const Point2& start1, const Point2& end1,
                                                               const Point2& start2, const Point2& end2,
                                                               double tolerance, Point2& out,
                                                               double* parameter1 = nullptr,
                                                               double* parameter2 = nullptr);

    // Whether the segments a1-a2 and b1-b2, projected along the normal onto a
    // plane, cross. Strict: only a proper crossing counts (touching ends and
    // collinear overlaps do not); otherwise touching counts too.
    static EMathReturn checkCrossTwoLineOnPlane(const double* normal, const double* a1, const double* a2,
                                                const double* b1, const double* b2, bool strict, bool& crossing);

    // Where the line origin + t direction meets the triangle; barycentric
    // coordinates may undershoot by the tolerance. eMathParallel when the line
    // is parallel to the triangle's plane, eMathNoSolution when it misses.
    static EMathReturn getIntersectionPointOnTriangle(const double* origin, const double* direction,
                                                      const double* v0, const double* v1, const double* v2,
                                                      double* out, double* parameter, double tolerance);

    // Whether the closed triangle meets the closed box (separating axes).
    static EMathReturn checkInterferenceOfBoxAndTriangle(const AABBT<double, 3>& box, const double* v0,
                                                         const double* v1, const double* v2, bool& interfere);

    // Whether two closed triangles meet. The tolerance (null: a default scaled
    // to the triangles) decides when a corner counts as lying in the other
    // triangle's plane.
    static bool hasIntersection(const double* a0, const double* a1, const double* a2, const double* b0,
                                const double* b1, const double* b2, const double* tolerance = nullptr);
    // The same, also telling whether they are coplanar and, when they are not
    // and meet, the two ends of their common segment.
    static bool hasIntersection(const double* a0, const double* a1, const double* a2, const double* b0,
                                const double* b1, const double* b2, bool& coplanar, double* segmentStart,
                                double* segmentEnd, const double* tolerance = nullptr);

    // ---- Coordinates and fitting ------------------------------------------

    // Weights (w0, w1, w2) with w0 + w1 + w2 = 1 and w0 v0 + w1 v1 + w2 v2 the
    // point (its projection onto the triangle's plane in 3D); dimension 2 or
    // 3. eMathDegenerate for a degenerate triangle.
    static EMathReturn getBaryCentricCoordinate(int dimension, const double* v0, const double* v1,
                                                const double* v2, const double* point, double* weights);
    static EMathReturn getBaryCentricCoordinate(const Point3& v0, const Point3& v1, const Point3& v2,
                                                const Point3& point, double* weights);

    // Least-squares plane: the gravity centre and the unit normal (oriented so
    // that a closed loop of the points runs anti-clockwise about it, else with
    // its largest component positive); optional in-plane axes and the root
    // mean square distance of the points from the plane. With fewer than three
    // points or collinear points the centre and a normal across them are
    // written and eMathDegenerate is answered; no points: eMathInvalidArgument.
    static EMathReturn fittingPlaneByLSM(const std::vector<Point3>& points, Point3& origin, Point3& normal,
                                         Point3* xAxis = nullptr, Point3* yAxis = nullptr,
                                         double* residual = nullptr);
    // Over the listed points only; an index out of range: eMathInvalidArgument.
    static EMathReturn fittingPlaneByLSM(const std::vector<Point3>& points, const std::vector<int>& indices,
                                         Point3& origin, Point3& normal, Point3* xAxis = nullptr,
                                         Point3* yAxis = nullptr, double* residual = nullptr);
    // Array form: count points of three doubles.
    static EMathReturn fittingPlaneByLSM(const double* points, int count, double* origin, double* normal);

    // Classifies the points within the tolerance: point (point1 the centre),
    // line (point1 a point on it, point2 its unit direction), circle (point1
    // the centre, point2 the unit normal of its plane), plane (point1 the
    // centre, point2 the unit normal) or spatial (point1 the centre).
    static EMathReturn getDistributionPatternByLSM(const std::vector<Point3>& points, double tolerance,
                                                   EDistributionPattern& pattern, Point3& point1, Point3& point2);

    // ---- Centroid of a point set -----------------------------------------

    // The mean of the points; eMathInvalidArgument (gravity untouched) for an
    // empty set.
    static EMathReturn getGravityPoint(const std::vector<Point3>& points, Point3& gravity);

    // ---- Chaining of segments ---------------------------------------------

    // Joins segments into chains by their end points. points holds two points
    // per segment (start, end). Each segment lands in exactly one chain; a
    // chain lists its segments in the order of travel, and directions holds
    // one entry per listed segment (eForward: start to end). A chain grows at
    // both ends while some unused segment has an end within the tolerance of
    // the chain's free end (the nearest such end wins; on equal distances the
    // lower segment index); a closed chain does not grow. Chains come in the
    // order of their lowest segment index. An odd point count, a negative or
    // non-finite tolerance or a non-finite coordinate: eMathInvalidArgument,
    // with both outputs emptied.
    static EMathReturn alignmentSegmentsByNearestPoint(const std::vector<Point3>& points, double tolerance,
                                                       std::vector<std::vector<int>>& chains,
                                                       std::vector<std::vector<EDirection>>& directions);

    // ---- Point on a segment -----------------------------------------------

    // Whether the point lies within the tolerance of the closed segment
    // start-end (3D). The parameter is 0 at start and 1 at end, exactly 0 or 1
    // when the point lies within the tolerance of that end (the nearer end
    // when both are); the distance is the point's distance from the segment.
    // Outputs are written whatever the answer. A segment shorter than 1e-14
    // counts as its start point.
    static bool onLineSegment(const double* point, const double* start, const double* end, double tolerance,
                              double* parameter = nullptr, double* distance = nullptr);
    static bool onLineSegment(const Point3& point, const Point3& start, const Point3& end, double tolerance,
                              double* parameter = nullptr, double* distance = nullptr);

    // ---- Nearest points of two lines ---------------------------------------

    // Nearest pair between the infinite lines p1 + s d1 and p2 + t d2 (3D): the
    // point on each line, their distance and the parameters s and t (0 at the
    // line's point, 1 one direction length further). eMathDegenerate for a
    // zero direction, eMathParallel for parallel lines (outputs untouched).
    static EMathReturn getNearestPntOfLineAndLine(const double* point1, const double* direction1,
                                                  const double* point2, const double* direction2, double* on1,
                                                  double* on2, double* distance = nullptr,
                                                  double* parameter1 = nullptr, double* parameter2 = nullptr);
    static EMathReturn getNearestPntOfLineAndLine(const Point3& point1, const Point3& direction1,
                                                  const Point3& point2, const Point3& direction2, Point3& on1,
                                                  Point3& on2, double* distance = nullptr,
                                                  double* parameter1 = nullptr, double* parameter2 = nullptr);

    // ---- Crossing segment of two triangles ---------------------------------

    // The segment along which triangle a0 a1 a2 crosses triangle b0 b1 b2,
    // given their unit normals. Which side of the other plane each corner
    // lies on is decided exactly (never by the tolerance), so that faces
    // sharing an edge agree on where the crossing line passes. Each end gets,
    // per triangle, its position: ePosCorner with the corner index, ePosEdge
    // with k for the edge from corner k to corner k + 1, else ePosInside; an
    // end within the tolerance of a corner counts as that corner, one within
    // it of an edge as that edge. start lies before end along
    // normalA x normalB. With snapToCorners an end at a corner is moved onto
    // it. eMathSuccess (also for a single touching point, start = end),
    // eMathNoSolution when they do not meet, eMathParallel for coplanar
    // triangles, eMathDegenerate for a triangle without a normal,
    // eMathInvalidArgument for a null output or a non-finite input.
    static EMathReturn getIntersectionSegmentOnTriangles(const Point3& a0, const Point3& a1, const Point3& a2,
                                                         const Point3& b0, const Point3& b1, const Point3& b2,
                                                         Point3& start, Point3& end, const Point3& normalA,
                                                         const Point3& normalB, EPosInfo* positionsA,
                                                         EPosInfo* positionsB, int* elementsA, int* elementsB,
                                                         double tolerance, bool snapToCorners);
    // Sign (1, 0, -1) of ((b - a) x (c - a)) . (d - a), exact.
    static int orientation3D(const Point3& a, const Point3& b, const Point3& c, const Point3& d);
    // ---- Nearest point of a triangle and distance from a line --------------

    // The point of the triangle a, b, c nearest to the point and its distance
    // (not squared). 0, or eMathInvalidArgument for a missing argument; a
    // degenerate triangle answers the nearest point of its sides.
    static int getNearestPointOnTriangle(const double* point, const double* a, const double* b, const double* c,
                                         double* nearest, double& distance);
    // Squared distance of the point from the straight line through a and b
    // (from a when the two coincide).
    static double getPerpendicularSquareDistance(const double* point, const double* a, const double* b);
    // ---- Crossings of two polylines -----------------------------------------

    // Places where the polylines a and b (points in order) come within the
    // tolerance of each other: per pair of segments that do, the nearest pair
    // of points (its middle as the point), in order along a and then along b.
    // A place met again at the shared point of two consecutive segments is
    // reported once. The boxes, when given, reject polylines that cannot
    // meet. The 2D form reads x and y only. eMathInvalidArgument for a
    // negative tolerance, eMathDegenerate for a polyline of fewer than two
    // points; no crossing is success with an empty list.
    static EMathReturn getIntersectionPointsOfTwoPolyline(const std::vector<Point3>& a, const std::vector<Point3>& b,
                                                          double tolerance,
                                                          std::vector<PolylineIntersectionStorageS>& crossings,
                                                          const AABBT<double, 3>* boxA = nullptr,
                                                          const AABBT<double, 3>* boxB = nullptr);
    static EMathReturn getIntersectionPointsOfTwo2DPolyline(const std::vector<Point3>& a,
                                                            const std::vector<Point3>& b, double tolerance,
                                                            std::vector<PolylineIntersectionStorageS>& crossings,
                                                            const AABBT<double, 3>* boxA = nullptr,
                                                            const AABBT<double, 3>* boxB = nullptr);
    // Drops every crossing within the tolerance of one kept before it.
    static void excludeDuplication(std::vector<PolylineIntersectionStorageS>& crossings, double tolerance);
    // Drops every range equal (both ends) to one kept before it; the order of
    // the kept ones stays.
    static void excludeDuplication(std::vector<RangeT<double>>& ranges);
};

} // namespace Numerix
