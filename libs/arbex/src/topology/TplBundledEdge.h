#pragma once

#include <memory>

#include <arbex/TplBundledEdgeI.h>

#include "topology/CompositeRecords.h"
#include "topology/TplAttributeListT.h"
#include "topology/TplEdgeSharedT.h"

namespace Arbex {

class TplFaceI;

class TplBundledEdge final : public TplEdgeSharedT<TplBundledEdgeI> {
public:
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    using Vectora::GeoCurveFunctionI::evalPoint;

    // Registered in the manager; throws when it refuses. createCurve must
    // follow before the edge is used.
    explicit TplBundledEdge(TopologicalManagerI& manager);
    // Carries id without registering.
    TplBundledEdge(TopologicalManagerI& manager, int id);
    ~TplBundledEdge() override;

    // Builds and registers the bundled curve; false when that fails.
    bool createCurve();

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellBundledEdge; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    // Function side: the bundled curve's.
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

    bool getDirection(Numerix::EDirection& direction) const override;
    bool setDirection(Numerix::EDirection direction, bool noNotify) override;
    bool reverse(bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>&, bool) override { return false; }

    TplCurveI* getCurve() const override;
    TplVertexI* getVertex(bool end) const override;
    TplVertexI* getStartVertex() const override;
    TplVertexI* getEndVertex() const override;
    TplCurveI* getCurve() override;
    TplVertexI* getStartVertex() override;
    TplVertexI* getEndVertex() override;

    int getVertexId(bool end) const override { return end ? m_endVertexId : m_startVertexId; }
    int getStartVertexId() const override { return m_startVertexId; }
    int getEndVertexId() const override { return m_endVertexId; }
    int getCurveId() const override { return m_curveId; }

    ETplReturn setCurveReference(int, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setCurveReference(TplCurveI&, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setStartVertexReference(int id, bool removeOld, bool noNotify) override;
    ETplReturn setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override;
    ETplReturn setEndVertexReference(int id, bool removeOld, bool noNotify) override;
    ETplReturn setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override;
    ETplReturn setVertexReference(bool end, int id, bool removeOld, bool noNotify) override;

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const override;
    ETplReturn clearAttributes(bool noNotify) override;

    ETplReturn getParameterAreaOnEdge(double out[2], int uvEdgeId, double tolerance, ResultPointI* scratch) override;
    ETplReturn getParameterAreaOnEdge(double out[2], TplEdgeI& uvEdge, double tolerance,
                                      ResultPointI* scratch) override;
    ETplReturn addEdgeAssociatedWithFace(int uvEdgeId, int faceId, Numerix::EDirection direction,
                                         bool noNotify) override;
    ETplReturn addEdgeAssociatedWithFace(TplEdgeI& uvEdge, TplFaceI& face, Numerix::EDirection direction,
                                         bool noNotify) override;
    bool getEdgeAssociatedWithFace(int& uvEdgeId, int faceId, int* direction) const override;
    bool getEdgeAssociatedWithFace(TplEdgeI*& uvEdge, TplFaceI& face, int* direction) const override;
    bool getEdgesAssociatedWithFace(std::vector<int>& uvEdgeIds, int faceId,
                                    std::vector<int>* directions) const override;
    bool getEdgesAssociatedWithFace(std::vector<TplEdgeI*>& uvEdges, TplFaceI& face,
                                    std::vector<int>* directions) const override;
    bool getFaceAssociatedWithEdge(int& faceId, int uvEdgeId, int* direction) const override;
    bool getFaceAssociatedWithEdge(TplFaceI*& face, TplEdgeI& uvEdge, int* direction) const override;
    void getAssociatedFaces(std::vector<int>& faceIds) const override;
    void getAssociatedFaces(std::vector<TplFaceI*>& faces) const override;
    void getAllRelations(std::vector<int>& faceIds, std::vector<int>& uvEdgeIds,
                         std::vector<int>* directions) const override;
    void getAllRelations(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& uvEdges,
                         std::vector<int>* directions) const override;
    bool replaceFace(int oldFaceId, int newFaceId) override;
    ETplReturn removeEdgesAssociatedWithFace(int faceId, bool noNotify) override;
    ETplReturn removeEdgesAssociatedWithFace(TplFaceI& face, bool noNotify) override;
    ETplReturn dropAllRelations(bool noNotify) override;
    int getRelationCount() const override { return static_cast<int>(m_relations->size()); }
    bool getRepresentativeEdgeAssociatedWithFace(int& uvEdgeId, int& faceId, int* direction) const override;
    bool getRepresentativeEdgeAssociatedWithFace(TplEdgeI*& uvEdge, TplFaceI*& face, int* direction) const override;
    bool rotateRelations() override;

protected:
    ETplReturn evalRatio(double t, double* out, bool tangent) const override;

private:
    TplFaceI* resolveFace(int id) const;
    TplEdgeI* resolveEdge(int id) const;
    // Erases the relations whose field (face or uv edge) is id, marking the
    // manager's entry after each; the count erased.
    int eraseRelations(int id, bool byFace);

    int m_curveId = -1;
    int m_startVertexId = -1;
    int m_endVertexId = -1;
    Numerix::EDirection m_sense = Numerix::eForward;
    std::shared_ptr<BundleRelationList> m_relations = std::make_shared<BundleRelationList>();
    TplAttributeListT<24> m_attributes;
};

} // namespace Arbex
