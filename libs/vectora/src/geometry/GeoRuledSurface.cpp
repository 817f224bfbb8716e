#include "geometry/GeoRuledSurface.h"

#include <algorithm>
#include <new>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

namespace {

Numerix::RangeT<double> ordered(const Numerix::RangeT<double>& r) {
    return {std::min(r.getLower(), r.getUpper()), std::max(r.getLower(), r.getUpper())};
}

void logCurve(LoggerI& logger, ELogLevel level, const GeoCurveI* curve, const Numerix::RangeT<double>& range,
              int index) {
    if (!curve) {
        logger.printLine(level, L"curve%d is null.", index);
        return;
    }
    logger.printLine(level, L"--- begin snapout curve%d ---", index);
    curve->log(logger, level);
    logger.printLine(level, L"--- end snapout curve%d ---", index);
    logger.printLine(level, L"range of curve%d:%.4f, %.4f", index, range.getLower(), range.getUpper());
}

} // namespace

GeoRuledSurface::GeoRuledSurface(std::unique_ptr<GeoCurveI>&& curve1, const Numerix::RangeT<double>& range1,
                                 std::unique_ptr<GeoCurveI>&& curve2, const Numerix::RangeT<double>& range2,
                                 Numerix::EDirection direction)
    : m_curve1(std::move(curve1)), m_curve2(std::move(curve2)), m_range1(ordered(range1)), m_range2(ordered(range2)),
      m_direction(static_cast<int>(direction)) {}

GeoRuledSurface::GeoRuledSurface(const GeoRuledSurface& other)
    : detail::SurfaceEvaluation<GeoRuledSurfaceI>(), m_range1(other.m_range1), m_range2(other.m_range2),
      m_direction(other.m_direction) {
    if (other.m_curve1 && !(m_curve1 = other.m_curve1->clone())) throw std::bad_alloc();
    if (other.m_curve2 && !(m_curve2 = other.m_curve2->clone())) throw std::bad_alloc();
}

void GeoRuledSurface::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoRuledSurface ---");
    logger.printLine(level, m_direction != 0 ? L"opposite_direction curve pair." : L"same_direction curve pair.");
    logCurve(logger, level, m_curve1.get(), m_range1, 1);
    logCurve(logger, level, m_curve2.get(), m_range2, 2);
    logger.printLine(level, L"--- end snapout GeoRuledSurface ---");
}

int GeoRuledSurface::getGeometricType() const { return eGeoRuledSurface; }
int GeoRuledSurface::getDimension() const { return 3; }
int GeoRuledSurface::getMaxDerivativeOrder() const { return 2; }

bool GeoRuledSurface::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoRuledSurface::getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const {
    if (!m_curve1 || !m_curve2) return false;
    if (direction != eParameterU) {
        if (kind) *kind = 2;
        return true;
    }
    int kind1 = 2, kind2 = 2;
    if (!m_curve1->getPeriodicity(&kind1, nullptr) || !m_curve2->getPeriodicity(&kind2, nullptr)) return false;
    const bool periodic = kind1 == 1 || kind2 == 1;
    if (kind) *kind = periodic ? 1 : 2;
    if (periodic && period) period->set(0.0, 1.0);
    return true;
}

int GeoRuledSurface::evaluate(double u, double v, int order, Point3* rows, int uSide) const {
    if (!m_curve1 || !m_curve2) return eGeoNotSetUp;
    if (!(u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0)) return eGeoNotSetUp;
    const double l1 = m_range1.getLength();
    const double l2 = m_range2.getLength();
    const double sigma = m_direction == 0 ? 1.0 : -1.0;
    const double t1 = m_range1.getLower() + u * l1;
    const double t2 = m_direction == 0 ? m_range2.getLower() + u * l2 : m_range2.getLower() + (1.0 - u) * l2;
    Point3 c1[4], c2[4];
    for (int i = 0; i < 4; ++i) c1[i] = c2[i] = Point3(0, 0, 0);
    int status = order == 0 ? m_curve1->evalPoint(t1, c1[0]) : m_curve1->evalDerivatives(c1, t1, order, uSide);
    if (status < 0) return status;
    status = order == 0 ? m_curve2->evalPoint(t2, c2[0]) : m_curve2->evalDerivatives(c2, t2, order, uSide);
    if (status < 0) return status;
    rows[0] = c1[0] * (1.0 - v) + c2[0] * v;
    if (order >= 1) {
        rows[1] = c1[1] * ((1.0 - v) * l1) + c2[1] * (v * sigma * l2);
        rows[2] = c2[0] - c1[0];
    }
    if (order >= 2) {
        rows[3] = c1[2] * ((1.0 - v) * l1 * l1) + c2[2] * (v * l2 * l2);
        rows[4] = c2[1] * (sigma * l2) - c1[1] * l1;
        rows[5] = Point3(0, 0, 0);
    }
    return eGeoSuccess;
}

int GeoRuledSurface::evalNormal(double, double, double*) const { return eGeoNotSupported; }

bool GeoRuledSurface::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    box.set({0.0, 0.0}, {1.0, 1.0});
    return true;
}

bool GeoRuledSurface::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    u.set(0.0, 1.0);
    v.set(0.0, 1.0);
    return true;
}

int GeoRuledSurface::transform(const Numerix::Matrix4& matrix) {
    for (GeoCurveI* curve : {m_curve1.get(), m_curve2.get()}) {
        if (!curve) continue;
        const int status = curve->transform(matrix);
        if (status < 0) return status;
    }
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoRuledSurface::clone() const {
    try {
        return std::make_unique<GeoRuledSurface>(*this);
    } catch (...) {
        return nullptr;
    }
}

GeoCurveI* GeoRuledSurface::getCurve1() const { return m_curve1.get(); }
const Numerix::RangeT<double>& GeoRuledSurface::getRange1() const { return m_range1; }
GeoCurveI* GeoRuledSurface::getCurve2() const { return m_curve2.get(); }
const Numerix::RangeT<double>& GeoRuledSurface::getRange2() const { return m_range2; }

} // namespace Vectora
