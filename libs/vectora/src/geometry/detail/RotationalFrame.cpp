#include "geometry/detail/RotationalFrame.h"

#include <cmath>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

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

} // namespace Vectora::detail
