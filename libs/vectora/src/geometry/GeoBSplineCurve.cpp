#include "geometry/GeoBSplineCurve.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "bspline/BSplineBasisList.h"
#include "geometry/GeoSnapout.h"

namespace Vectora {

namespace {

constexpr int kOrderLimit = 64;

} // namespace

int bsplineContinuityClass(const KnotVectorS& knotVector)
{
    const int nd = static_cast<int>(knotVector.distinctKnotIndices.size());
    if (nd <= 2) return 0;
    std::vector<int> multiplicities;
    knotVector.getDistinctKnotMultiplicities(multiplicities);
    int m = knotVector.periodic ? multiplicities.front() : 0;
    for (int j = 1; j <= nd - 2; ++j) m = std::max(m, multiplicities[j]);
    const int d = knotVector.degree - m;
    if (d <= 0) return 0;
    return std::min(d, 3);
}

bool knotsUsable(const std::vector<double>& knots)
{
    for (std::size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i])) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
    }
    return true;
}

GeoBSplineCurve::GeoBSplineCurve(int dimension) : m_dimension(dimension)
{
    m_knotVector.degree = 3;
    m_knotVector.periodic = false;
}

GeoBSplineCurve::GeoBSplineCurve(int dimension, int degree, bool periodic, double a, double b)
    : m_dimension(dimension)
{
    if (degree < 0) throw std::bad_exception();
    m_knotVector.degree = degree;
    m_knotVector.periodic = periodic;
    m_knotVector.knots.assign(static_cast<std::size_t>(degree) + 1, a);
    m_knotVector.knots.insert(m_knotVector.knots.end(), static_cast<std::size_t>(degree) + 1, b);
    m_knotVector.update();
    m_controlPoints.assign(static_cast<std::size_t>(degree) + 1, Point3());
}

GeoBSplineCurve::GeoBSplineCurve(int dimension, int degree, const std::vector<double>& knots)
    : m_dimension(dimension)
{
    const long count = static_cast<long>(knots.size()) - degree - 1;
    if (degree < 0 || count < 0 || !knotsUsable(knots)) throw std::bad_exception();
    m_knotVector.degree = degree;
    m_knotVector.knots = knots;
    m_knotVector.update();
    m_controlPoints.assign(static_cast<std::size_t>(count), Point3());
}

GeoBSplineCurve::GeoBSplineCurve(int dimension, int degree, bool periodic, const std::vector<double>& knots,
                                 const std::vector<Point3>& controlPoints, bool dropRepeated)
    : m_dimension(dimension)
{
    // Unordered knots would make every span search meaningless: refused like a count mismatch.
    if (degree < 0 || knots.size() != controlPoints.size() + static_cast<std::size_t>(degree) + 1 ||
        !knotsUsable(knots))
        throw std::bad_exception();
    m_knotVector.degree = degree;
    m_knotVector.periodic = periodic;
    if (periodic && dropRepeated) {
        if (controlPoints.size() < static_cast<std::size_t>(degree)) throw std::bad_exception();
        m_knotVector.knots.assign(knots.begin(), knots.end() - degree);
        m_controlPoints.assign(controlPoints.begin(), controlPoints.end() - degree);
    } else {
        m_knotVector.knots = knots;
        m_controlPoints = controlPoints;
    }
    m_knotVector.update();
}

GeoBSplineCurve::GeoBSplineCurve(int dimension, int degree, bool periodic, const std::vector<double>& knots,
                                 const std::vector<Point3>& controlPoints, const std::vector<double>& weights,
                                 bool dropRepeated)
    : GeoBSplineCurve(dimension, degree, periodic, knots, controlPoints, dropRepeated)
{
    // A weight per control point: a shorter list would be read beyond its end.
    if (weights.size() != controlPoints.size()) throw std::bad_exception();
    m_weights.assign(weights.begin(), weights.begin() + static_cast<long>(m_controlPoints.size()));
    m_rational = true;
}

GeoBSplineCurve::~GeoBSplineCurve() = default;

