#include "geometry/GeoPlane.h"

#include <cmath>
#include <exception>

#include <numerix/MathematicalOperator.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

namespace {

void put(double* out, const Numerix::PointT<double, 3>& p) {
    if (out) AnalyticFrame::toArray(p, out);
}

void zero(double* out) {
    if (out) out[0] = out[1] = out[2] = 0.0;
}

} // namespace

GeoPlane::GeoPlane() : m_origin(0, 0, 0), m_normal(0, 0, 1), m_dimension(3), m_axesSet(false) {}

GeoPlane::GeoPlane(const Point3& origin, const Point3& normal)
    : m_origin(origin), m_normal(normal), m_dimension(3), m_axesSet(false) {
    m_normal.normalize(AnalyticFrame::kEpsilon);
}

GeoPlane::GeoPlane(const double* origin, const double* normal, const double* uDirection)
    : m_origin(AnalyticFrame::fromArray(origin)), m_normal(AnalyticFrame::fromArray(normal)),
      m_uAxis(AnalyticFrame::fromArray(uDirection)), m_dimension(3), m_axesSet(true) {
    if (!m_normal.normalize(AnalyticFrame::kEpsilon) || !m_uAxis.normalize(AnalyticFrame::kEpsilon))
        throw std::bad_exception();
    m_vAxis = m_normal.cross(m_uAxis);
}

void GeoPlane::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoPlane ---");
    logger.printLine(level, L"dim:%d", m_dimension);
    logger.printLine(level, L"center:%.4f, %.4f, %.4f", m_origin[0], m_origin[1], m_origin[2]);
    logger.printLine(level, L"axis:%.4f, %.4f, %.4f", m_normal[0], m_normal[1], m_normal[2]);
    if (m_axesSet) {
        logger.printLine(level, L"u_direction:%.4f, %.4f, %.4f", m_uAxis[0], m_uAxis[1], m_uAxis[2]);
        logger.printLine(level, L"v_direction:%.4f, %.4f, %.4f", m_vAxis[0], m_vAxis[1], m_vAxis[2]);
    }
    logger.printLine(level, L"--- end snapout GeoPlane ---");
}

int GeoPlane::getGeometricType() const { return eGeoPlane; }
int GeoPlane::getDimension() const { return m_dimension; }
int GeoPlane::getMaxDerivativeOrder() const { return 3; }

bool GeoPlane::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoPlane::getPeriodicity(ESurfaceParameter, int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

int GeoPlane::evalPoint(double u, double v, double* point) const {
    if (!m_axesSet) return eGeoNotSetUp;
    put(point, m_origin + m_uAxis * u + m_vAxis * v);
    return eGeoSuccess;
}

int GeoPlane::evalDeriv1(double u, double v, double* p, double* su, double* sv, int, int) const {
    if (!m_axesSet) return eGeoNotSetUp;
    put(p, m_origin + m_uAxis * u + m_vAxis * v);
    put(su, m_uAxis);
    put(sv, m_vAxis);
    return eGeoSuccess;
}

int GeoPlane::evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                         double* svv, int uSide, int vSide) const {
    const int status = evalDeriv1(u, v, p, su, sv, uSide, vSide);
    if (status != eGeoSuccess) return status;
    zero(suu);
    zero(suv);
    zero(svv);
    return eGeoSuccess;
}

int GeoPlane::evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                         double* svv, double* suuu, double* suuv, double* suvv, double* svvv, int uSide,
                         int vSide) const {
    const int status = evalDeriv2(u, v, p, su, sv, suu, suv, svv, uSide, vSide);
    if (status != eGeoSuccess) return status;
    zero(suuu);
    zero(suuv);
    zero(suvv);
    zero(svvv);
    return eGeoSuccess;
}

int GeoPlane::evalDerivatives(Point3* entries, double u, double v, int order, int, int) const {
    if (!m_axesSet) return eGeoNotSetUp;
    if (order < 0 || order > 3) return eGeoNotSupported;
    static constexpr int kCount[4] = {1, 3, 6, 10};
    entries[0] = m_origin + m_uAxis * u + m_vAxis * v;
    if (order >= 1) {
        entries[1] = m_uAxis;
        entries[2] = m_vAxis;
    }
    for (int i = 3; i < kCount[order]; ++i) entries[i] = Point3(0, 0, 0);
    return eGeoSuccess;
}

int GeoPlane::getCurvature(double, double, double* k1, double* k2, double* direction1, double* direction2) const {
    if (k1) *k1 = 0.0;
    if (k2) *k2 = 0.0;
    zero(direction1);
    zero(direction2);
    return eGeoSuccess;
}

