#pragma once

#include <memory>

#include <arbex/TopologicalManagerI.h>

#include "geometry/GeoDependentCurve.h"
#include "topology/CompositeRecords.h"

namespace Arbex {
class TplEdgeI;
}

namespace Vectora {

// The curve of a chained edge: a chain parameter is located between two
// joints and evaluated on that piece at the matching piece parameter.
// Derivatives are those of the piece's own parameter (not rescaled); the
// first derivative is negated where the chain runs against the piece.
class GeoChainedCurve final : public GeoDependentCurve {
public:
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    using GeoCurveFunctionI::evalPoint;

    GeoChainedCurve(Arbex::TopologicalManagerI& manager, std::shared_ptr<const Arbex::ChainDataS> chain)
        : m_manager(manager), m_chain(std::move(chain)) {}

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override { return m_chain->dimension; }
    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateRangeS>&, double) const override { return false; }
    bool getPeriodicity(int*, Numerix::RangeT<double>*) const override { return false; }
    int evalPoint(double t, double* point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override;

    bool getParameterRange(Numerix::RangeT<double>& range) const override;

private:
    struct Located {
        const Arbex::TplEdgeI* piece = nullptr;
        double s = 0.0;          // the piece parameter
        bool against = false;    // the chain runs against the piece's sense
    };
    int locate(double t, Located& at) const;

    Arbex::TopologicalManagerI& m_manager;
    std::shared_ptr<const Arbex::ChainDataS> m_chain;
};

} // namespace Vectora
