#include "geometry/GeoDraftSurfaceFunction.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/GeoPlane.h"
#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;
using Numerix::MathematicalOperator;

namespace {
constexpr double kSameParameter = 1e-11;
// Where to place a new section among the cached ones.
enum Placement { eInFront = 0, eBehind = 1, eBetween = 2 };
} // namespace

GeoDraftSurfaceFunction::GeoDraftSurfaceFunction(const GeoCurveFunctionI& directrix)
    : m_directrix(&directrix), m_draftDirection(0, 0, 0), m_draftAngle(std::numbers::pi / 2.0),
      m_directrixDirection(0), m_draftSide(0), m_tolerance(0.01) {
    if (directrix.getDimension() != 3) throw std::bad_exception();
}

GeoDraftSurfaceFunction::~GeoDraftSurfaceFunction() = default;

void GeoDraftSurfaceFunction::log(LoggerI& logger, ELogLevel level) const {
    const Point3& d = m_draftDirection;
    logger.printLine(level, L"--- begin snapout GeoDraftSurfaceFunction ---");
    logger.printLine(level, L"--- begin snapout directrix ---");
    m_directrix->log(logger, level);
    logger.printLine(level, L"--- end snapout directrix ---");
    logger.printLine(level, m_directrixDirection != 0 ? L"directrix_direction:backward"
                                                      : L"directrix_direction:forward");
    logger.printLine(level, L"draft_direction:%.4f, %.4f, %.4f", d[0], d[1], d[2]);
    logger.printLine(level, L"draft_angle:%.4f draft_side:%s", m_draftAngle, m_draftSide != 0 ? L"left" : L"right");
    logger.printLine(level, L"--- end snapout GeoDraftSurfaceFunction ---");
}

int GeoDraftSurfaceFunction::getGeometricType() const { return eGeoDraftSurfaceFunction; }
int GeoDraftSurfaceFunction::getDimension() const { return 3; }
int GeoDraftSurfaceFunction::getMaxDerivativeOrder() const { return 1; }

