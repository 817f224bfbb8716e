#pragma once

#include <memory>

#include <arbex/TplSurfaceI.h>
#include <vectora/GeoSurfaceI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

class TplSurface final : public TplObjectT<TplSurfaceI> {
public:
    using Vectora::GeoSurfaceFunctionI::evalDeriv1;
    using Vectora::GeoSurfaceFunctionI::evalDeriv2;
    using Vectora::GeoSurfaceFunctionI::evalDeriv3;
    using Vectora::GeoSurfaceFunctionI::evalPoint;
    using Vectora::GeoSurfaceFunctionI::evalNormal;
    using Vectora::GeoSurfaceFunctionI::getCurvature;

    // Registered in the manager; throws when it refuses.
    explicit TplSurface(TopologicalManagerI& manager);
    // Carries id without registering.
    TplSurface(TopologicalManagerI& manager, int id);
    ~TplSurface() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellSurface; }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    int getGeometricType() const override;
    int getDimension() const override;
    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(Vectora::ESurfaceParameter direction, int* kind,
                        Numerix::RangeT<double>* period) const override;
    int evalPoint(double u, double v, double* point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDerivatives(Numerix::PointT<double, 3>* entries, double u, double v, int order, int uSide,
                        int vSide) const override;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;
    int evalNormal(double u, double v, double* normal) const override;

    const Vectora::GeoSurfaceI* getGeometry() const override { return m_geometry.get(); }
    Vectora::GeoSurfaceI* getGeometry() override { return m_geometry.get(); }
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoSurfaceI>& geometry, bool noNotify) override;
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoSurfaceI>&& geometry, bool noNotify) override;
    ETplReturn transform(const Numerix::Matrix4& matrix) override;

private:
    std::unique_ptr<Vectora::GeoSurfaceI> m_geometry;
};

} // namespace Arbex
