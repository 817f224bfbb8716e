#pragma once

#include <memory>

#include <arbex/TplCurveI.h>
#include <vectora/GeoCurveI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

class TplCurve final : public TplObjectT<TplCurveI> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    // Registered in the manager; throws when it refuses.
    explicit TplCurve(TopologicalManagerI& manager);
    // Carries id without registering.
    TplCurve(TopologicalManagerI& manager, int id);
    ~TplCurve() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellCurve; }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    int getGeometricType() const override;
    int getDimension() const override;
    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;
    int evalPoint(double t, double* point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override;

    const Vectora::GeoCurveI* getGeometry() const override { return m_geometry.get(); }
    Vectora::GeoCurveI* getGeometry() override { return m_geometry.get(); }
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>& geometry, bool noNotify) override;
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>&& geometry, bool noNotify) override;

private:
    std::unique_ptr<Vectora::GeoCurveI> m_geometry;
};

} // namespace Arbex
