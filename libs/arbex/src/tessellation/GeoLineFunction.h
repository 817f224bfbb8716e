#pragma once

#include <arbex/ArbexExport.h>
#include <numerix/PointT.h>
#include <vectora/GeoCurveFunctionI.h>

namespace Vectora {

// point(t) = origin + t * direction in 2D or 3D; the direction is not
// normalised. Samples the iso-lines across a face's parameter box. A
// dimension other than 2 and 3 makes every evaluation -100 (the derivative
// list excepted, which reports 0 without looking at its parts).
class ARBEX_EXPORT GeoLineFunction final : public GeoCurveFunctionI {
public:
    GeoLineFunction() = default;
    ~GeoLineFunction() override;

    void setDimension(int dimension) { m_dimension = dimension; }
    // Two components in dimension 2, three in dimension 3, else unchanged.
    void setOrigin(const Numerix::PointT<double, 3>& origin) { setVector(m_origin, origin); }
    void setDirection(const Numerix::PointT<double, 3>& direction) { setVector(m_direction, direction); }
    const Numerix::PointT<double, 3>& getOrigin() const { return m_origin; }
    const Numerix::PointT<double, 3>& getDirection() const { return m_direction; }

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override { return m_dimension; }
    int getMaxDerivativeOrder() const override { return 3; }
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;

    int evalPoint(double t, double* point) const override;
    int evalPoint(double t, Numerix::PointT<double, 3>& point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv1(double t, Numerix::PointT<double, 3>& d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv2(double t, Numerix::PointT<double, 3>& d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDeriv3(double t, Numerix::PointT<double, 3>& d3, int side) const override;
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override;

private:
    void setVector(Numerix::PointT<double, 3>& target, const Numerix::PointT<double, 3>& value) const;
    int writeZero(double* out) const;

    int m_dimension = 2;
    Numerix::PointT<double, 3> m_origin{0.0, 0.0, 0.0};
    Numerix::PointT<double, 3> m_direction{0.0, 0.0, 0.0};
};

} // namespace Vectora
