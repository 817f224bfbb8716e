#pragma once

#include <limits>
#include <memory>
#include <vector>

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/GeoTessellatedFace.h>
#include <arbex/TplFaceI.h>
#include <vectora/GeoSurfaceI.h>

#include "topology/TplAttributeListT.h"
#include "topology/TplObjectT.h"

namespace Arbex {

class TplFace final : public TplObjectT<TplFaceI> {
public:
    using Vectora::GeoSurfaceFunctionI::evalDeriv1;
    using Vectora::GeoSurfaceFunctionI::evalDeriv2;
    using Vectora::GeoSurfaceFunctionI::evalDeriv3;
    using Vectora::GeoSurfaceFunctionI::evalPoint;
    using Vectora::GeoSurfaceFunctionI::getCurvature;
    using Vectora::GeoSurfaceFunctionI::evalNormal;
    using TplFaceI::evalNormal;

    // Registered in the manager; throws when it refuses.
    explicit TplFace(TopologicalManagerI& manager);
    // Carries id without registering.
    TplFace(TopologicalManagerI& manager, int id);
    ~TplFace() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellFace; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    // Surface function, forwarded to the surface entity.
    int getGeometricType() const override;
    int getDimension() const override;
    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(Vectora::ESurfaceParameter direction, int* kind,
                        Numerix::RangeT<double>* period) const override;
    int evalPoint(double u, double v, double* point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDerivatives(Numerix::PointT<double, 3>* entries, double u, double v, int order, int uSide,
                        int vSide) const override;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;
    int evalNormal(double u, double v, double* normal) const override;

    ETplReturn evalNormal(const Numerix::PointT<double, 2>& uv, double* normal) const override;
    ETplReturn evalNormal(const Numerix::PointT<double, 2>& uv, Numerix::PointT<double, 3>& normal) const override;
    ETplReturn setSide(EFaceSide side, bool noNotify) override;
    EFaceSide getSide() const override { return m_side; }
    TplSurfaceI* getSurface() const override;
    int getSurfaceId() const override { return m_surfaceId; }
    bool getParameterArea(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterArea(Numerix::RangeT<double>& uRange, Numerix::RangeT<double>& vRange) const override;
    bool setParameterArea(const Numerix::AABBT<double, 2>& box, bool noNotify) override;
    bool setParameterArea(const Numerix::RangeT<double>& uRange, const Numerix::RangeT<double>& vRange,
                          bool noNotify) override;
    TplSurfaceI* getSurface() override;
    ETplReturn setSurfaceReference(int surfaceId, EFaceSide side, bool removeOld, bool noNotify) override;
    ETplReturn setSurfaceReference(TplSurfaceI& surface, EFaceSide side, bool removeOld, bool noNotify) override;

    int getBoundaryCount() const override { return static_cast<int>(m_boundaries.size()); }
    ETplReturn addBoundary(int boundaryId, bool noNotify) override;
    ETplReturn addBoundary(TplBoundaryI& boundary, bool noNotify) override;
    TplBoundaryIteratorI* createBoundaryIterator() override;
    ETplReturn getBoundaries(std::vector<int>& ids) const override;
    ETplReturn getBoundaries(std::vector<TplBoundaryI*>& boundaries) const override;
    ETplReturn replaceBoundary(std::size_t index, int boundaryId, bool noNotify) override;
    ETplReturn replaceBoundary(std::size_t index, TplBoundaryI& boundary, bool noNotify) override;
    ETplReturn removeBoundary(int boundaryId, bool noNotify) override;
    ETplReturn removeAllBoundaries(bool noNotify) override;
    bool reverse() override;

    ETplReturn replaceEdge(int oldEdgeId, int newEdgeId) override;
    ETplReturn replaceEdges(const TplBoundaryI::EdgeReplacementMap& replacements) override;
    ETplReturn getEdges(std::vector<int>& ids, std::vector<int>* directions,
                        std::vector<std::size_t>* loopIndices) const override;
    ETplReturn getEdges(std::vector<TplEdgeI*>& edges, std::vector<int>* directions,
                        std::vector<std::size_t>* loopIndices) const override;
    ETplReturn getUVEdges(std::vector<int>& ids, std::vector<int>* directions,
                          std::vector<std::size_t>* loopIndices) const override;
    ETplReturn getUVEdges(std::vector<TplEdgeI*>& edges, std::vector<int>* directions,
                          std::vector<std::size_t>* loopIndices) const override;
    TplBoundaryEdgeIteratorI* createBoundaryEdgeIterator(int edgeId) override;
    bool hasEdge(int edgeId, int& direction) const override;
    bool hasUVEdge(int uvEdgeId, int& direction) const override;
    ETplReturn getAdjacentFaces(std::vector<int>& ids) const override;
    ETplReturn getAdjacentFaces(std::vector<TplFaceI*>& faces) const override;
    ETplReturn getAdjacentFaceEdges(AdjacentEdgeMap& edges) const override;
    ETplReturn transform(const Numerix::Matrix4& matrix) override;
    bool getExtraRecord(TplFaceExtraRecordS& record) const override;
    ETplReturn setExtraRecord(const TplFaceExtraRecordS& record, bool noNotify) override;
    ETplReturn isInFace(const Numerix::PointT<double, 2>& uv, double tolerance, bool& inside, int* uvEdgeIndex,
                        double* edgeParameter) override;

    bool hasAttribute(int key) const override { return m_attributes.has(key); }
    ETplReturn getAttribute(int key, Payload& payload) const override { return m_attributes.get(key, payload); }
    ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const override;
    ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) override;
    ETplReturn removeAttribute(int key, bool noNotify) override;
    ETplReturn clearAttributes(bool noNotify) override;

    std::weak_ptr<Vectora::GeoTessellatedFace> referTessellatedFace(double tolerance) override;
    std::weak_ptr<Vectora::GeoTessellatedBoundary> referTessellatedBoundary(
        std::vector<int>* segmentEdgeIndices, std::vector<TplEdgeI*>* edges, std::vector<TplEdgeI*>* uvEdges,
        std::vector<int>* edgeDirections, std::vector<int>* uvEdgeDirections,
        std::vector<int>* loopSegmentOffsets) override;
    void clearTessellation() override;

    bool addPAnnotationUVEdgePolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                      TplEdgeI& uvEdge, double tolerance, int colour, int style) override;
    bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                double tolerance, int outerColour, int outerStyle, int innerColour,
                                int innerStyle) override;
    bool addPAnnotationUVEdgeText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                  TplEdgeI& uvEdge, const std::wstring& text) override;
    bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                            const std::wstring& text) override;

    // The tolerance of the cache built last.
    double getTessellationTolerance() const { return m_tessellationTolerance; }