bool GeoDraftSurfaceFunction::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoDraftSurfaceFunction::getPeriodicity(ESurfaceParameter, int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

int GeoDraftSurfaceFunction::getCurvature(double, double, double*, double*, double*, double*) const {
    return eGeoFailed;
}

bool GeoDraftSurfaceFunction::setDraftDirection(const Point3& direction) {
    m_draftDirection = direction;
    return m_draftDirection.normalize(AnalyticFrame::kEpsilon);
}

bool GeoDraftSurfaceFunction::setDraftAngle(double angle, int unit) {
    m_draftAngle = unit != 0 ? angle : angle / 180.0 * std::numbers::pi;
    return true;
}

bool GeoDraftSurfaceFunction::setDraftSide(int side) {
    m_draftSide = side;
    return true;
}

bool GeoDraftSurfaceFunction::setDirectrixDirection(int direction) {
    m_directrixDirection = direction;
    return true;
}

bool GeoDraftSurfaceFunction::setTolerance(double tolerance) {
    if (!(tolerance > 0.0)) return false;
    m_tolerance = tolerance;
    return true;
}

GeoDraftSurfaceFunction::Point3 GeoDraftSurfaceFunction::tangentAt(double u, int& status) const {
    Point3 t(0, 0, 0);
    status = m_directrix->evalDeriv1(u, t, -1);
    if (m_directrixDirection == 1) t = -t;
    return t;
}

int GeoDraftSurfaceFunction::computeSection(double u, Section& section) const {
    section.point = Point3(0, 0, 0);
    if (m_directrix->evalPoint(u, section.point) < 0) return eGeoFailed;
    int status = 0;
    section.tangent = tangentAt(u, status);
    if (status < 0) return eGeoFailed;
    const Point3& d = m_draftDirection;
    const Point3 tp = section.tangent - d * section.tangent.dot(d);
    const double l = tp.length();
    if (l < AnalyticFrame::kEpsilon) return 1;
    const Point3 axis = tp / l;
    if (l < 1e-8) return 1;

    const double angle = m_draftSide != 0 ? m_draftAngle : -m_draftAngle;
    Numerix::Matrix4 rotation;
    if (MathematicalOperator::getTransformMatrixFromAxisAndAngle(axis, angle, Numerix::eRadian, rotation) < 0)
        return eGeoCalledStepFailed;
    MathematicalOperator::rotationVector(section.ruling, rotation, d);

    // The ruling turns with the tangent: with the unit axis k perpendicular to
    // D, R = cos a D + sin a (k x D), so dR/du = sin a (dk/du x D).
    Point3 dt(0, 0, 0);
    bool haveDt = false;
    if (m_directrix->getMaxDerivativeOrder() >= 2 && m_directrix->evalDeriv2(u, dt, -1) >= 0) {
        if (m_directrixDirection == 1) dt = -dt;
        haveDt = true;
    } else {
        const double h = 1e-6 * std::max(1.0, std::abs(u));
        int s1 = 0, s2 = 0;
        const Point3 tPlus = tangentAt(u + h, s1);
        const Point3 tMinus = tangentAt(u - h, s2);
        if (s1 >= 0 && s2 >= 0) {
            dt = (tPlus - tMinus) / (2.0 * h);
            haveDt = true;
        }
    }
    section.rulingDerivative = Point3(0, 0, 0);
    if (haveDt) {
        const Point3 dtp = dt - d * dt.dot(d);
        const Point3 dk = (dtp - axis * axis.dot(dtp)) / l;
        section.rulingDerivative = dk.cross(d) * std::sin(angle);
    }
    return 0;
}

int GeoDraftSurfaceFunction::toPlane(Section& section) const {
    int status = m_plane->getParameter(section.point, section.planePoint[0], section.planePoint[1]);
    if (status < 0) return status;
    double uv[2];
    status = m_plane->getDirectionComponents(section.ruling, uv);
    if (status < 0) return status;
    section.planeDirection = Point2(uv[0], uv[1]);
    return eGeoSuccess;
}

int GeoDraftSurfaceFunction::setUpPlane(const Section& first) const {
    std::unique_ptr<GeoPlane> plane;
    try {
        plane = std::make_unique<GeoPlane>();
    } catch (...) {
        return eGeoNoScratch;
    }
    Point3 x, y;
    if (MathematicalOperator::getXYVectorFromZVector(m_draftDirection, x, y, true) < 0) return eGeoCalledStepFailed;
    plane->setOrigin(first.point);
    if (!plane->setNormal(m_draftDirection) || !plane->setUAxis(x, false)) return eGeoCalledStepFailed;
    m_plane = std::move(plane);
    return eGeoSuccess;
}

bool GeoDraftSurfaceFunction::checkNeighbour(Section& section, Section& neighbour) const {
    Point2 crossing;
    double t = 0.0, tn = 0.0;
    if (MathematicalOperator::getIntersectionPointOfTwo2DLines(section.planePoint, section.planeDirection,
                                                               neighbour.planePoint, neighbour.planeDirection,
                                                               crossing, &t, &tn) == 0) {
        if (t > 0.0 && t < section.vMax)
            section.vMax = t;
        else if (t < 0.0 && t > section.vMin)
            section.vMin = t;
        if (tn > 0.0 && tn < neighbour.vMax)
            neighbour.vMax = tn;
        else if (tn < 0.0 && tn > neighbour.vMin)
            neighbour.vMin = tn;
    }
    const double limit = 100.0 * m_tolerance;
    return !(section.planePoint.squaredDistance(neighbour.planePoint) < limit * limit &&
             section.planeDirection.dot(neighbour.planeDirection) < 0.0);
}

int GeoDraftSurfaceFunction::registerSection(double u, int insertAt, int placement) const {
    Section section;
    const int kind = computeSection(u, section);
    if (kind < 0) return kind;
    section.regular = kind == 0;
    if (!section.regular) {
        section.rulingDerivative = Point3(0, 0, 0);
        if (placement == eInFront)
            section.ruling = m_sections[m_order[insertAt]].ruling;
        else if (placement == eBehind)
            section.ruling = m_sections[m_order[insertAt - 1]].ruling;
        else
            section.ruling = (m_sections[m_order[insertAt - 1]].ruling + m_sections[m_order[insertAt]].ruling) * 0.5;
    }
    const int status = toPlane(section);
    if (status < 0) return status;

    const int index = static_cast<int>(m_sections.size());
    m_parameters.push_back(u);
    m_sections.push_back(section);
    m_order.insert(m_order.begin() + insertAt, index);

    Section& added = m_sections[index];
    if (insertAt > 0) {
        Section& before = m_sections[m_order[insertAt - 1]];
        if (before.regular && !checkNeighbour(added, before)) return eGeoFailed;
    }
    if (insertAt + 1 < static_cast<int>(m_order.size())) {
        Section& after = m_sections[m_order[insertAt + 1]];
        if (after.regular && !checkNeighbour(added, after)) return eGeoFailed;
    }
    return index;
}

int GeoDraftSurfaceFunction::findOrRegister(double u, int& index) const {
    const int count = static_cast<int>(m_order.size());
    const double first = m_parameters[m_order.front()];
    const double last = m_parameters[m_order.back()];
    if (std::abs(u - first) < kSameParameter) {
        index = m_order.front();
        return eGeoSuccess;
    }
    if (std::abs(u - last) < kSameParameter) {
        index = m_order.back();
        return eGeoSuccess;
    }
    int result;
    if (u < first) {
        result = registerSection(u, 0, eInFront);
    } else if (u > last) {
        result = registerSection(u, count, eBehind);
    } else {
        int lo = 0, hi = count - 1; // m_parameters[m_order[lo]] <= u <= m_parameters[m_order[hi]]
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (m_parameters[m_order[mid]] <= u)
                lo = mid;
            else
                hi = mid;
        }
        if (std::abs(u - m_parameters[m_order[lo]]) < kSameParameter) {
            index = m_order[lo];
            return eGeoSuccess;
        }
        if (std::abs(u - m_parameters[m_order[hi]]) < kSameParameter) {
            index = m_order[hi];
            return eGeoSuccess;
        }
        result = registerSection(u, hi, eBetween);
    }
    if (result < 0) return result;
    index = result;
    return eGeoSuccess;
}

int GeoDraftSurfaceFunction::evaluate(double u, double v, int order, Point3* rows, int) const {
    int index = 0;
    if (m_sections.empty()) {
        Section first;
        if (computeSection(u, first) != 0) return eGeoFailed;
        first.regular = true;
        int status = setUpPlane(first);
        if (status < 0) return status;
        status = toPlane(first);
        if (status < 0) {
            m_plane.reset();
            return status;
        }
        m_parameters.push_back(u);
        m_sections.push_back(first);
        m_order.push_back(0);
    } else {
        const int status = findOrRegister(u, index);
        if (status < 0) return status;
        const Section& s = m_sections[index];
        if (!(v >= s.vMin && v <= s.vMax)) return eGeoFailed;
    }
    const Section& s = m_sections[index];
    rows[0] = s.point + s.ruling * v;
    if (order >= 1) {
        rows[1] = s.tangent + s.rulingDerivative * v;
        rows[2] = s.ruling;
    }
    return eGeoSuccess;
}

} // namespace Vectora
