#pragma once

#include <memory>

#include <arbex/TplCurveI.h>

#include "geometry/GeoChainedCurve.h"
#include "topology/TplOwnedPartT.h"

namespace Arbex {

// The curve entity of a chained edge (type 12). References, removal and the
// temporary state are its edge's; its update notice is its own. Its geometry
// exists while the chain has joints.
class TplChainedCurve final : public TplOwnedPartT<TplCurveI> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    // Registers itself; throws when the manager refuses.
    TplChainedCurve(TopologicalManagerI& manager, int ownerId, std::shared_ptr<const ChainDataS> chain);
    ~TplChainedCurve() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellChainedCurve; }

    int getGeometricType() const override { return m_geometry->getGeometricType(); }
    int getDimension() const override { return m_geometry->getDimension(); }
    int getMaxDerivativeOrder() const override { return m_geometry->getMaxDerivativeOrder(); }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges, double) const override {
        ranges.clear();
        return true;
    }
    bool getPeriodicity(int* kind, Numerix::RangeT<double>*) const override {
        if (kind) *kind = 2;
        return true;
    }
    int evalPoint(double t, double* point) const override { return m_geometry->evalPoint(t, point); }
    int evalDeriv1(double t, double* d1, int side) const override { return m_geometry->evalDeriv1(t, d1, side); }
    int evalDeriv2(double t, double* d2, int side) const override { return m_geometry->evalDeriv2(t, d2, side); }
    int evalDeriv3(double t, double* d3, int side) const override { return m_geometry->evalDeriv3(t, d3, side); }
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override {
        return m_geometry->evalDerivatives(rows, t, order, side);
    }

    const Vectora::GeoCurveI* getGeometry() const override;
    Vectora::GeoCurveI* getGeometry() override;
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>&, bool) override { return eTplInvalid; }
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>&&, bool) override { return eTplInvalid; }

private:
    std::shared_ptr<const ChainDataS> m_chain;
    std::unique_ptr<Vectora::GeoChainedCurve> m_geometry;
};

} // namespace Arbex
