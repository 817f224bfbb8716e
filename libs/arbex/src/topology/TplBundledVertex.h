#pragma once

#include <memory>

#include <arbex/TplBundledVertexI.h>

#include "topology/CompositeRecords.h"
#include "topology/TplAttributeListT.h"
#include "topology/TplObjectT.h"

namespace Arbex {

class TplBundledVertex final : public TplObjectT<TplBundledVertexI> {
public:
    using TplVertexI::getPoint;
    using TplVertexI::setPoint;

    // Registered in the manager; throws when it refuses. createPoint must
    // follow before the vertex is used.
    explicit TplBundledVertex(TopologicalManagerI& manager);
    // Carries id without registering.
    TplBundledVertex(TopologicalManagerI& manager, int id);
    ~TplBundledVertex() override;

    // Builds and registers the bundled point; false when that fails.
    bool createPoint();

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellBundledVertex; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    int getGeometricType() const override;
    int getDimension() const override;
    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double*) override { return false; }
    bool setPoint(const Numerix::PointT<double, 3>&) override { return false; }

    TplPointI* getPoint() const override;
    TplPointI* getPoint() override;
    int getPointId() const override { return m_pointId; }
    ETplReturn setPoint(int, bool, bool) override { return eTplNotSupported; }
    ETplReturn setPoint(TplPointI&, bool, bool) override { return eTplNotSupported; }

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn clearAttributes(bool noNotify) override;

    ETplReturn addVertexAssociatedWithEdge(int edgeId, int side, bool noNotify) override;
    ETplReturn addVertexAssociatedWithEdge(TplEdgeI& edge, int side, bool noNotify) override;
    void getAssociatedFaces(std::vector<int>& faceIds) const override;
    void getAssociatedFaces(std::vector<TplFaceI*>& faces) const override;
    void getAllRelations(std::vector<int>& edgeIds, std::vector<int>* sides) const override;
    void getAllRelations(std::vector<TplEdgeI*>& edges, std::vector<int>* sides) const override;
    ETplReturn removeVertexAssociatedWithEdge(int edgeId, bool noNotify) override;
    ETplReturn removeVertexAssociatedWithEdge(TplEdgeI& edge, bool noNotify) override;
    ETplReturn dropAllRelations(bool noNotify) override;
    int getRelationCount() const override { return static_cast<int>(m_relations->size()); }

private:
    int m_pointId = -1;
    std::shared_ptr<VertexRelationList> m_relations = std::make_shared<VertexRelationList>();
    TplAttributeListT<16> m_attributes;
};

} // namespace Arbex
