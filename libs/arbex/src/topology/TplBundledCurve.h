#pragma once

#include <memory>

#include <arbex/TplCurveI.h>

#include "geometry/GeoBundledCurve.h"
#include "topology/TplOwnedPartT.h"

namespace Arbex {

// The curve entity of a bundled edge (type 11). It has an id of its own but
// acts for its edge: references, notices and the temporary state are those
// of the owner. Its geometry exists while the bundle has a relation.
class TplBundledCurve final : public TplOwnedPartT<TplCurveI> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    // Registers itself; throws when the manager refuses.
    TplBundledCurve(TopologicalManagerI& manager, int ownerId, std::shared_ptr<const BundleRelationList> relations);
    ~TplBundledCurve() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellBundledCurve; }
    ETplReturn notifyUpdate() override { return getManager().onUpdate(m_ownerId, true); }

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

    const Vectora::GeoCurveI* getGeometry() const override;
    Vectora::GeoCurveI* getGeometry() override;
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>&, bool) override { return eTplInvalid; }
    ETplReturn setGeometry(std::unique_ptr<Vectora::GeoCurveI>&&, bool) override { return eTplInvalid; }

private:
    std::shared_ptr<const BundleRelationList> m_relations;
    std::unique_ptr<Vectora::GeoBundledCurve> m_geometry;
};

} // namespace Arbex
