// Curves made of a surface: iso-parametric curves and uv curves lifted onto it.
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoIsoParametricUVCurveFunction.h>

#include <algorithm>

#include <numerix/LoggerI.h>
#include <vectora/DegenerateUVRangeS.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

using Point3 = Numerix::PointT<double, 3>;

// ---- Iso-parametric curve ---------------------------------------------------

GeoIsoParametricUVCurveFunction::GeoIsoParametricUVCurveFunction(const GeoSurfaceFunctionI& surface, int direction,
                                                                 double fixedValue)
    : m_surface(&surface), m_direction(direction), m_fixed(fixedValue) {}

GeoIsoParametricUVCurveFunction::~GeoIsoParametricUVCurveFunction() = default;

void GeoIsoParametricUVCurveFunction::setParameter(int direction, double fixedValue) {
    m_direction = direction;
    m_fixed = fixedValue;
}

void GeoIsoParametricUVCurveFunction::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoIsoParametricUVCurveFunction ---");
    if (m_surface) {
        logger.printLine(level, L"--- begin snapout surface ---");
        m_surface->log(logger, level);
        logger.printLine(level, L"--- end snapout surface ---");
    } else {
        logger.printLine(level, L"no reference surface.");
    }
    logger.printLine(level, m_direction == 0 ? L"parameter_direction:U" : L"parameter_direction:V");
    logger.printLine(level, m_direction == 0 ? L"fixed V:%.4f" : L"fixed U:%.4f", m_fixed);
    logger.printLine(level, L"--- end snapout GeoIsoParametricUVCurveFunction ---");
}

int GeoIsoParametricUVCurveFunction::getGeometricType() const { return eGeoCurveOnSurface; }
int GeoIsoParametricUVCurveFunction::getDimension() const { return 3; }

int GeoIsoParametricUVCurveFunction::getMaxDerivativeOrder() const {
    return m_surface ? std::min(m_surface->getMaxDerivativeOrder(), 3) : 0;
}

bool GeoIsoParametricUVCurveFunction::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges,
                                                          double tolerance) const {
    ranges.clear();
    if (!m_surface) return false;
    std::vector<DegenerateUVRangeS> own;
    return m_surface->getDegenerateRanges(own, tolerance) && own.empty();
}

bool GeoIsoParametricUVCurveFunction::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    if (!m_surface) return false;
    return m_surface->getPeriodicity(m_direction == 0 ? eParameterU : eParameterV, kind, period);
}

int GeoIsoParametricUVCurveFunction::evalPoint(double t, double* point) const {
    if (!m_surface) return eGeoWrongDimension;
    return m_direction == 0 ? m_surface->evalPoint(t, m_fixed, point) : m_surface->evalPoint(m_fixed, t, point);
}

int GeoIsoParametricUVCurveFunction::evalPoint(double t, Point3& point) const {
    point.setZero();
    return evalPoint(t, point.data());
}

// Pure derivative of the given order in the running parameter.
int GeoIsoParametricUVCurveFunction::derivative(double t, int order, int side, double* out) const {
    if (!m_surface) return eGeoWrongDimension;
    Point3 rows[10];
    const int status = m_direction == 0 ? m_surface->evalDerivatives(rows, t, m_fixed, order, side, -1)
                                        : m_surface->evalDerivatives(rows, m_fixed, t, order, -1, side);
    if (status < 0) return status;
    // Rows: P; Su, Sv; Suu, Suv, Svv; Suuu, Suuv, Suvv, Svvv.
    static constexpr int kU[4] = {0, 1, 3, 6};
    static constexpr int kV[4] = {0, 2, 5, 9};
    rows[m_direction == 0 ? kU[order] : kV[order]].copyTo(out);
    return status;
}

int GeoIsoParametricUVCurveFunction::evalDeriv1(double t, double* d1, int side) const {
    return derivative(t, 1, side, d1);
}
int GeoIsoParametricUVCurveFunction::evalDeriv1(double t, Point3& d1, int side) const {
    return evalDeriv1(t, d1.data(), side);
}
int GeoIsoParametricUVCurveFunction::evalDeriv2(double t, double* d2, int side) const {
    return derivative(t, 2, side, d2);
}
int GeoIsoParametricUVCurveFunction::evalDeriv2(double t, Point3& d2, int side) const {
    return evalDeriv2(t, d2.data(), side);
}
int GeoIsoParametricUVCurveFunction::evalDeriv3(double t, double* d3, int side) const {
    return derivative(t, 3, side, d3);
}
int GeoIsoParametricUVCurveFunction::evalDeriv3(double t, Point3& d3, int side) const {
    return evalDeriv3(t, d3.data(), side);
}