void GeoBSplineCurve::log(LoggerI& logger, ELogLevel level) const
{
    const wchar_t* name = L"GeoBSplineCurve";
    GeoSnapout::begin(logger, level, name);
    logger.printLine(level, L"dim:%d degree:%d rational:%s periodic:%s", m_dimension, m_knotVector.degree,
                     m_rational ? L"true" : L"false", m_knotVector.periodic ? L"true" : L"false");
    logger.printLine(level, L"number of knot:%d", static_cast<int>(m_knotVector.knots.size()));
    if (level <= 2)
        for (double k : m_knotVector.knots) logger.printLine(level, L"\t%.4f", k);
    logger.printLine(level, L"number of control point:%d", static_cast<int>(m_controlPoints.size()));
    if (level <= 2) {
        for (std::size_t i = 0; i < m_controlPoints.size(); ++i) {
            const Point3& p = m_controlPoints[i];
            const double w = m_rational && i < m_weights.size() ? m_weights[i] : 1.0;
            if (m_dimension == 3) {
                if (m_rational) logger.printLine(level, L"\t%.4f, %.4f, %.4f, w=%.4f", p[0], p[1], p[2], w);
                else logger.printLine(level, L"\t%.4f, %.4f, %.4f", p[0], p[1], p[2]);
            } else {
                if (m_rational) logger.printLine(level, L"\t%.4f, %.4f, w=%.4f", p[0], p[1], w);
                else logger.printLine(level, L"\t%.4f, %.4f", p[0], p[1]);
            }
        }
    }
    GeoSnapout::end(logger, level, name);
}

int GeoBSplineCurve::getGeometricType() const { return eGeoBSplineCurve; }

int GeoBSplineCurve::getDimension() const { return m_dimension; }

int GeoBSplineCurve::getMaxDerivativeOrder() const { return 3; }

bool GeoBSplineCurve::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const
{
    ranges.clear();
    for (double t : {m_knotVector.start, m_knotVector.end}) {
        double d1[3] = {0.0, 0.0, 0.0};
        if (evalDeriv1(t, d1, -1) < 0) return false;
        if (tolerance > std::fabs(d1[0]) + std::fabs(d1[1]) + std::fabs(d1[2]))
            ranges.push_back(DegenerateRangeS{1, t, t});
    }
    return true;
}

bool GeoBSplineCurve::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const
{
    if (m_knotVector.periodic) {
        if (kind) *kind = 1;
        if (period) period->set(m_knotVector.start, m_knotVector.end);
    } else if (kind) {
        *kind = 2;
    }
    return true;
}

int GeoBSplineCurve::evaluate(double t, int order, Point3* rows) const
{
    if (order < 0 || order >= kOrderLimit) return eGeoCalledStepFailed;
    if (m_rational && order > 3) return eGeoCalledStepFailed;
    const int dim = std::clamp(m_dimension, 0, 3);
    for (int k = 0; k <= order; ++k)
        for (int c = 0; c < dim; ++c) rows[k][c] = 0.0;
    // Orders above 3 of a non-rational curve are answered with zero rows.
    if (order > 3) return eGeoSuccess;

    if (m_knotVector.periodic) t = wrapPeriodicParameter(t, m_knotVector.start, m_knotVector.end);
    BSplineBasisList basis;
    basis.evaluate(m_knotVector, static_cast<int>(m_controlPoints.size()), t, order, true);
    accumulate(basis, order, rows);
    return eGeoSuccess;
}

bool GeoBSplineCurve::evalPointInSpan(Point3* rows, double t, int order, int first, int last) const
{
    if (order < 0 || order >= kOrderLimit || (m_rational && order > 3)) return false;
    const int dim = std::clamp(m_dimension, 0, 3);
    for (int k = 0; k <= order; ++k)
        for (int c = 0; c < dim; ++c) rows[k][c] = 0.0;
    if (order > 3) return true;
    BSplineBasisList basis;
    basis.evaluateRange(m_knotVector, static_cast<int>(m_controlPoints.size()), t, order, first, last, true);
    accumulate(basis, order, rows);
    return true;
}

