#pragma once

#include <memory>

#include <arbex/TopologicalManagerI.h>

#include "geometry/GeoDependentCurve.h"
#include "topology/CompositeRecords.h"

namespace Vectora {

class GeoSurfaceI;

// The 3D curve of a bundled edge: its representative relation's uv edge
// carried onto the face's surface. The parameter is the uv edge's curve
// parameter, mirrored within the uv edge's range when the relation runs
// against the uv edge. Everything is resolved through the manager on each
// call; the relation list belongs to the bundled edge.
class GeoBundledCurve final : public GeoDependentCurve {
public:
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    using GeoCurveFunctionI::evalPoint;

    GeoBundledCurve(Arbex::TopologicalManagerI& manager,
                    std::shared_ptr<const Arbex::BundleRelationList> relations)
        : m_manager(manager), m_relations(std::move(relations)) {}

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;
    int evalPoint(double t, double* point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv3(double, double*, int) const override { return -1; }
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override;

    bool getParameterRange(Numerix::RangeT<double>& range) const override;

private:
    // The representative relation resolved: surface, uv curve and the map
    // from the bundle parameter to the uv curve's.
    struct Resolved {
        const GeoSurfaceI* surface = nullptr;
        const GeoCurveI* uvCurve = nullptr;
        double a = 0.0, b = 0.0;
        bool mirrored = false;
        double map(double t) const { return mirrored ? b - (t - a) : t; }
    };
    int resolve(Resolved& r) const;
    // Point and derivatives up to order (at most 2), mirrored first derivative.
    int evaluate(Numerix::PointT<double, 3>* rows, double t, int order, int side) const;

    Arbex::TopologicalManagerI& m_manager;
    std::shared_ptr<const Arbex::BundleRelationList> m_relations;
};

} // namespace Vectora