int GeoIsoParametricUVCurveFunction::evalDerivatives(Point3* rows, double t, int order, int side) const {
    if (!m_surface) return eGeoWrongDimension;
    if (order > 3) return eGeoNotSupported;
    Point3 all[10];
    const int status = m_direction == 0 ? m_surface->evalDerivatives(all, t, m_fixed, order, side, -1)
                                        : m_surface->evalDerivatives(all, m_fixed, t, order, -1, side);
    if (status < 0) return status;
    static constexpr int kU[4] = {0, 1, 3, 6};
    static constexpr int kV[4] = {0, 2, 5, 9};
    for (int k = 0; k <= order; ++k) rows[k] = all[m_direction == 0 ? kU[k] : kV[k]];
    return status;
}

// ---- Curve on surface -----------------------------------------------------

GeoCurveOnSurfaceFunction::GeoCurveOnSurfaceFunction(const GeoCurveFunctionI& uvCurve,
                                                     const GeoSurfaceFunctionI& surface)
    : m_curve(&uvCurve), m_surface(&surface) {}

GeoCurveOnSurfaceFunction::~GeoCurveOnSurfaceFunction() = default;

void GeoCurveOnSurfaceFunction::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoCurveOnSurfaceFunction ---");
    if (m_curve) {
        logger.printLine(level, L"--- begin snapout curve ---");
        m_curve->log(logger, level);
        logger.printLine(level, L"--- end snapout curve ---");
    } else {
        logger.printLine(level, L"no reference curve.");
    }
    if (m_surface) {
        logger.printLine(level, L"--- begin snapout surface ---");
        m_surface->log(logger, level);
        logger.printLine(level, L"--- end snapout surface ---");
    } else {
        logger.printLine(level, L"no reference surface.");
    }
    logger.printLine(level, L"--- end snapout GeoCurveOnSurfaceFunction ---");
}

int GeoCurveOnSurfaceFunction::getGeometricType() const { return eGeoCurveOnSurface; }
int GeoCurveOnSurfaceFunction::getDimension() const { return 3; }

int GeoCurveOnSurfaceFunction::getMaxDerivativeOrder() const {
    if (!m_curve || !m_surface) return 0;
    return std::min({m_curve->getMaxDerivativeOrder(), m_surface->getMaxDerivativeOrder(), 2});
}

bool GeoCurveOnSurfaceFunction::getDegenerateRanges(std::vector<DegenerateRangeS>&, double) const { return false; }

bool GeoCurveOnSurfaceFunction::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    return m_curve && m_curve->getPeriodicity(kind, period);
}

int GeoCurveOnSurfaceFunction::evalPoint(double t, double* point) const {
    if (!m_curve || !m_surface) return eGeoWrongDimension;
    double uv[3] = {0.0, 0.0, 0.0};
    const int status = m_curve->evalPoint(t, uv);
    if (status < 0) return status;
    return m_surface->evalPoint(uv[0], uv[1], point);
}

int GeoCurveOnSurfaceFunction::evalPoint(double t, Point3& point) const {
    point.setZero();
    return evalPoint(t, point.data());
}

int GeoCurveOnSurfaceFunction::derivative(double t, int order, int side, double* out) const {
    if (!m_curve || !m_surface) return eGeoWrongDimension;
    Point3 rows[3];
    const int status = m_curve->evalDerivativesOnSurface(*m_surface, rows, t, order, side);
    if (status < 0) return status;
    rows[order].copyTo(out);
    return status;
}

int GeoCurveOnSurfaceFunction::evalDeriv1(double t, double* d1, int side) const { return derivative(t, 1, side, d1); }
int GeoCurveOnSurfaceFunction::evalDeriv1(double t, Point3& d1, int side) const {
    return evalDeriv1(t, d1.data(), side);
}
int GeoCurveOnSurfaceFunction::evalDeriv2(double t, double* d2, int side) const { return derivative(t, 2, side, d2); }
int GeoCurveOnSurfaceFunction::evalDeriv2(double t, Point3& d2, int side) const {
    return evalDeriv2(t, d2.data(), side);
}
int GeoCurveOnSurfaceFunction::evalDeriv3(double, double*, int) const { return eGeoNotSupported; }
int GeoCurveOnSurfaceFunction::evalDeriv3(double, Point3&, int) const { return eGeoNotSupported; }

int GeoCurveOnSurfaceFunction::evalDerivatives(Point3* rows, double t, int order, int side) const {
    if (!m_curve || !m_surface) return eGeoWrongDimension;
    if (order > 2) return eGeoNotSupported;
    return m_curve->evalDerivativesOnSurface(*m_surface, rows, t, order, side);
}

} // namespace Vectora
