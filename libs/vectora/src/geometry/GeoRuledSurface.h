#pragma once

#include <memory>

#include <numerix/EDirection.h>
#include <vectora/GeoRuledSurfaceI.h>

#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// Straight rulings between two owned curves over the unit square:
// S(u, v) = (1 - v) C1(t1(u)) + v C2(t2(u)), each curve's range mapped onto
// u in [0, 1], the second one backwards for the opposite direction.
class GeoRuledSurface final : public detail::SurfaceEvaluation<GeoRuledSurfaceI> {
public:
    // Curves are taken (either may be empty). A range given with its larger
    // value first is stored in increasing order.
    GeoRuledSurface(std::unique_ptr<GeoCurveI>&& curve1, const Numerix::RangeT<double>& range1,
                    std::unique_ptr<GeoCurveI>&& curve2, const Numerix::RangeT<double>& range2,
                    Numerix::EDirection direction);
    // Clones both curves; a failed clone throws std::bad_alloc.
    GeoRuledSurface(const GeoRuledSurface& other);
    GeoRuledSurface& operator=(const GeoRuledSurface&) = delete;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;
    using GeoSurfaceFunctionI::evalNormal;
    int evalNormal(double u, double v, double* normal) const override;

    bool getParameterBox(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const override;
    int transform(const Numerix::Matrix4& matrix) override;
    std::unique_ptr<GeoSurfaceI> clone() const override;

    GeoCurveI* getCurve1() const override;
    const Numerix::RangeT<double>& getRange1() const override;
    GeoCurveI* getCurve2() const override;
    const Numerix::RangeT<double>& getRange2() const override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;
    int highestOrder() const override { return 2; }

private:
    std::unique_ptr<GeoCurveI> m_curve1;
    std::unique_ptr<GeoCurveI> m_curve2;
    Numerix::RangeT<double> m_range1;
    Numerix::RangeT<double> m_range2;
    int m_direction;
};

} // namespace Vectora
