#pragma once

#include <limits>
#include <memory>

#include <arbex/TplConstraintEdgeI.h>

#include "deform_support/ConstraintObjectT.h"

namespace Arbex {

// What the constraint edges that wrap a model edge's curve entity share
// (deform, offset by vector or normal, and the edge-to-edge form working on
// face maps): no points or tangents at ratios, no parts to set, no box, no
// attribute records; the curve function, range and sense are the wrapped
// curve entity's, taken once at construction. Constraint operations answer
// -100 unless a class says otherwise.
class TplWrappedConstraintEdge : public ConstraintObjectT<TplObjectT<TplConstraintEdgeI>, eTplNotSupported> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    ~TplWrappedConstraintEdge() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellConstraintEdge; }

    ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 2>&) const override;
    ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 3>&) const override;
    ETplReturn getTangentOfPoint(double, Numerix::PointT<double, 2>&) const override;
    ETplReturn getTangentOfPoint(double, Numerix::PointT<double, 3>&) const override { return eTplWrongDimension; }
    ETplReturn getTangentOfPoint(double, double*) const override { return eTplWrongDimension; }
    bool getDirection(Numerix::EDirection& direction) const override;
    ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 2>&) const override;
    ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 3>&) const override;
    ETplReturn getCoordinatesOfPoint(double, Numerix::PointT<double, 2>&) const override;
    ETplReturn getCoordinatesOfPoint(double, Numerix::PointT<double, 3>&) const override { return eTplWrongDimension; }
    ETplReturn getCoordinatesOfPoint(double, double*) const override { return eTplWrongDimension; }
    bool setDirection(Numerix::EDirection direction, bool noNotify) override;
    bool reverse(bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>&, bool) override { return false; }

    TplCurveI* getCurve() const override { return m_curveEntity; }
    TplVertexI* getVertex(bool) const override { return nullptr; }
    TplVertexI* getStartVertex() const override { return nullptr; }
    TplVertexI* getEndVertex() const override { return nullptr; }
    TplCurveI* getCurve() override { return m_curveEntity; }
    std::weak_ptr<Vectora::GeoTessellatedCurve> referTessellatedCurve(double tolerance) override;
    TplVertexI* getStartVertex() override { return nullptr; }
    TplVertexI* getEndVertex() override { return nullptr; }
    int getVertexId(bool) const override { return -1; }
    int getStartVertexId() const override { return -1; }
    int getEndVertexId() const override { return -1; }
    int getCurveId() const override;

    ETplReturn setCurveReference(int, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setCurveReference(TplCurveI&, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setStartVertexReference(int, bool, bool) override { return eTplNotSupported; }
    ETplReturn setStartVertexReference(TplVertexI&, bool, bool) override { return eTplNotSupported; }
    ETplReturn setEndVertexReference(int, bool, bool) override { return eTplNotSupported; }
    ETplReturn setEndVertexReference(TplVertexI&, bool, bool) override { return eTplNotSupported; }
    ETplReturn setVertexReference(bool, int, bool, bool) override { return eTplNotSupported; }

    bool getBoundaryBox(Numerix::AABBT<double, 3>&) const override { return false; }
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>&, bool) override { return eTplNotSupported; }
    bool hasAttribute(int) const override { return false; }
    ETplReturn getAttribute(int, Payload&) const override { return eTplNoAttribute; }
    ETplReturn setAttribute(int, const Payload&, bool) override { return eTplWrongDimension; }
    ETplReturn removeAttribute(int, bool) override { return eTplSuccess; }
    ETplReturn getAttributes(std::vector<int>&, std::vector<Payload>&) const override { return eTplSuccess; }
    ETplReturn clearAttributes(bool) override { return eTplSuccess; }

    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                double tolerance, int colour, int style) const override;
    bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                            const std::wstring& text) const override;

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

    ETplReturn getDerivativeConstraint(double, Numerix::EContinuity, double, double, Numerix::EContinuity&,
                                       ConstraintDerivativesS&, ConstraintDerivativesS&, double*,
                                       double*) const override {
        return eTplWrongDimension;
    }
    ETplReturn getFrameConstraint(double, Numerix::EContinuity, double, const double*, Numerix::EContinuity&,
                                  ConstraintFrameS&, ConstraintFrameS&) const override {
        return eTplWrongDimension;
    }
    ETplReturn getConstraint(double, Numerix::EContinuity, double, const double*, Numerix::EContinuity&,
                             Flexora::G3SourceInfoS&, Flexora::G3TargetInfoS&) const override {
        return eTplWrongDimension;
    }

protected:
    // Takes the edge's curve entity (null throws); followSense makes the
    // cached polyline run in the edge's sense.
    TplWrappedConstraintEdge(const TplEdgeI& edge, bool followSense);

    TplCurveI* m_curveEntity = nullptr;
    Numerix::RangeT<double> m_range{0.0, 0.0};
    Numerix::EDirection m_sense = Numerix::eForward;

private:
    bool m_followSense;
    std::shared_ptr<Vectora::GeoTessellatedCurve> m_polyline;
    double m_polylineTolerance = std::numeric_limits<double>::max();
};

} // namespace Arbex
