#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <arbex/EFaceSide.h>
#include <arbex/TplAttributeS.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplCellI.h>
#include <numerix/AABBT.h>
#include <numerix/EAnnotationID.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Numerix {
class Matrix4;
}
namespace PAnnotation {
class ProcessAnnotationMapI;
}
namespace Vectora {
class GeoTessellatedBoundary;
class GeoTessellatedFace;
}

namespace Arbex {

class TplBoundaryEdgeIteratorI;
class TplBoundaryIteratorI;
class TplEdgeI;
class TplSurfaceI;

// A record the face stores and copies whole without reading it.
struct TplFaceExtraRecordS {
    double first[3] = {0.0, 0.0, 0.0};
    double second[3] = {0.0, 0.0, 0.0};
};

// The bounded piece of a surface entity: its side relative to the surface,
// a box of the surface's parameter plane that holds it and an ordered list
// of loops (the first the outer one by the factory's convention). The
// surface-function side forwards to the surface entity unchanged (only the
// curvature signs follow the side); evalNormal of this interface applies the
// side. The face caches a mesh of itself and its boundary polylines; the
// refer operations hand out weak references that expire when the face drops
// them, which every change of the surface or the loops does.
class ARBEX_EXPORT TplFaceI : public TplCellI, public Vectora::GeoSurfaceFunctionI {
public:
    using Payload = TplFaceAttributeS::Payload;
    // Face id -> the bundled edges this face shares with it.
    using AdjacentEdgeMap = std::unordered_map<int, std::vector<TplEdgeI*>>;

    ~TplFaceI() override;
    void log(LoggerI& logger, ELogLevel level) const override = 0;

    // The surface's unit normal at uv, negated on a reversed face; -103
    // without surface. (The uv-point form keeps the surface function's own
    // evalNormal, the unreversed one, reachable beside it.)
    virtual ETplReturn evalNormal(const Numerix::PointT<double, 2>& uv, double* normal) const = 0;
    virtual ETplReturn evalNormal(const Numerix::PointT<double, 2>& uv, Numerix::PointT<double, 3>& normal) const = 0;
    // 0 at once when unchanged; unless noNotify the notice first. Caches stay.
    virtual ETplReturn setSide(EFaceSide side, bool noNotify) = 0;
    virtual EFaceSide getSide() const = 0;
    virtual TplSurfaceI* getSurface() const = 0;
    virtual int getSurfaceId() const = 0;
    virtual bool getParameterArea(Numerix::AABBT<double, 2>& box) const = 0;
    virtual bool getParameterArea(Numerix::RangeT<double>& uRange, Numerix::RangeT<double>& vRange) const = 0;
    // False for an inverted box or a failed notice. Caches stay.
    virtual bool setParameterArea(const Numerix::AABBT<double, 2>& box, bool noNotify) = 0;
    virtual bool setParameterArea(const Numerix::RangeT<double>& uRange, const Numerix::RangeT<double>& vRange,
                                  bool noNotify) = 0;
    virtual TplSurfaceI* getSurface() = 0;
    // Part replacement as for edges; stores the side too and drops the caches.
    virtual ETplReturn setSurfaceReference(int surfaceId, EFaceSide side, bool removeOld, bool noNotify) = 0;
    virtual ETplReturn setSurfaceReference(TplSurfaceI& surface, EFaceSide side, bool removeOld, bool noNotify) = 0;

    virtual int getBoundaryCount() const = 0;
    // -1 for a negative id; unless noNotify the notice first; appends, drops
    // the caches and records the reference (also with noNotify).
    virtual ETplReturn addBoundary(int boundaryId, bool noNotify) = 0;
    virtual ETplReturn addBoundary(TplBoundaryI& boundary, bool noNotify) = 0;
    // A new iterator at the first loop; the caller deletes it.
    virtual TplBoundaryIteratorI* createBoundaryIterator() = 0;
    virtual ETplReturn getBoundaries(std::vector<int>& ids) const = 0;
    virtual ETplReturn getBoundaries(std::vector<TplBoundaryI*>& boundaries) const = 0;
    // -3 for an index not below the count. Without noNotify the update
    // notice comes first (its failure is returned, nothing changes), then
    // the references are moved; the first failure is returned. The caches
    // are dropped. removeBoundary and removeAllBoundaries do the same.
    virtual ETplReturn replaceBoundary(std::size_t index, int boundaryId, bool noNotify) = 0;
    virtual ETplReturn replaceBoundary(std::size_t index, TplBoundaryI& boundary, bool noNotify) = 0;
    // Removes the first position holding the id (0 when none).
    virtual ETplReturn removeBoundary(int boundaryId, bool noNotify) = 0;
    virtual ETplReturn removeAllBoundaries(bool noNotify) = 0;
    // Flips the side (false on side 2) and reverses every loop; every loop is
    // resolved before anything changes. No notice; caches stay.
    virtual bool reverse() = 0;

