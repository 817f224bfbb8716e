#include "geometry/GeoBSplineSurface.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "bspline/BSplineBasisList.h"
#include "geometry/DegenerateBoundaryFinder.h"
#include "geometry/GeoBSplineCurve.h"
#include "geometry/GeoSnapout.h"

namespace Vectora {

namespace {

constexpr int kOrderLimit = 64;
constexpr int kQuinticKnots = 6;

void setQuinticPatch(KnotVectorS& kv, double a, double b)
{
    kv.degree = 5;
    kv.periodic = false;
    kv.knots.assign(kQuinticKnots, a);
    kv.knots.insert(kv.knots.end(), kQuinticKnots, b);
    kv.update();
}

void setKnots(KnotVectorS& kv, int degree, bool periodic, const std::vector<double>& knots)
{
    if (degree < 0 || knots.size() < static_cast<std::size_t>(degree) + 1 || !knotsUsable(knots))
        throw std::bad_exception();
    kv.degree = degree;
    kv.periodic = periodic;
    kv.knots = knots;
    kv.update();
}

inline int entryIndex(int a, int b) { return (a + b) * (a + b + 1) / 2 + b; }

} // namespace

GeoBSplineSurface::GeoBSplineSurface(const Numerix::AABBT<double, 2>& box)
{
    setQuinticPatch(m_u, box.getMin()[0], box.getMax()[0]);
    setQuinticPatch(m_v, box.getMin()[1], box.getMax()[1]);
    m_controlPoints.assign(36, Point3());
}

GeoBSplineSurface::GeoBSplineSurface(const Numerix::RangeT<double>& uRange, const Numerix::RangeT<double>& vRange)
{
    setQuinticPatch(m_u, uRange.getLower(), uRange.getUpper());
    setQuinticPatch(m_v, vRange.getLower(), vRange.getUpper());
    m_controlPoints.assign(36, Point3());
}

GeoBSplineSurface::GeoBSplineSurface(int uDegree, int vDegree, const std::vector<double>& uKnots,
                                     const std::vector<double>& vKnots)
{
    setKnots(m_u, uDegree, false, uKnots);
    setKnots(m_v, vDegree, false, vKnots);
    m_controlPoints.assign(static_cast<std::size_t>(nu()) * static_cast<std::size_t>(nv()), Point3());
}

bool GeoBSplineSurface::setKnotVectorsAndControlPoints(const KnotVectorS& u, const KnotVectorS& v,
                                                       const std::vector<Point3>& controlPoints)
{
    const long count = static_cast<long>(u.getControlPointCount()) * static_cast<long>(v.getControlPointCount());
    if (count <= 0 || static_cast<long>(controlPoints.size()) != count) return false;
    m_u = u;
    m_v = v;
    m_controlPoints = controlPoints;
    m_rational = false;
    m_weights.clear();
    return true;
}

GeoBSplineSurface::GeoBSplineSurface(int uDegree, int vDegree, bool uPeriodic, bool vPeriodic,
                                     const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                     const std::vector<Point3>& controlPoints, bool dropRepeated)
{
    if (uDegree < 0 || vDegree < 0 || uKnots.size() < static_cast<std::size_t>(uDegree) + 1 ||
        vKnots.size() < static_cast<std::size_t>(vDegree) + 1)
        throw std::bad_exception();
    const std::size_t inNu = uKnots.size() - static_cast<std::size_t>(uDegree) - 1;
    const std::size_t inNv = vKnots.size() - static_cast<std::size_t>(vDegree) - 1;
    if (controlPoints.size() != inNu * inNv) throw std::bad_exception();

    const bool dropU = dropRepeated && uPeriodic;
    const bool dropV = dropRepeated && vPeriodic;
    if ((dropU && inNu < static_cast<std::size_t>(uDegree)) || (dropV && inNv < static_cast<std::size_t>(vDegree)))
        throw std::bad_exception();
    const std::size_t keepNu = dropU ? inNu - static_cast<std::size_t>(uDegree) : inNu;
    const std::size_t keepNv = dropV ? inNv - static_cast<std::size_t>(vDegree) : inNv;

    std::vector<double> uk(uKnots.begin(), dropU ? uKnots.end() - uDegree : uKnots.end());
    std::vector<double> vk(vKnots.begin(), dropV ? vKnots.end() - vDegree : vKnots.end());
    setKnots(m_u, uDegree, uPeriodic, uk);
    setKnots(m_v, vDegree, vPeriodic, vk);

    m_controlPoints.reserve(keepNu * keepNv);
    for (std::size_t j = 0; j < keepNv; ++j)
        for (std::size_t i = 0; i < keepNu; ++i) m_controlPoints.push_back(controlPoints[j * inNu + i]);
}

GeoBSplineSurface::GeoBSplineSurface(int uDegree, int vDegree, bool uPeriodic, bool vPeriodic,
                                     const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                     const std::vector<Point3>& controlPoints, const std::vector<double>& weights,
                                     bool dropRepeated)
    : GeoBSplineSurface(uDegree, vDegree, uPeriodic, vPeriodic, uKnots, vKnots, controlPoints, dropRepeated)
{
    // A weight per control point: a shorter list would be read beyond its end.
    if (weights.size() != controlPoints.size()) throw std::bad_exception();
    const std::size_t inNu = uKnots.size() - static_cast<std::size_t>(uDegree) - 1;
    const std::size_t keepNu = static_cast<std::size_t>(nu());
    const std::size_t keepNv = static_cast<std::size_t>(nv());
    m_weights.reserve(keepNu * keepNv);
    for (std::size_t j = 0; j < keepNv; ++j)
        for (std::size_t i = 0; i < keepNu; ++i) m_weights.push_back(weights[j * inNu + i]);
    m_rational = true;
}

GeoBSplineSurface::~GeoBSplineSurface() = default;

void GeoBSplineSurface::log(LoggerI& logger, ELogLevel level) const
{
    const wchar_t* name = L"GeoBSplineSurface";
    GeoSnapout::begin(logger, level, name);
    logger.printLine(level, L"degree:%d,%d rational:%s periodic:%s,%s", m_u.degree, m_v.degree,
                     m_rational ? L"true" : L"false", m_u.periodic ? L"true" : L"false",
                     m_v.periodic ? L"true" : L"false");
    logger.printLine(level, L"number of u knot:%d", static_cast<int>(m_u.knots.size()));
    if (level <= 2)
        for (double k : m_u.knots) logger.printLine(level, L"\t%.4f", k);
    logger.printLine(level, L"number of v knot:%d", static_cast<int>(m_v.knots.size()));
    if (level <= 2)
        for (double k : m_v.knots) logger.printLine(level, L"\t%.4f", k);
    logger.printLine(level, L"number of control point:%d", static_cast<int>(m_controlPoints.size()));
    if (level <= 2) {
        for (std::size_t i = 0; i < m_controlPoints.size(); ++i) {
            const Point3& p = m_controlPoints[i];
            if (m_rational)
                logger.printLine(level, L"\t%.4f, %.4f, %.4f, w=%.4f", p[0], p[1], p[2],
                                 i < m_weights.size() ? m_weights[i] : 1.0);
            else
                logger.printLine(level, L"\t%.4f, %.4f, %.4f", p[0], p[1], p[2]);
        }
    }
    GeoSnapout::end(logger, level, name);
}

int GeoBSplineSurface::getGeometricType() const { return eGeoBSplineSurface; }

int GeoBSplineSurface::getDimension() const { return 3; }

int GeoBSplineSurface::getMaxDerivativeOrder() const { return 3; }

bool GeoBSplineSurface::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const
{
    return DegenerateBoundaryFinder::find(*this, m_u.start, m_v.start, m_u.end, m_v.end, tolerance, ranges);
}

bool GeoBSplineSurface::getPeriodicity(ESurfaceParameter direction, int* kind,
                                       Numerix::RangeT<double>* period) const
{
    const KnotVectorS& kv = knotVector(direction == eParameterU ? 0 : 1);
    if (kv.periodic) {
        if (kind) *kind = 1;
        if (period) period->set(kv.start, kv.end);
    } else if (kind) {
        *kind = 2;
    }
    return true;
}

int GeoBSplineSurface::evaluate(double u, double v, int order, Point3* entries) const
{
    if (order < 0 || order >= kOrderLimit) return eGeoCalledStepFailed;
    if (m_rational && order > 3) return eGeoCalledStepFailed;
    const int entryCount = (order + 1) * (order + 2) / 2;
    for (int e = 0; e < entryCount; ++e) entries[e].setZero();
    if (order > 3) return eGeoSuccess;

    if (m_u.periodic) u = wrapPeriodicParameter(u, m_u.start, m_u.end);
    if (m_v.periodic) v = wrapPeriodicParameter(v, m_v.start, m_v.end);
    const int nU = nu();
    const int nV = nv();
    if (static_cast<long>(nU) * nV != static_cast<long>(m_controlPoints.size())) return eGeoSuccess;
    BSplineBasisList ub;
    BSplineBasisList vb;
    ub.evaluate(m_u, nU, u, order, true);
    vb.evaluate(m_v, nV, v, order, true);

    if (!m_rational) {
        for (int jv = 0; jv < vb.size(); ++jv) {
            const double* mv = vb.values(jv);
            const int row = vb.index(jv) * nU;
            // Partial sums over u for each u derivative order.
            double partial[4][3] = {};
            for (int iu = 0; iu < ub.size(); ++iu) {
                const double* nuv = ub.values(iu);
                const Point3& cp = m_controlPoints[row + ub.index(iu)];
                for (int a = 0; a <= order; ++a)
                    for (int c = 0; c < 3; ++c) partial[a][c] += nuv[a] * cp[c];
            }
            for (int a = 0; a <= order; ++a)
                for (int b = 0; a + b <= order; ++b) {
                    Point3& e = entries[entryIndex(a, b)];
                    for (int c = 0; c < 3; ++c) e[c] += mv[b] * partial[a][c];
                }
        }
        return eGeoSuccess;
    }

    // Homogeneous sums A(a, b) in the entries and weight sums W(a, b).
    double w[10] = {};
    for (int jv = 0; jv < vb.size(); ++jv) {
        const double* mv = vb.values(jv);
        const int row = vb.index(jv) * nU;
        double partial[4][3] = {};
        double partialW[4] = {};
        for (int iu = 0; iu < ub.size(); ++iu) {
            const double* nuv = ub.values(iu);
            const int index = row + ub.index(iu);
            const double weight = index < static_cast<int>(m_weights.size()) ? m_weights[index] : 1.0;
            const Point3& cp = m_controlPoints[index];
            for (int a = 0; a <= order; ++a) {
                const double nw = nuv[a] * weight;
                partialW[a] += nw;
                for (int c = 0; c < 3; ++c) partial[a][c] += nw * cp[c];
            }
        }
        for (int a = 0; a <= order; ++a)
            for (int b = 0; a + b <= order; ++b) {
                const int e = entryIndex(a, b);
                w[e] += mv[b] * partialW[a];
                for (int c = 0; c < 3; ++c) entries[e][c] += mv[b] * partial[a][c];
            }
    }
    static constexpr double kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    const double w0 = w[0];
    for (int total = 0; total <= order; ++total) {
        for (int b = 0; b <= total; ++b) {
            const int a = total - b;
            Point3& s = entries[entryIndex(a, b)];
            for (int c = 0; c <= a; ++c)
                for (int d = 0; d <= b; ++d) {
                    if (c == 0 && d == 0) continue;
                    const double factor = kBinomial[a][c] * kBinomial[b][d] * w[entryIndex(c, d)];
                    const Point3& lower = entries[entryIndex(a - c, b - d)];
                    for (int k = 0; k < 3; ++k) s[k] -= factor * lower[k];
                }
            s /= w0;
        }
    }
    return eGeoSuccess;
}

int GeoBSplineSurface::evalPoint(double u, double v, double* point) const
{
    Point3 e[1];
    const int status = evaluate(u, v, 0, e);
    if (status < 0) return status;
    e[0].copyTo(point);
    return status;
}

int GeoBSplineSurface::evalDeriv1(double u, double v, double* p, double* su, double* sv, int, int) const
{
    Point3 e[3];
    const int status = evaluate(u, v, 1, e);
    if (status < 0) return status;
    e[0].copyTo(p);
    e[1].copyTo(su);
    e[2].copyTo(sv);
    return status;
}

int GeoBSplineSurface::evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                                  double* svv, int, int) const
{
    Point3 e[6];
    const int status = evaluate(u, v, 2, e);
    if (status < 0) return status;
    double* out[6] = {p, su, sv, suu, suv, svv};
    for (int i = 0; i < 6; ++i) e[i].copyTo(out[i]);
    return status;
}

