#pragma once

#include <limits>
#include <memory>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TplEdgeI.h>

#include "topology/TplAttributeListT.h"
#include "topology/TplObjectT.h"

namespace Arbex {

class TplEdge final : public TplObjectT<TplEdgeI> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    // Types 1 and 5 only; registered in the manager. Throws on refusal.
    TplEdge(TopologicalManagerI& manager, ECellType type);
    // Carries id without registering.
    TplEdge(TopologicalManagerI& manager, int id, ECellType type);
    ~TplEdge() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return static_cast<ECellType>(type()); }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    // Function side, at the raw curve parameter.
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

    ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 2>& tangent) const override;
    ETplReturn getTangentOfPoint(int end, Numerix::PointT<double, 3>& tangent) const override;
    ETplReturn getTangentOfPoint(double t, Numerix::PointT<double, 2>& tangent) const override;
    ETplReturn getTangentOfPoint(double t, Numerix::PointT<double, 3>& tangent) const override;
    ETplReturn getTangentOfPoint(double t, double* tangent) const override;
    bool getDirection(Numerix::EDirection& direction) const override;
    ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 2>& point) const override;
    ETplReturn getCoordinatesOfPoint(int end, Numerix::PointT<double, 3>& point) const override;
    ETplReturn getCoordinatesOfPoint(double t, Numerix::PointT<double, 2>& point) const override;
    ETplReturn getCoordinatesOfPoint(double t, Numerix::PointT<double, 3>& point) const override;
    ETplReturn getCoordinatesOfPoint(double t, double* point) const override;
    bool setDirection(Numerix::EDirection direction, bool noNotify) override;
    bool reverse(bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) override;

    TplCurveI* getCurve() const override;
    TplVertexI* getVertex(bool end) const override;
    TplVertexI* getStartVertex() const override;
    TplVertexI* getEndVertex() const override;
    TplCurveI* getCurve() override;
    std::weak_ptr<Vectora::GeoTessellatedCurve> referTessellatedCurve(double tolerance) override;
    TplVertexI* getStartVertex() override;
    TplVertexI* getEndVertex() override;

    int getVertexId(bool end) const override { return end ? m_endVertexId : m_startVertexId; }
    int getStartVertexId() const override { return m_startVertexId; }
    int getEndVertexId() const override { return m_endVertexId; }
    int getCurveId() const override { return m_curveId; }

    ETplReturn setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) override;
    ETplReturn setCurveReference(TplCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                 bool noNotify) override;
    ETplReturn setStartVertexReference(int id, bool removeOld, bool noNotify) override;
    ETplReturn setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override;
    ETplReturn setEndVertexReference(int id, bool removeOld, bool noNotify) override;
    ETplReturn setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override;
    ETplReturn setVertexReference(bool end, int id, bool removeOld, bool noNotify) override;

    bool getBoundaryBox(Numerix::AABBT<double, 3>& box) const override;
    ETplReturn setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) override;

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const override;
    ETplReturn clearAttributes(bool noNotify) override;

    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                double tolerance, int colour, int style) const override;
    bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                            const std::wstring& text) const override;

private:
    static int checkedType(ECellType type);
    // The curve parameter of ratio t; false outside 0..1.
    bool parameterOf(double t, double& parameter) const;
    ETplReturn evalRatio(double t, double* out, bool tangent) const;
    template <int D>
    ETplReturn evalTyped(double t, Numerix::PointT<double, D>& out, bool tangent) const;
    void dropCache();

    int m_curveId = -1;
    int m_startVertexId = -1;
    int m_endVertexId = -1;
    Numerix::EDirection m_direction = Numerix::eForward;
    Numerix::RangeT<double> m_range{0.0, 0.0};
    bool m_hasBox = false;
    Numerix::AABBT<double, 3> m_box;
    TplAttributeListT<24> m_attributes;
    std::shared_ptr<Vectora::GeoTessellatedCurve> m_cache;
    double m_cacheTolerance = std::numeric_limits<double>::max();
};

} // namespace Arbex
