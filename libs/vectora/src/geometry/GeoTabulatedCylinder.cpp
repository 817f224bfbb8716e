#include "geometry/GeoTabulatedCylinder.h"

#include <exception>
#include <new>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoTabulatedCylinder::GeoTabulatedCylinder() : m_direction(0, 0, 1) {}

GeoTabulatedCylinder::GeoTabulatedCylinder(std::unique_ptr<GeoCurveI>& directrix, const Point3& direction)
    : m_direction(direction) {
    if (!directrix) throw std::bad_exception();
    m_directrix = std::move(directrix);
}

GeoTabulatedCylinder::GeoTabulatedCylinder(GeoCurveI* directrix, const Point3& direction) : m_direction(direction) {
    if (!directrix) throw std::bad_exception();
    m_directrix.reset(directrix);
}

GeoTabulatedCylinder::GeoTabulatedCylinder(const GeoTabulatedCylinder& other)
    : detail::SurfaceEvaluation<GeoTabulatedCylinderI>(), m_direction(other.m_direction) {
    if (other.m_directrix) {
        m_directrix = other.m_directrix->clone();
        if (!m_directrix) throw std::bad_alloc();
    }
}

void GeoTabulatedCylinder::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoTabulatedCylinder ---");
    logger.printLine(level, L"generatrix_direction:%.4f, %.4f, %.4f", m_direction[0], m_direction[1], m_direction[2]);
    if (m_directrix) {
        logger.printLine(level, L"--- begin snapout directrix ---");
        m_directrix->log(logger, level);
        logger.printLine(level, L"--- end snapout directrix ---");
    } else {
        logger.printLine(level, L"directrix is null.");
    }
    logger.printLine(level, L"--- end snapout GeoTabulatedCylinder ---");
}

int GeoTabulatedCylinder::getGeometricType() const { return eGeoTabulatedCylinder; }
int GeoTabulatedCylinder::getDimension() const { return 3; }
int GeoTabulatedCylinder::getMaxDerivativeOrder() const { return 3; }

bool GeoTabulatedCylinder::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const {
    ranges.clear();
    if (!m_directrix) return false;
    std::vector<DegenerateRangeS> curveRanges;
    if (!m_directrix->getDegenerateRanges(curveRanges, tolerance)) return false;
    for (const DegenerateRangeS& r : curveRanges) {
        DegenerateUVRangeS record;
        if (r.kind == 1) {
            record.kind = 2;
            record.first = Numerix::PointT<double, 2>(r.start, 0.0);
            record.second = Numerix::PointT<double, 2>(0.0, 1.0);
        } else if (r.kind == 2) {
            record.kind = 3;
            record.first = Numerix::PointT<double, 2>(r.start, -AnalyticFrame::kUnbounded);
            record.second = Numerix::PointT<double, 2>(r.end, AnalyticFrame::kUnbounded);
        } else {
            record.kind = 0;
        }
        ranges.push_back(record);
    }
    return true;
}

bool GeoTabulatedCylinder::getPeriodicity(ESurfaceParameter direction, int* kind,
                                          Numerix::RangeT<double>* period) const {
    if (direction != eParameterU) {
        if (kind) *kind = 2;
        return true;
    }
    if (!m_directrix) return false;
    m_directrix->getPeriodicity(kind, period);
    return true;
}

int GeoTabulatedCylinder::evaluate(double u, double v, int order, Point3* rows, int uSide) const {
    if (!m_directrix) return eGeoFailed;
    Point3 curve[4];
    for (Point3& c : curve) c = Point3(0, 0, 0);
    const int status = m_directrix->evalDerivatives(curve, u, order, order == 0 ? -1 : uSide);
    if (status < 0) return status;
    const Point3 zero(0, 0, 0);
    rows[0] = curve[0] + m_direction * v;
    if (order >= 1) {
        rows[1] = curve[1];
        rows[2] = m_direction;
    }
    if (order >= 2) {
        rows[3] = curve[2];
        rows[4] = rows[5] = zero;
    }
    if (order >= 3) {
        rows[6] = curve[3];
        rows[7] = rows[8] = rows[9] = zero;
    }
    return eGeoSuccess;
}

bool GeoTabulatedCylinder::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    Numerix::RangeT<double> u, v;
    if (!getParameterRanges(u, v)) return false;
    box.set({u.getLower(), v.getLower()}, {u.getUpper(), v.getUpper()});
    return true;
}

bool GeoTabulatedCylinder::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    if (!m_directrix) return false;
    Numerix::RangeT<double> range;
    if (!m_directrix->getParameterRange(range)) return false;
    u = range;
    v.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    return true;
}

int GeoTabulatedCylinder::transform(const Numerix::Matrix4& matrix) {
    if (!m_directrix) return eGeoMissingBase;
    const int status = m_directrix->transform(matrix);
    if (status < 0) return status;
    Numerix::MathematicalOperator::rotationVector(m_direction, matrix, m_direction);
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoTabulatedCylinder::clone() const {
    try {
        return std::make_unique<GeoTabulatedCylinder>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoTabulatedCylinder::setGeneratrixDirection(const double* direction) {
    m_direction = AnalyticFrame::fromArray(direction);
}

void GeoTabulatedCylinder::setGeneratrixDirection(const Point3& direction) { m_direction = direction; }

int GeoTabulatedCylinder::setDirectrix(GeoCurveI*& directrix) {
    if (!directrix) return eGeoOutOfRange;
    if (directrix != m_directrix.get()) m_directrix.reset(directrix);
    directrix = nullptr;
    return eGeoSuccess;
}

int GeoTabulatedCylinder::setDirectrix(std::unique_ptr<GeoCurveI>&& directrix) {
    if (!directrix) return eGeoOutOfRange;
    if (&directrix != &m_directrix) m_directrix = std::move(directrix);
    return eGeoSuccess;
}

const GeoTabulatedCylinder::Point3& GeoTabulatedCylinder::getGeneratrixDirection() const { return m_direction; }

void GeoTabulatedCylinder::getGeneratrixDirection(double* direction) const {
    AnalyticFrame::toArray(m_direction, direction);
}

GeoCurveI* GeoTabulatedCylinder::getDirectrix() const { return m_directrix.get(); }

} // namespace Vectora