bool GeoPlane::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    return AnalyticFrame::unboundedBox(box);
}

bool GeoPlane::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    return AnalyticFrame::unboundedRanges(u, v);
}

int GeoPlane::transform(const Numerix::Matrix4& matrix) {
    if (m_dimension != 3) return eGeoNotSupported;
    Numerix::MathematicalOperator::movePoint(m_origin, matrix, m_origin);
    Numerix::MathematicalOperator::rotationVector(m_normal, matrix, m_normal);
    if (m_axesSet) {
        Numerix::MathematicalOperator::rotationVector(m_uAxis, matrix, m_uAxis);
        Numerix::MathematicalOperator::rotationVector(m_vAxis, matrix, m_vAxis);
    }
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoPlane::clone() const {
    try {
        return std::make_unique<GeoPlane>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoPlane::getOrigin(double* origin) const { put(origin, m_origin); }
const GeoPlane::Point3& GeoPlane::getOrigin() const { return m_origin; }
void GeoPlane::getNormal(double* normal) const { put(normal, m_normal); }
const GeoPlane::Point3& GeoPlane::getNormal() const { return m_normal; }

bool GeoPlane::getAxes(double* uAxis, double* vAxis) const {
    if (!m_axesSet) return false;
    put(uAxis, m_uAxis);
    put(vAxis, m_vAxis);
    return true;
}

bool GeoPlane::getAxes(Point3& uAxis, Point3& vAxis) const { return getAxes(uAxis.data(), vAxis.data()); }

int GeoPlane::getIntersectionParameter(const Point3& point, const Point3& direction, double* uv) const {
    if (!m_axesSet) return eGeoNotSetUp;
    Point3 hit;
    if (Numerix::MathematicalOperator::getProjectPoint(m_origin, m_normal, point, direction, hit, nullptr) < 0)
        return eGeoWrongDimension;
    return getParameter(hit, uv[0], uv[1]);
}

int GeoPlane::getParameter(const Point3& point, double* uv) const { return getParameter(point, uv[0], uv[1]); }

int GeoPlane::getParameter(const Point3& point, double& u, double& v) const {
    if (!m_axesSet) return eGeoNotSetUp;
    const Point3 d = point - m_origin;
    u = d.dot(m_uAxis);
    v = d.dot(m_vAxis);
    return eGeoSuccess;
}

bool GeoPlane::projectPoint(const Point3& point, Point3& projected) const {
    const double d = (point - m_origin).dot(m_normal);
    projected = point - m_normal * d;
    return true;
}

bool GeoPlane::projectPoint(Point3& point) const { return projectPoint(Point3(point), point); }

void GeoPlane::setOrigin(const double* origin) { m_origin = AnalyticFrame::fromArray(origin); }
void GeoPlane::setOrigin(const Point3& origin) { m_origin = origin; }

bool GeoPlane::setNormal(const double* normal) {
    const Point3 n = AnalyticFrame::fromArray(normal);
    const double len = n.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    m_normal = n / len;
    return true;
}

bool GeoPlane::setNormal(const Point3& normal) { return setNormal(normal.data()); }

bool GeoPlane::setUAxis(const double* direction, bool check) {
    Point3 u = AnalyticFrame::fromArray(direction);
    const double len = u.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    u /= len;
    if (check && std::abs(u.dot(m_normal)) > AnalyticFrame::kTiny) return false;
    m_uAxis = u;
    m_vAxis = m_normal.cross(u);
    m_axesSet = true;
    return true;
}

bool GeoPlane::setUAxis(const Point3& direction, bool check) { return setUAxis(direction.data(), check); }

bool GeoPlane::setVAxis(const double* direction, bool check) {
    Point3 v = AnalyticFrame::fromArray(direction);
    const double len = v.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    v /= len;
    if (check && std::abs(v.dot(m_normal)) > AnalyticFrame::kTiny) return false;
    m_vAxis = v;
    m_uAxis = v.cross(m_normal);
    m_axesSet = true;
    return true;
}

bool GeoPlane::setVAxis(const Point3& direction, bool check) { return setVAxis(direction.data(), check); }

int GeoPlane::reverse(int direction) {
    m_normal = -m_normal;
    if (m_axesSet) {
        if (direction != 0)
            m_vAxis = -m_vAxis;
        else
            m_uAxis = -m_uAxis;
    }
    return eGeoSuccess;
}

int GeoPlane::getDirectionComponents(const Point3& direction, double* uv) const {
    if (!m_axesSet) return eGeoNotSetUp;
    uv[0] = direction.dot(m_uAxis);
    uv[1] = direction.dot(m_vAxis);
    return eGeoSuccess;
}

} // namespace Vectora
