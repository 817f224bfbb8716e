#include "geometry/GeoOffsetSurface.h"

#include <new>

#include <Eigen/Dense>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

GeoOffsetSurface::GeoOffsetSurface(std::unique_ptr<GeoSurfaceI>&& base, double distance)
    : m_base(std::move(base)), m_distance(distance) {}

GeoOffsetSurface::GeoOffsetSurface(const GeoOffsetSurface& other)
    : detail::SurfaceEvaluation<GeoOffsetSurfaceI>(), m_distance(other.m_distance) {
    if (other.m_base && !(m_base = other.m_base->clone())) throw std::bad_alloc();
}

void GeoOffsetSurface::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoOffsetSurface ---");
    if (m_base) {
        logger.printLine(level, L"--- begin snapout surface ---");
        m_base->log(logger, level);
        logger.printLine(level, L"--- end snapout surface ---");
        logger.printLine(level, L"offset value:%.4f", m_distance);
    } else {
        logger.printLine(level, L"surface is null.");
    }
    logger.printLine(level, L"--- end snapout GeoOffsetSurface ---");
}

int GeoOffsetSurface::getGeometricType() const { return eGeoOffsetSurface; }
int GeoOffsetSurface::getDimension() const { return 3; }
int GeoOffsetSurface::getMaxDerivativeOrder() const { return 1; }

bool GeoOffsetSurface::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const {
    if (!m_base) return false;
    return m_base->getDegenerateRanges(ranges, tolerance);
}

bool GeoOffsetSurface::getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const {
    if (!m_base) return false;
    return m_base->getPeriodicity(direction, kind, period);
}

int GeoOffsetSurface::evaluate(double u, double v, int order, Point3* rows, int) const {
    if (!m_base) return eGeoNotSetUp;
    Point3 b[6];
    const int status = m_base->evalDerivatives(b, u, v, order + 1, -1, -1);
    if (status < 0) return status;
    const Point3 nn = b[1].cross(b[2]);
    const double len = nn.length();
    if (!(len >= 1e-14)) return eGeoFailed;
    const Point3 n = nn / len;
    rows[0] = b[0] + n * m_distance;
    if (order >= 1) {
        // Weingarten: nu . Bu = -e, nu . Bv = -f, nu . n = 0 (likewise nv).
        const double e = b[3].dot(n), f = b[4].dot(n), g = b[5].dot(n);
        Eigen::Matrix3d m;
        m << b[1][0], b[1][1], b[1][2], b[2][0], b[2][1], b[2][2], n[0], n[1], n[2];
        const Eigen::Matrix3d inverse = m.inverse();
        const Eigen::Vector3d nu = inverse * Eigen::Vector3d(-e, -f, 0.0);
        const Eigen::Vector3d nv = inverse * Eigen::Vector3d(-f, -g, 0.0);
        rows[1] = b[1] + Point3(nu[0], nu[1], nu[2]) * m_distance;
        rows[2] = b[2] + Point3(nv[0], nv[1], nv[2]) * m_distance;
    }
    return status;
}

int GeoOffsetSurface::getCurvature(double, double, double*, double*, double*, double*) const {
    return eGeoNotSupported;
}

int GeoOffsetSurface::evalNormal(double u, double v, double* normal) const {
    if (!m_base) return eGeoNotSetUp;
    Point3 b[3];
    const int status = m_base->evalDerivatives(b, u, v, 1, -1, -1);
    if (status < 0) return status;
    Point3 n = b[1].cross(b[2]);
    const double len = n.length();
    if (!(len >= 1e-14)) return eGeoFailed;
    (n / len).copyTo(normal);
    return eGeoSuccess;
}

bool GeoOffsetSurface::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    return m_base && m_base->getParameterBox(box);
}

bool GeoOffsetSurface::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    return m_base && m_base->getParameterRanges(u, v);
}

int GeoOffsetSurface::transform(const Numerix::Matrix4& matrix) {
    if (!m_base) return eGeoSuccess;
    const int status = m_base->transform(matrix);
    return status < 0 ? status : eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoOffsetSurface::clone() const {
    try {
        return std::make_unique<GeoOffsetSurface>(*this);
    } catch (...) {
        return nullptr;
    }
}

double GeoOffsetSurface::getOffsetValue() const { return m_distance; }

bool GeoOffsetSurface::setOffsetValue(double distance) {
    m_distance = distance;
    return true;
}

GeoSurfaceI* GeoOffsetSurface::getSurface() const { return m_base.get(); }

} // namespace Vectora