    virtual ETplReturn replaceEdge(int oldEdgeId, int newEdgeId) = 0;
    virtual ETplReturn replaceEdges(const TplBoundaryI::EdgeReplacementMap& replacements) = 0;
    // The entries of all loops in loop order; directions and loop indices
    // may be null.
    virtual ETplReturn getEdges(std::vector<int>& ids, std::vector<int>* directions,
                                std::vector<std::size_t>* loopIndices) const = 0;
    virtual ETplReturn getEdges(std::vector<TplEdgeI*>& edges, std::vector<int>* directions,
                                std::vector<std::size_t>* loopIndices) const = 0;
    // The uv edges of the loops' bundled edges on this face.
    virtual ETplReturn getUVEdges(std::vector<int>& ids, std::vector<int>* directions,
                                  std::vector<std::size_t>* loopIndices) const = 0;
    virtual ETplReturn getUVEdges(std::vector<TplEdgeI*>& edges, std::vector<int>* directions,
                                  std::vector<std::size_t>* loopIndices) const = 0;
    // An iterator of the first loop holding the edge, at that edge.
    virtual TplBoundaryEdgeIteratorI* createBoundaryEdgeIterator(int edgeId) = 0;
    virtual bool hasEdge(int edgeId, int& direction) const = 0;
    virtual bool hasUVEdge(int uvEdgeId, int& direction) const = 0;
    // Faces sharing a bundled edge with this one (itself excluded).
    virtual ETplReturn getAdjacentFaces(std::vector<int>& ids) const = 0;
    virtual ETplReturn getAdjacentFaces(std::vector<TplFaceI*>& faces) const = 0;
    virtual ETplReturn getAdjacentFaceEdges(AdjacentEdgeMap& edges) const = 0;
    // The notice (failure: -50), then the surface entity's transform. The
    // face's box stays.
    virtual ETplReturn transform(const Numerix::Matrix4& matrix) = 0;
    virtual bool getExtraRecord(TplFaceExtraRecordS& record) const = 0;
    virtual ETplReturn setExtraRecord(const TplFaceExtraRecordS& record, bool noNotify) = 0;
    // Whether the uv point lies in the face. A point within tolerance (in
    // 3D) of a boundary curve is inside; the index then names the uv edge
    // in the list referTessellatedBoundary hands out and the parameter the
    // nearest point on its curve.
    virtual ETplReturn isInFace(const Numerix::PointT<double, 2>& uv, double tolerance, bool& inside,
                                int* uvEdgeIndex, double* edgeParameter) = 0;

    // Attribute records with a 24-byte payload.
    virtual bool hasAttribute(int key) const = 0;
    virtual ETplReturn getAttribute(int key, Payload& payload) const = 0;
    virtual ETplReturn getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const = 0;
    virtual ETplReturn setAttribute(int key, const Payload& payload, bool noNotify) = 0;
    virtual ETplReturn removeAttribute(int key, bool noNotify) = 0;
    virtual ETplReturn clearAttributes(bool noNotify) = 0;

    // The cached mesh of the face (empty when none can be made).
    virtual std::weak_ptr<Vectora::GeoTessellatedFace> referTessellatedFace(double tolerance) = 0;
    // The cached boundary polylines; every list given receives a copy of the
    // cached one.
    virtual std::weak_ptr<Vectora::GeoTessellatedBoundary> referTessellatedBoundary(
        std::vector<int>* segmentEdgeIndices, std::vector<TplEdgeI*>* edges, std::vector<TplEdgeI*>* uvEdges,
        std::vector<int>* edgeDirections, std::vector<int>* uvEdgeDirections,
        std::vector<int>* loopSegmentOffsets) = 0;
    // Drops both caches; the tessellation tolerance stays.
    virtual void clearTessellation() = 0;

    // Diagnostic annotations.
    virtual bool addPAnnotationUVEdgePolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                              TplEdgeI& uvEdge, double tolerance, int colour, int style) = 0;
    virtual bool addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                        double tolerance, int outerColour, int outerStyle, int innerColour,
                                        int innerStyle) = 0;
    virtual bool addPAnnotationUVEdgeText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                          TplEdgeI& uvEdge, const std::wstring& text) = 0;
    virtual bool addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                    const std::wstring& text) = 0;
};

} // namespace Arbex
