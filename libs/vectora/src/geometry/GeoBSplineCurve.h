#pragma once

#include <memory>
#include <vector>

#include <numerix/PointT.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/KnotVectorS.h>

namespace Vectora {

class BSplineBasisList;

// Planar or spatial B-spline curve. Periodic curves store n control points
// and n + p + 1 knots; the functions before control point 0 are those of the
// last control points one period further on.
class GeoBSplineCurve final : public GeoBSplineCurveI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    explicit GeoBSplineCurve(int dimension);
    // One span over [a, b] with degree + 1 zero control points.
    GeoBSplineCurve(int dimension, int degree, bool periodic, double a, double b);
    GeoBSplineCurve(int dimension, int degree, const std::vector<double>& knots);
    // Throws std::bad_exception when knot count != control point count + degree + 1.
    GeoBSplineCurve(int dimension, int degree, bool periodic, const std::vector<double>& knots,
                    const std::vector<Point3>& controlPoints, bool dropRepeated);
    GeoBSplineCurve(int dimension, int degree, bool periodic, const std::vector<double>& knots,
                    const std::vector<Point3>& controlPoints, const std::vector<double>& weights, bool dropRepeated);
    GeoBSplineCurve(const GeoBSplineCurve& other) = default;
    GeoBSplineCurve& operator=(const GeoBSplineCurve&) = delete;
    ~GeoBSplineCurve() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;
    int evalPoint(double t, double* point) const override;
    int evalPoint(double t, Point3& point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv1(double t, Point3& d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv2(double t, Point3& d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDeriv3(double t, Point3& d3, int side) const override;
    int evalDerivatives(Point3* rows, double t, int order, int side) const override;

    bool getParameterRange(Numerix::RangeT<double>& range) const override;
    int translate(const double* offset) override;
    int translate(const Point3& offset) override;
    int transform(const Numerix::Matrix3& matrix) override;
    int transform(const Numerix::Matrix4& matrix) override;
    bool getBoundaryBox(const Numerix::RangeT<double>& range, double unused,
                        Numerix::AABBT<double, 3>& box) const override;
    std::unique_ptr<GeoCurveI> clone() const override;

    int getControlPointCount() const override;
    bool getControlPoints(std::vector<Point3>& points) const override;
    bool getControlPoint(int index, Point3& point) const override;
    bool setControlPoint(int index, const Point3& point) override;
    bool isRational() const override;
    bool getWeights(std::vector<double>& weights) const override;
    int getDegree() const override;
    bool getKnotVector(KnotVectorS& knotVector) const override;
    bool getKnots(std::vector<double>& knots) const override;
    int getSpanCount() const override;
    bool getDistinctKnots(std::vector<double>& knots) const override;
    bool getDistinctKnotMultiplicities(std::vector<int>& multiplicities) const override;
    bool isClamped(int end) const override;
    int getContinuity() const override;
    bool getGrevilleParameters(std::vector<double>& parameters) const override;
    bool setKnotVectorAndControlPoints(const KnotVectorS& knotVector, const std::vector<Point3>& points) override;

    // Rows 0..order at t from the functions [first, last) of the span that
    // KnotVectorS::findSpan gave for t (t already wrapped and clamped); false
    // for an order of 64 or more, or above 3 for a rational curve.
    bool evalPointInSpan(Point3* rows, double t, int order, int first, int last) const;

private:
    // Rows 0..order of the curve at t; -50 beyond the order limits.
    int evaluate(double t, int order, Point3* rows) const;
    int evalSingle(double t, int order, double* out) const;
    void accumulate(const BSplineBasisList& basis, int order, Point3* rows) const;

    int m_dimension;
    KnotVectorS m_knotVector;
    bool m_rational = false;
    std::vector<Point3> m_controlPoints;
    std::vector<double> m_weights;
};

// Continuity class 0..3 of a knot vector as the B-spline classes report it.
int bsplineContinuityClass(const KnotVectorS& knotVector);

// Knot values that evaluation can use: finite and non-decreasing.
bool knotsUsable(const std::vector<double>& knots);

} // namespace Vectora