void GeoBSplineCurve::accumulate(const BSplineBasisList& basis, int order, Point3* rows) const
{
    const int dim = std::clamp(m_dimension, 0, 3);
    if (!m_rational) {
        for (int j = 0; j < basis.size(); ++j) {
            const double* values = basis.values(j);
            const Point3& cp = m_controlPoints[basis.index(j)];
            for (int k = 0; k <= order; ++k)
                for (int c = 0; c < dim; ++c) rows[k][c] += values[k] * cp[c];
        }
        return;
    }

    double weightSums[4] = {0.0, 0.0, 0.0, 0.0};
    for (int j = 0; j < basis.size(); ++j) {
        const int i = basis.index(j);
        const double* values = basis.values(j);
        const double w = i < static_cast<int>(m_weights.size()) ? m_weights[i] : 1.0;
        const Point3& cp = m_controlPoints[i];
        for (int k = 0; k <= order; ++k) {
            const double nw = values[k] * w;
            weightSums[k] += nw;
            for (int c = 0; c < dim; ++c) rows[k][c] += nw * cp[c];
        }
    }
    // Quotient rule on the homogeneous rows: C(j) = (A(j) - sum binom(j,m) W(m) C(j-m)) / W(0).
    static constexpr double kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    const double w0 = weightSums[0];
    for (int j = 0; j <= order; ++j) {
        for (int c = 0; c < dim; ++c) {
            double value = rows[j][c];
            for (int m = 1; m <= j; ++m) value -= kBinomial[j][m] * weightSums[m] * rows[j - m][c];
            rows[j][c] = value / w0;
        }
    }
}

int GeoBSplineCurve::evalSingle(double t, int order, double* out) const
{
    Point3 rows[4];
    const int status = evaluate(t, order, rows);
    if (status < 0) return status;
    const int dim = std::clamp(m_dimension, 0, 3);
    for (int c = 0; c < dim; ++c) out[c] = rows[order][c];
    return status;
}

int GeoBSplineCurve::evalPoint(double t, double* point) const { return evalSingle(t, 0, point); }

int GeoBSplineCurve::evalPoint(double t, Point3& point) const
{
    point.setZero();
    return evalSingle(t, 0, point.data());
}

int GeoBSplineCurve::evalDeriv1(double t, double* d1, int) const { return evalSingle(t, 1, d1); }
int GeoBSplineCurve::evalDeriv1(double t, Point3& d1, int) const { return evalSingle(t, 1, d1.data()); }
int GeoBSplineCurve::evalDeriv2(double t, double* d2, int) const { return evalSingle(t, 2, d2); }
int GeoBSplineCurve::evalDeriv2(double t, Point3& d2, int) const { return evalSingle(t, 2, d2.data()); }
int GeoBSplineCurve::evalDeriv3(double t, double* d3, int) const { return evalSingle(t, 3, d3); }
int GeoBSplineCurve::evalDeriv3(double t, Point3& d3, int) const { return evalSingle(t, 3, d3.data()); }

int GeoBSplineCurve::evalDerivatives(Point3* rows, double t, int order, int) const
{
    return evaluate(t, order, rows);
}

bool GeoBSplineCurve::getParameterRange(Numerix::RangeT<double>& range) const
{
    range.set(m_knotVector.start, m_knotVector.end);
    return true;
}

int GeoBSplineCurve::translate(const double* offset)
{
    for (Point3& p : m_controlPoints) {
        p[0] += offset[0];
        p[1] += offset[1];
    }
    return eGeoSuccess;
}

int GeoBSplineCurve::translate(const Point3& offset)
{
    if (m_dimension != 3) return eGeoWrongDimension;
    for (Point3& p : m_controlPoints) p += offset;
    return eGeoSuccess;
}

int GeoBSplineCurve::transform(const Numerix::Matrix3& matrix)
{
    if (m_dimension != 2) return eGeoWrongDimension;
    for (Point3& p : m_controlPoints) Numerix::MathematicalOperator::movePoint(p.data(), matrix, p.data());
    return eGeoSuccess;
}

