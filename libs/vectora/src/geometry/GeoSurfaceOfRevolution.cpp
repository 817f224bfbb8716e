#include "geometry/GeoSurfaceOfRevolution.h"

#include <cmath>
#include <exception>
#include <new>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/EPointType.h>
#include <vectora/GeometricOperator.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoSurfaceOfRevolution::GeoSurfaceOfRevolution(const double* axisPoint, const double* axisDirection,
                                               std::unique_ptr<GeoCurveI>& generatrix)
    : m_axisPoint(AnalyticFrame::fromArray(axisPoint)), m_axisDirection(AnalyticFrame::fromArray(axisDirection)),
      m_rotationDirection(1) {
    if (!m_axisDirection.normalize(AnalyticFrame::kEpsilon)) throw std::bad_exception();
    m_generatrix = std::move(generatrix);
}

GeoSurfaceOfRevolution::GeoSurfaceOfRevolution(const GeoSurfaceOfRevolution& other)
    : detail::SurfaceEvaluation<GeoSurfaceOfRevolutionI>(), m_axisPoint(other.m_axisPoint),
      m_axisDirection(other.m_axisDirection), m_rotationDirection(other.m_rotationDirection) {
    if (other.m_generatrix) {
        m_generatrix = other.m_generatrix->clone();
        if (!m_generatrix) throw std::bad_alloc();
    }
}

void GeoSurfaceOfRevolution::log(LoggerI& logger, ELogLevel level) const {
    const Point3& o = m_axisPoint;
    const Point3& a = m_axisDirection;
    logger.printLine(level, L"--- begin snapout GeoSurfaceOfRevolution ---");
    logger.printLine(level, L"center:%.4f, %.4f, %.4f", o[0], o[1], o[2]);
    logger.printLine(level, L"axis:%.4f, %.4f, %.4f", a[0], a[1], a[2]);
    if (m_generatrix) {
        logger.printLine(level, L"--- begin snapout generatrix ---");
        m_generatrix->log(logger, level);
        logger.printLine(level, L"--- end snapout generatrix ---");
    } else {
        logger.printLine(level, L"generatrix is null.");
    }
    logger.printLine(level, m_rotationDirection != 0 ? L"anti_clock_wize" : L"clock_wize");
    logger.printLine(level, L"--- end snapout GeoSurfaceOfRevolution ---");
}

int GeoSurfaceOfRevolution::getGeometricType() const { return eGeoSurfaceOfRevolution; }
int GeoSurfaceOfRevolution::getDimension() const { return 3; }
int GeoSurfaceOfRevolution::getMaxDerivativeOrder() const { return 3; }

// The lines v = b where the generatrix meets the axis: chords of a sampling
// that pass near the axis seed a search for the nearest generatrix point.
bool GeoSurfaceOfRevolution::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const {
    ranges.clear();
    if (!m_generatrix) return false;
    Numerix::RangeT<double> range;
    int kind = 2;
    if (!(m_generatrix->getPeriodicity(&kind, &range) && kind == 1) && !m_generatrix->getParameterRange(range))
        return false;
    std::vector<Point3> points;
    std::vector<double> parameters;
    if (GeometricOperator::getPointsByMidpointSubdivision(*m_generatrix, range, Numerix::eForward, 10.0 * tolerance,
                                                          points, parameters, false, nullptr, 16, 1000000) < 0)
        return false;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Point3 onAxis, onSegment;
        double distance = 0.0, s = 0.0;
        if (Numerix::MathematicalOperator::getNearestPntOfLineAndLineSegment(
                m_axisPoint, m_axisDirection, points[i], points[i + 1], onAxis, onSegment, distance, nullptr, &s) < 0)
            continue;
        // Only a filter (the touch itself is tested below): a chord may lie up
        // to the sampling tolerance off the curve, and the nearest pair of a
        // long chord carries the rounding of its far ends.
        const double slack = 10.0 * tolerance + 1e-13 * ((points[i] - m_axisPoint).length() +
                                                          (points[i + 1] - m_axisPoint).length());
        const double near = std::sqrt(2.0) * tolerance + slack;
        if (!(onAxis.squaredDistance(onSegment) < near * near)) continue;
        const double t0 = (1.0 - s) * parameters[i] + s * parameters[i + 1];
        double b = t0;
        if (GeometricOperator::getNearestPnt(m_axisPoint.data(), m_axisDirection.data(), *m_generatrix, t0, tolerance,
                                             eParameter, &b, 16, &range) < 0)
            continue;
        Point3 p(0, 0, 0), foot;
        if (m_generatrix->evalPoint(b, p) < 0) continue;
        if (Numerix::MathematicalOperator::getNearestPntOfLine(m_axisPoint, m_axisDirection, p, foot) < 0) continue;
        if (!(p.squaredDistance(foot) < tolerance * tolerance)) continue;
        DegenerateUVRangeS record;
        record.kind = 2;
        record.first = Numerix::PointT<double, 2>(0.0, b);
        record.second = Numerix::PointT<double, 2>(1.0, 0.0);
        ranges.push_back(record);
    }
    return true;
}

