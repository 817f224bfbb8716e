#include "geometry/detail/RotationalFrame.h"

#include <cmath>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include "geometry/GeoSnapout.h"
#include "geometry/detail/AnalyticFrame.h"

namespace Vectora::detail {

bool RotationalFrame::deriveY() {
    if (!isSet()) return false;
    return AnalyticFrame::deriveSecondDirection(axis, x, sense, y);
}

bool RotationalFrame::setFromArrays(const double* originValues, const double* axisValues, const double* xValues) {
    origin = AnalyticFrame::fromArray(originValues);
    axis = AnalyticFrame::fromArray(axisValues);
    x = AnalyticFrame::fromArray(xValues);
    if (!axis.normalize(AnalyticFrame::kEpsilon) || !x.normalize(AnalyticFrame::kEpsilon)) return false;
    xSet = true;
    axisSet = true;
    // The array forms always take the anti-clockwise sense.
    y = axis.cross(x);
    return y.normalize(AnalyticFrame::kEpsilon);
}

void RotationalFrame::direction(double u, Point3& e, Point3& de) const {
    const double a = AnalyticFrame::reduceAngle(u);
    const double c = std::cos(a), s = std::sin(a);
    e = x * c + y * s;
    de = y * c - x * s;
}

double RotationalFrame::angleOf(const Point3& radial) const { return AnalyticFrame::angleOfDirection(radial, x, y); }

bool RotationalFrame::setAxis(const double* values) {
    Point3 a = AnalyticFrame::fromArray(values);
    const double len = a.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    axis = a / len;
    return true;
}

bool RotationalFrame::setReferenceDirection(const double* values, bool check) {
    Point3 d = AnalyticFrame::fromArray(values);
    const double len = d.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    d /= len;
    if (check && std::abs(d.dot(axis)) > AnalyticFrame::kTiny) return false;
    x = d;
    xSet = true;
    return deriveY();
}

void RotationalFrame::transform(const Numerix::Matrix4& matrix, bool rotateY) {
    Numerix::MathematicalOperator::movePoint(origin, matrix, origin);
    if (axisSet) Numerix::MathematicalOperator::rotationVector(axis, matrix, axis);
    if (xSet) Numerix::MathematicalOperator::rotationVector(x, matrix, x);
    if (rotateY) Numerix::MathematicalOperator::rotationVector(y, matrix, y);
}

void RotationalFrame::logDirections(LoggerI& logger, int level) const {
    logger.printLine(level, L"x_direction:%.4f, %.4f, %.4f", x[0], x[1], x[2]);
    logger.printLine(level, L"y_direction:%.4f, %.4f, %.4f", y[0], y[1], y[2]);
}

void RotationalFrame::logSense(LoggerI& logger, int level) const {
    logger.printLine(level, sense != 0 ? L"anti_clock_wize" : L"clock_wize");
}

void RotationalFrame::logOpening(LoggerI& logger, int level, const wchar_t* name) const {
    GeoSnapout::begin(logger, static_cast<ELogLevel>(level), name);
    logger.printLine(level, L"center:%.4f, %.4f, %.4f", origin[0], origin[1], origin[2]);
    if (axisSet) logger.printLine(level, L"axis:%.4f, %.4f, %.4f", axis[0], axis[1], axis[2]);
    if (xSet) logDirections(logger, level);
}

void RotationalFrame::logClosing(LoggerI& logger, int level, const wchar_t* name) const {
    logSense(logger, level);
    GeoSnapout::end(logger, static_cast<ELogLevel>(level), name);
}

void RotationalFrame::reverse(bool flipAxis) {
    if (flipAxis) axis = -axis;
    sense = toggledSense(sense);
    deriveY();
}

void RotationalFrame::evaluateSweptCircle(double u, double w, double offset, double r, int order,
                                          Point3* rows) const {
    Point3 e, de;
    direction(u, e, de);
    const Point3& a = axis;
    const double rc = r * std::cos(w), rs = r * std::sin(w);
    const double rho = offset + rc;
    rows[0] = origin + e * rho + a * rs;
    if (order >= 1) {
        rows[1] = de * rho;
        rows[2] = e * -rs + a * rc;
    }
    if (order >= 2) {
        rows[3] = e * -rho;
        rows[4] = de * -rs;
        rows[5] = e * -rc - a * rs;
    }
    if (order >= 3) {
        rows[6] = de * -rho;
        rows[7] = e * rs;
        rows[8] = de * -rc;
        rows[9] = e * rs - a * rc;
    }
}

} // namespace Vectora::detail