int GeoBSplineSurface::evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                                  double* svv, double* suuu, double* suuv, double* suvv, double* svvv, int,
                                  int) const
{
    Point3 e[10];
    const int status = evaluate(u, v, 3, e);
    if (status < 0) return status;
    double* out[10] = {p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv};
    for (int i = 0; i < 10; ++i) e[i].copyTo(out[i]);
    return status;
}

int GeoBSplineSurface::evalDerivatives(Point3* entries, double u, double v, int order, int, int) const
{
    return evaluate(u, v, order, entries);
}

bool GeoBSplineSurface::getParameterBox(Numerix::AABBT<double, 2>& box) const
{
    box.set(Numerix::PointT<double, 2>(m_u.start, m_v.start), Numerix::PointT<double, 2>(m_u.end, m_v.end));
    return true;
}

bool GeoBSplineSurface::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const
{
    u.set(m_u.start, m_u.end);
    v.set(m_v.start, m_v.end);
    return true;
}

int GeoBSplineSurface::transform(const Numerix::Matrix4& matrix)
{
    for (Point3& p : m_controlPoints) Numerix::MathematicalOperator::movePoint(p, matrix, p);
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoBSplineSurface::clone() const
{
    try {
        return std::make_unique<GeoBSplineSurface>(*this);
    } catch (...) {
        return nullptr;
    }
}

int GeoBSplineSurface::getControlPointCount(int direction) const { return direction == 0 ? nu() : nv(); }

int GeoBSplineSurface::getTotalControlPointCount() const { return nu() * nv(); }

bool GeoBSplineSurface::getControlPointLine(int direction, int index, std::vector<Point3>& points) const
{
    points.clear();
    const int nU = nu();
    const int nV = nv();
    if (direction == 0) {
        if (index < 0 || index >= nU) return false;
        for (int j = 0; j < nV; ++j) points.push_back(m_controlPoints[static_cast<std::size_t>(j) * nU + index]);
        return true;
    }
    if (direction == 1) {
        if (index < 0 || index >= nV) return false;
        for (int i = 0; i < nU; ++i) points.push_back(m_controlPoints[static_cast<std::size_t>(index) * nU + i]);
        return true;
    }
    return false;
}

bool GeoBSplineSurface::getControlPoints(std::vector<Point3>& points) const
{
    points = m_controlPoints;
    return true;
}

bool GeoBSplineSurface::getControlPoint(int index, Point3& point) const
{
    if (index < 0 || index >= static_cast<int>(m_controlPoints.size())) return false;
    point = m_controlPoints[index];
    return true;
}

bool GeoBSplineSurface::setControlPoint(int index, const Point3& point)
{
    if (index < 0 || index >= static_cast<int>(m_controlPoints.size())) return false;
    m_controlPoints[index] = point;
    return true;
}

bool GeoBSplineSurface::isRational() const { return m_rational; }

bool GeoBSplineSurface::getWeights(std::vector<double>& weights) const
{
    if (!m_rational) return false;
    weights = m_weights;
    return true;
}

int GeoBSplineSurface::getDegree(int direction) const { return knotVector(direction).degree; }

bool GeoBSplineSurface::getKnotVector(int direction, KnotVectorS& kv) const
{
    kv = knotVector(direction);
    return true;
}

bool GeoBSplineSurface::getKnots(int direction, std::vector<double>& knots) const
{
    knots = knotVector(direction).knots;
    return true;
}

int GeoBSplineSurface::getSpanCount(int direction) const { return knotVector(direction).getSpanCount(); }

bool GeoBSplineSurface::getDistinctKnots(int direction, std::vector<double>& knots) const
{
    knotVector(direction).getDistinctKnots(knots);
    return true;
}

bool GeoBSplineSurface::getDistinctKnotMultiplicities(int direction, std::vector<int>& multiplicities) const
{
    knotVector(direction).getDistinctKnotMultiplicities(multiplicities);
    return true;
}

int GeoBSplineSurface::getContinuity() const
{
    return std::min(bsplineContinuityClass(m_u), bsplineContinuityClass(m_v));
}

bool GeoBSplineSurface::getGrevilleParameters(int direction, std::vector<double>& parameters) const
{
    const KnotVectorS& kv = knotVector(direction);
    BSplineOperator::computeGrevilleParameters(kv.degree, kv.knots, parameters);
    return true;
}

} // namespace Vectora
