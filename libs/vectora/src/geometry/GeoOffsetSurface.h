#pragma once

#include <memory>

#include <vectora/GeoOffsetSurfaceI.h>

#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// The surface at a signed distance d along the unit normal of an owned base:
// S(u, v) = B(u, v) + d n(u, v), n the unit vector of Bu x Bv.
class GeoOffsetSurface final : public detail::SurfaceEvaluation<GeoOffsetSurfaceI> {
public:
    // The base is taken (an empty one is accepted).
    GeoOffsetSurface(std::unique_ptr<GeoSurfaceI>&& base, double distance);
    // Clones the base; a failed clone throws std::bad_alloc.
    GeoOffsetSurface(const GeoOffsetSurface& other);
    GeoOffsetSurface& operator=(const GeoOffsetSurface&) = delete;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;
    using GeoSurfaceFunctionI::getCurvature;
    using GeoSurfaceFunctionI::evalNormal;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;
    int evalNormal(double u, double v, double* normal) const override;

    bool getParameterBox(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const override;
    int transform(const Numerix::Matrix4& matrix) override;
    std::unique_ptr<GeoSurfaceI> clone() const override;

    double getOffsetValue() const override;
    bool setOffsetValue(double distance) override;
    GeoSurfaceI* getSurface() const override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;
    int highestOrder() const override { return 1; }

private:
    std::unique_ptr<GeoSurfaceI> m_base;
    double m_distance;
};

} // namespace Vectora