private:
    // The boundary polylines and the lists that go with them.
    struct BoundaryCache {
        std::shared_ptr<Vectora::GeoTessellatedBoundary> record;
        std::vector<TplEdgeI*> edges;
        std::vector<int> edgeDirections;
        std::vector<TplEdgeI*> uvEdges;
        std::vector<int> uvEdgeDirections;
        std::vector<int> segmentEdgeIndices;
        std::vector<int> loopSegmentOffsets;
        // Parameter length per unit of length in the slower direction.
        double uvPerLength = 0.0;
    };

    const Vectora::GeoSurfaceI* surfaceGeometry() const;
    // The loop under a list entry, or null.
    TplBoundaryI* loopAt(std::size_t index) const;
    void handOut(std::vector<int>* segmentEdgeIndices, std::vector<TplEdgeI*>* edges,
                 std::vector<TplEdgeI*>* uvEdges, std::vector<int>* edgeDirections,
                 std::vector<int>* uvEdgeDirections, std::vector<int>* loopSegmentOffsets) const;
    bool buildBoundaryCache();
    // The common walk of the four edge lists.
    template <class T, class Fill>
    ETplReturn collect(std::vector<T>& out, std::vector<int>* directions, std::vector<std::size_t>* loopIndices,
                       Fill&& fill) const;
    bool annotationPoint(const TplEdgeI& uvEdge, Numerix::PointT<double, 3>& point) const;

    int m_surfaceId = -1;
    EFaceSide m_side = eFaceSideTop;
    Numerix::AABBT<double, 2> m_box;
    std::vector<int> m_boundaries;
    bool m_hasExtra = false;
    TplFaceExtraRecordS m_extra;
    TplAttributeListT<24> m_attributes;
    std::shared_ptr<Vectora::GeoTessellatedFace> m_faceCache;
    BoundaryCache m_boundaryCache;
    double m_tessellationTolerance = std::numeric_limits<double>::max();

    friend class TplBoundaryIterator;
};

} // namespace Arbex
