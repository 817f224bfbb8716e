#pragma once

#include <limits>
#include <memory>

#include <arbex/TplConstraintEdgeI.h>
#include <vectora/TrimmedCurveFunctionS.h>

#include "deform_support/ConstraintObjectT.h"
#include "topology/TplAttributeListT.h"
#include "topology/TplEdgeSharedT.h"

namespace Vectora {
class GeoSurfaceFunctionI;
}

namespace Arbex {

class TplBVHObjectI;
struct NearestHitS;

// The common constraint edge: a source curve function over a range, plain
// or as a uv curve on a surface, and an optional search tree of what the
// source touches. The source is also the target: the edge must stay where it
// is. Curve, surface and tree are referenced and must outlive the edge.
// Constructors read and check the source and throw; registration comes after
// (adoptTemporary), so a failed construction leaves nothing in the manager.
class TplConstraintEdgeBase : public ConstraintObjectT<TplEdgeSharedT<TplConstraintEdgeI>, eTplNoEnd> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    // Source = the edge's curve geometry over its range.
    TplConstraintEdgeBase(const TplEdgeI& edge, const TplBVHObjectI* bvh);
    // A trimmed curve function, plain or (with a surface) a uv curve on it.
    TplConstraintEdgeBase(TopologicalManagerI& manager, const Vectora::TrimmedCurveFunctionS& source,
                          const Vectora::GeoSurfaceFunctionI* surface);
    ~TplConstraintEdgeBase() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellConstraintEdge; }

    bool getDirection(Numerix::EDirection& direction) const override;
    bool setDirection(Numerix::EDirection, bool) override { return false; }
    bool reverse(bool) override { return false; }
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>&, bool) override { return false; }

    TplCurveI* getCurve() const override { return nullptr; }
    TplVertexI* getVertex(bool) const override { return nullptr; }
    TplVertexI* getStartVertex() const override { return nullptr; }
    TplVertexI* getEndVertex() const override { return nullptr; }
    TplCurveI* getCurve() override { return nullptr; }
    std::weak_ptr<Vectora::GeoTessellatedCurve> referTessellatedCurve(double tolerance) override;
    TplVertexI* getStartVertex() override { return nullptr; }
    TplVertexI* getEndVertex() override { return nullptr; }
    int getVertexId(bool) const override { return -1; }
    int getStartVertexId() const override { return -1; }
    int getEndVertexId() const override { return -1; }
    int getCurveId() const override { return -1; }

    ETplReturn setCurveReference(int, Numerix::EDirection, bool, bool) override { return eTplInvalid; }
    ETplReturn setCurveReference(TplCurveI& curve, Numerix::EDirection, bool, bool) override;
    ETplReturn setStartVertexReference(int, bool, bool) override { return eTplInvalid; }
    ETplReturn setStartVertexReference(TplVertexI& vertex, bool, bool) override;
    ETplReturn setEndVertexReference(int, bool, bool) override { return eTplInvalid; }
    ETplReturn setEndVertexReference(TplVertexI& vertex, bool, bool) override;
    ETplReturn setVertexReference(bool, int, bool, bool) override { return eTplInvalid; }

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn getAttributes(std::vector<int>&, std::vector<Payload>&) const override { return eTplSuccess; }
    ETplReturn clearAttributes(bool noNotify) override;

    // The source's polyline at the tolerance (the edge has no curve entity
    // for the plain edge's approximator to work on).
    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                double tolerance, int colour, int style) const override;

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

    ETplReturn getDerivativeConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                       double tracerTolerance, Numerix::EContinuity& achieved,
                                       ConstraintDerivativesS& source, ConstraintDerivativesS& target,
                                       double* sourceTangent, double* targetTangent) const override;
    ETplReturn getFrameConstraint(double, Numerix::EContinuity, double, const double*, Numerix::EContinuity&,
                                  ConstraintFrameS&, ConstraintFrameS&) const override {
        return eTplWrongDimension;
    }
    ETplReturn getConstraint(double, Numerix::EContinuity, double, const double*, Numerix::EContinuity&,
                             Flexora::G3SourceInfoS&, Flexora::G3TargetInfoS&) const override {
        return eTplWrongDimension;
    }

protected:
    ETplReturn evalRatio(double t, double* out, bool tangent) const override;

    // Source point and, with wantDerivative, first derivative at t; -1 when
    // the evaluation fails.
    ETplReturn evalSource(double t, bool wantDerivative, Numerix::PointT<double, 3>& point,
                          Numerix::PointT<double, 3>& derivative) const;
    // Searches the tree at the point (mode 1, then 2 when allowed and the
    // first found nothing); mode receives the mode that found something.
    ETplReturn searchTouched(const TplBVHObjectI& tree, const Numerix::PointT<double, 3>& point, double searchRadius,
                             double tolerance, int firstMode, bool fallBack, NearestHitS& hit, bool& found,
                             int& mode) const;

    bool m_onSurface = false;
    Numerix::RangeT<double> m_range{0.0, 0.0};
    const Vectora::GeoCurveFunctionI* m_curve = nullptr;
    const Vectora::GeoSurfaceFunctionI* m_surface = nullptr;
    const TplBVHObjectI* m_bvh = nullptr;

private:
    bool buildPolyline(double tolerance);
    bool samplePolyline(double tolerance, std::vector<Numerix::PointT<double, 3>>& points,
                        std::vector<double>& parameters) const;

    TplAttributeListT<24> m_attributes;
    std::shared_ptr<Vectora::GeoTessellatedCurve> m_polyline;
    double m_polylineTolerance = std::numeric_limits<double>::max();
};

// A unit copy of v into out (three doubles), the zero vector below 1e-14.
void writeUnitOrZero(const Numerix::PointT<double, 3>& v, double* out);

} // namespace Arbex
