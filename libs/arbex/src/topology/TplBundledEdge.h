#pragma once

#include <memory>

#include <arbex/TplBundledEdgeI.h>

#include "topology/CompositeRecords.h"
#include "topology/TplAttributedT.h"
#include "topology/TplEdgeEndsT.h"
#include "topology/TplEdgeSharedT.h"

namespace Arbex {

class TplFaceI;

class TplBundledEdge final : public TplEdgeEndsT<TplAttributedT<TplEdgeSharedT<TplBundledEdgeI>, 24>> {
public:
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

    // The function side is the bundled curve's.
    bool reverse(bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>&, bool) override { return false; }

    ETplReturn setCurveReference(int, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setCurveReference(TplCurveI&, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const override {
        return m_attributes.list(keys, payloads);
    }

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

    std::shared_ptr<BundleRelationList> m_relations = std::make_shared<BundleRelationList>();
};

} // namespace Arbex
