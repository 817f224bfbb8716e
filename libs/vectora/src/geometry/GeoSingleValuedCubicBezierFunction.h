#pragma once

#include <array>
#include <vector>

#include <numerix/PointT.h>
#include <numerix/RealValuedFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// The real function y = f(x) of a chain of planar cubic Bezier segments whose
// x grows along the chain; beyond the chain's ends it follows the end tangents.
class VECTORA_EXPORT GeoSingleValuedCubicBezierFunction final : public Numerix::RealValuedFunctionI {
public:
    // 3k + 1 points for k >= 1 segments; throws std::bad_exception otherwise.
    explicit GeoSingleValuedCubicBezierFunction(const std::vector<Numerix::PointT<double, 2>>& controlPoints);
    ~GeoSingleValuedCubicBezierFunction() override;

    int getInputDimension() const override;
    int getOutputDimension() const override;
    int evaluate(const std::vector<double>& input, std::vector<double>& output) const override;
    int evaluate(const double* input, double* output) const override;

private:
    // y on the tangent line through `point` along `direction` at x.
    static int tangentLineValue(const Numerix::PointT<double, 2>& point, const Numerix::PointT<double, 2>& direction,
                                double x, double& y);

    std::vector<Numerix::PointT<double, 2>> m_controlPoints;
    std::vector<double> m_breakX;
    // Power-basis rows of each segment: x a0..a3, then y a0..a3.
    std::vector<std::array<double, 8>> m_segments;
};

} // namespace Vectora