int GeoBSplineCurve::transform(const Numerix::Matrix4& matrix)
{
    if (m_dimension != 3) return eGeoWrongDimension;
    for (Point3& p : m_controlPoints) Numerix::MathematicalOperator::movePoint(p, matrix, p);
    return eGeoSuccess;
}

bool GeoBSplineCurve::getBoundaryBox(const Numerix::RangeT<double>&, double, Numerix::AABBT<double, 3>&) const
{
    return false;
}

std::unique_ptr<GeoCurveI> GeoBSplineCurve::clone() const
{
    try {
        return std::make_unique<GeoBSplineCurve>(*this);
    } catch (...) {
        return nullptr;
    }
}

int GeoBSplineCurve::getControlPointCount() const { return static_cast<int>(m_controlPoints.size()); }

bool GeoBSplineCurve::getControlPoints(std::vector<Point3>& points) const
{
    points = m_controlPoints;
    return true;
}

bool GeoBSplineCurve::getControlPoint(int index, Point3& point) const
{
    if (index < 0 || index >= static_cast<int>(m_controlPoints.size())) return false;
    point[0] = m_controlPoints[index][0];
    point[1] = m_controlPoints[index][1];
    if (m_dimension == 3) point[2] = m_controlPoints[index][2];
    return true;
}

bool GeoBSplineCurve::setControlPoint(int index, const Point3& point)
{
    if (index < 0 || index >= static_cast<int>(m_controlPoints.size())) return false;
    m_controlPoints[index] = point;
    return true;
}

bool GeoBSplineCurve::isRational() const { return m_rational; }

bool GeoBSplineCurve::getWeights(std::vector<double>& weights) const
{
    if (!m_rational) return false;
    weights = m_weights;
    return true;
}

int GeoBSplineCurve::getDegree() const { return m_knotVector.degree; }

bool GeoBSplineCurve::getKnotVector(KnotVectorS& knotVector) const
{
    knotVector = m_knotVector;
    return true;
}

bool GeoBSplineCurve::getKnots(std::vector<double>& knots) const
{
    knots = m_knotVector.knots;
    return true;
}

int GeoBSplineCurve::getSpanCount() const { return m_knotVector.getSpanCount(); }

bool GeoBSplineCurve::getDistinctKnots(std::vector<double>& knots) const
{
    m_knotVector.getDistinctKnots(knots);
    return true;
}

bool GeoBSplineCurve::getDistinctKnotMultiplicities(std::vector<int>& multiplicities) const
{
    m_knotVector.getDistinctKnotMultiplicities(multiplicities);
    return true;
}

bool GeoBSplineCurve::isClamped(int end) const
{
    if (m_knotVector.distinctKnotIndices.size() < 2 || (end != 0 && end != 1)) return false;
    std::vector<int> multiplicities;
    m_knotVector.getDistinctKnotMultiplicities(multiplicities);
    const int multiplicity = end == 0 ? multiplicities.front() : multiplicities.back();
    return multiplicity > m_knotVector.degree;
}

int GeoBSplineCurve::getContinuity() const { return bsplineContinuityClass(m_knotVector); }

bool GeoBSplineCurve::getGrevilleParameters(std::vector<double>& parameters) const
{
    BSplineOperator::computeGrevilleParameters(m_knotVector.degree, m_knotVector.knots, parameters);
    return true;
}

bool GeoBSplineCurve::setKnotVectorAndControlPoints(const KnotVectorS& knotVector, const std::vector<Point3>& points)
{
    if (knotVector.degree < 0 ||
        knotVector.knots.size() != points.size() + static_cast<std::size_t>(knotVector.degree) + 1 ||
        !knotsUsable(knotVector.knots))
        return false;
    KnotVectorS copy = knotVector;
    copy.update();
    std::vector<Point3> pointsCopy = points;
    m_knotVector = std::move(copy);
    m_controlPoints = std::move(pointsCopy);
    m_rational = false;
    return true;
}

} // namespace Vectora