bool GeoSurfaceOfRevolution::getPeriodicity(ESurfaceParameter direction, int* kind,
                                            Numerix::RangeT<double>* period) const {
    if (direction == eParameterU) {
        if (kind) *kind = 1;
        if (period) period->set(0.0, AnalyticFrame::kTwoPi);
        return true;
    }
    if (!m_generatrix) return false;
    m_generatrix->getPeriodicity(kind, period);
    return true;
}

GeoSurfaceOfRevolution::Point3 GeoSurfaceOfRevolution::rotated(int j, double c, double s, const Point3& x) const {
    const double eps = m_rotationDirection != 0 ? 1.0 : -1.0;
    const Point3& a = m_axisDirection;
    const Point3 ax = a.cross(x) * eps;
    const Point3 along = a * a.dot(x);
    switch (j) {
    case 0: return x * c + ax * s + along * (1.0 - c);
    case 1: return x * -s + ax * c + along * s;
    case 2: return x * -c - ax * s + along * c;
    default: return x * s - ax * c - along * s;
    }
}

int GeoSurfaceOfRevolution::evaluate(double u, double v, int order, Point3* rows, int) const {
    if (!m_generatrix) return eGeoNotSetUp;
    Point3 curve[4];
    for (Point3& p : curve) p = Point3(0, 0, 0);
    const int status = m_generatrix->evalDerivatives(curve, v, order, -1);
    if (status < 0) return status;
    const double angle = AnalyticFrame::reduceAngle(u);
    const double c = std::cos(angle), s = std::sin(angle);
    const Point3 d0 = curve[0] - m_axisPoint;
    rows[0] = m_axisPoint + rotated(0, c, s, d0);
    // Row layout: (u-order j, v-order k) for Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv.
    static constexpr int kJ[10] = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0};
    static constexpr int kK[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    for (int i = 1; i < rowCount(order); ++i) {
        const Point3& x = kK[i] == 0 ? d0 : curve[kK[i]];
        rows[i] = rotated(kJ[i], c, s, x);
    }
    return eGeoSuccess;
}

bool GeoSurfaceOfRevolution::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    Numerix::RangeT<double> u, v;
    if (!getParameterRanges(u, v)) return false;
    box.set({u.getLower(), v.getLower()}, {u.getUpper(), v.getUpper()});
    return true;
}

bool GeoSurfaceOfRevolution::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    u.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    if (!m_generatrix) return false;
    return m_generatrix->getParameterRange(v);
}

int GeoSurfaceOfRevolution::transform(const Numerix::Matrix4& matrix) {
    Numerix::MathematicalOperator::movePoint(m_axisPoint, matrix, m_axisPoint);
    Numerix::MathematicalOperator::rotationVector(m_axisDirection, matrix, m_axisDirection);
    if (m_generatrix) m_generatrix->transform(matrix);
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoSurfaceOfRevolution::clone() const {
    try {
        return std::make_unique<GeoSurfaceOfRevolution>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoSurfaceOfRevolution::getAxisPoint(double* point) const { AnalyticFrame::toArray(m_axisPoint, point); }
GeoSurfaceOfRevolution::Point3 GeoSurfaceOfRevolution::getAxisPoint() const { return m_axisPoint; }

void GeoSurfaceOfRevolution::getAxisDirection(double* direction) const {
    AnalyticFrame::toArray(m_axisDirection, direction);
}

GeoSurfaceOfRevolution::Point3 GeoSurfaceOfRevolution::getAxisDirection() const { return m_axisDirection; }
GeoCurveI* GeoSurfaceOfRevolution::getGeneratrix() const { return m_generatrix.get(); }
int GeoSurfaceOfRevolution::getRotationDirection() const { return m_rotationDirection; }
void GeoSurfaceOfRevolution::setAxisPoint(const double* point) { m_axisPoint = AnalyticFrame::fromArray(point); }
void GeoSurfaceOfRevolution::setAxisPoint(const Point3& point) { m_axisPoint = point; }

bool GeoSurfaceOfRevolution::setAxisDirection(const double* direction) {
    const Point3 d = AnalyticFrame::fromArray(direction);
    const double len = d.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    m_axisDirection = d / len;
    return true;
}

bool GeoSurfaceOfRevolution::setAxisDirection(const Point3& direction) { return setAxisDirection(direction.data()); }
void GeoSurfaceOfRevolution::setRotationDirection(int direction) { m_rotationDirection = direction; }

void GeoSurfaceOfRevolution::setGeneratrix(std::unique_ptr<GeoCurveI>&& generatrix) {
    if (&generatrix != &m_generatrix) m_generatrix = std::move(generatrix);
}

int GeoSurfaceOfRevolution::reservedOperation() const { return eGeoNotSupported; }

} // namespace Vectora
