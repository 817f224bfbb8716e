#include "geometry/GeoSingleValuedCubicBezierFunction.h"

#include <exception>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeometricOperator.h>

#include "geometry/GeoSplineCurve.h"

namespace Vectora {

using Point2 = Numerix::PointT<double, 2>;

GeoSingleValuedCubicBezierFunction::GeoSingleValuedCubicBezierFunction(const std::vector<Point2>& controlPoints)
    : m_controlPoints(controlPoints)
{
    // At least one segment: a single point has no chain to follow.
    if (controlPoints.size() < 4 || (controlPoints.size() - 1) % 3 != 0) throw std::bad_exception();
    const std::size_t segments = (controlPoints.size() - 1) / 3;
    for (std::size_t i = 0; i <= segments; ++i) m_breakX.push_back(controlPoints[3 * i][0]);
    for (std::size_t i = 0; i < segments; ++i) {
        const Point2* p = &controlPoints[3 * i];
        std::array<double, 8> row{};
        for (int c = 0; c < 2; ++c) {
            row[4 * c + 0] = p[0][c];
            row[4 * c + 1] = 3.0 * (p[1][c] - p[0][c]);
            row[4 * c + 2] = 3.0 * (p[2][c] - 2.0 * p[1][c] + p[0][c]);
            row[4 * c + 3] = p[3][c] - 3.0 * p[2][c] + 3.0 * p[1][c] - p[0][c];
        }
        m_segments.push_back(row);
    }
}

GeoSingleValuedCubicBezierFunction::~GeoSingleValuedCubicBezierFunction() = default;

int GeoSingleValuedCubicBezierFunction::getInputDimension() const { return 1; }
int GeoSingleValuedCubicBezierFunction::getOutputDimension() const { return 1; }

int GeoSingleValuedCubicBezierFunction::evaluate(const std::vector<double>& input, std::vector<double>& output) const
{
    if (input.empty()) return eGeoOutOfRange;
    output.resize(1);
    return evaluate(input.data(), output.data());
}

int GeoSingleValuedCubicBezierFunction::tangentLineValue(const Point2& point, const Point2& direction, double x,
                                                         double& y)
{
    const Point2 foot(x, 0.0);
    const Point2 vertical(0.0, 1.0);
    Point2 hit;
    const int status = Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLines(point, direction, foot,
                                                                                      vertical, hit);
    if (status != 0) return status;
    y = hit[1];
    return eGeoSuccess;
}

int GeoSingleValuedCubicBezierFunction::evaluate(const double* input, double* output) const
{
    const double x = input[0];
    const std::size_t last = m_controlPoints.size() - 1;
    if (x < m_breakX.front()) {
        const Point2 direction = m_controlPoints[0] - m_controlPoints[1];
        return tangentLineValue(m_controlPoints[0], direction, x, output[0]);
    }
    if (x > m_breakX.back()) {
        const Point2 direction = m_controlPoints[last - 1] - m_controlPoints[last];
        return tangentLineValue(m_controlPoints[last], direction, x, output[0]);
    }
    const int segment = findBreakSegment(m_breakX, x);
    const std::array<double, 8>& row = m_segments[segment];
    const double coefficients[2][4] = {{row[0], row[1], row[2], row[3]}, {row[4], row[5], row[6], row[7]}};
    const double linePoint[2] = {x, 0.0};
    const double lineDirection[2] = {0.0, 1.0};
    double hit[2];
    const int status = GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(
        linePoint, lineDirection, coefficients, 0.5, 0.001, ePlanePoint, hit, 16, nullptr);
    if (status != 0) return eGeoCalledStepFailed;
    output[0] = hit[1];
    return eGeoSuccess;
}

} // namespace Vectora
