#include <arbex/TplDeformSupportOperator.h>

#include <memory>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplCurveI.h>
#include <numerix/LoggerI.h>
#include <vectora/GeoCurveI.h>

#include "deform_support/TplAttractConstraintEdge.h"
#include "deform_support/TplConstraintEdge_Ver1.h"
#include "deform_support/TplConstraintTEdge.h"
#include "deform_support/TplConstraintVertex.h"
#include "deform_support/TplDeformConstraintEdge.h"
#include "deform_support/TplOffsetConstraintEdge_Ver1.h"

namespace Arbex {

namespace {

// Builds the entity (which reads and checks its sources first) and hands it
// to its manager; null on any failure.
template <class T, class Interface, class... A>
Interface* create(int cellType, A&&... args) {
    try {
        return adoptTemporary(std::make_unique<T>(std::forward<A>(args)...), cellType);
    } catch (...) {
        return nullptr;
    }
}

// The edge-to-edge constraint edges over face maps, and the offset edges
// that read the surface under a bundled edge through its member uv edge,
// need the nearest-point search on faces and uv edges, which the library
// does not have yet.
TplConstraintEdgeI* notAvailable(const wchar_t* what) {
    GetLogger(nullptr).printLine(eLogLevelFailure, L"%ls: not available (needs the nearest-point search on faces)",
                                 what);
    return nullptr;
}

int directionBit(const TplEdgeI& edge, bool& ok) {
    Numerix::EDirection direction = Numerix::eForward;
    ok = ok && edge.getDirection(direction);
    return direction == Numerix::eForward ? 0 : 1;
}

} // namespace

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI&, const TplEdgeI&,
                                                                      Numerix::EDirection, const FaceMap*,
                                                                      const FaceMap*) {
    return notAvailable(L"constraint edge over face maps");
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI&, const FaceMap*) {
    return notAvailable(L"constraint edge over a face map");
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& source, const TplEdgeI& target,
                                                                      Numerix::EDirection direction,
                                                                      const TplBVHObjectI* sourceBVH,
                                                                      const TplBVHObjectI* targetBVH) {
    return create<TplConstraintEdge_Ver1, TplConstraintEdgeI>(eCellConstraintEdge, source, target, direction,
                                                              sourceBVH, targetBVH);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(TopologicalManagerI& manager,
                                                                      const Vectora::TrimmedCurveFunctionS& source,
                                                                      const Vectora::TrimmedCurveFunctionS& target,
                                                                      Numerix::EDirection direction) {
    return create<TplConstraintEdge_Ver1, TplConstraintEdgeI>(eCellConstraintEdge, manager, source, target,
                                                              direction);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& source,
                                                                      const TplBVHObjectI* bvh) {
    return create<TplConstraintEdge_Ver1, TplConstraintEdgeI>(eCellConstraintEdge, source, bvh);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& source,
                                                                      const Vectora::GeoSurfaceFunctionI& surface) {
    Vectora::TrimmedCurveFunctionS uv;
    const TplCurveI* entity = source.getCurve();
    if (!source.getParameterArea(uv.range) || !entity || !entity->getGeometry()) return nullptr;
    uv.curve = entity->getGeometry();
    const Vectora::TrimmedCurveFunctionS* noTarget = nullptr;
    return create<TplConstraintEdge_Ver1, TplConstraintEdgeI>(eCellConstraintEdge, source, uv, surface, noTarget, 0);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& source,
                                                                      const Vectora::GeoSurfaceFunctionI& surface,
                                                                      const TplEdgeI& target,
                                                                      Numerix::EDirection direction) {
    Vectora::TrimmedCurveFunctionS uv, to;
    bool ok = source.getParameterArea(uv.range) && target.getParameterArea(to.range);
    const int bits = directionBit(source, ok) ^ directionBit(target, ok) ^ (direction == Numerix::eForward ? 0 : 1);
    uv.curve = TopologicalOperator::getGeometry(source);
    to.curve = TopologicalOperator::getGeometry(target);
    if (!ok || !uv.curve || !to.curve) return nullptr;
    const Vectora::TrimmedCurveFunctionS* targetPtr = &to;
    return create<TplConstraintEdge_Ver1, TplConstraintEdgeI>(eCellConstraintEdge, source, uv, surface, targetPtr,
                                                              bits);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& edge,
                                                                      const Flexora::VolumeFunctionI& volumeFunction,
                                                                      const FaceMap* faces) {
    return create<TplDeformConstraintEdge, TplConstraintEdgeI>(eCellConstraintEdge, edge, volumeFunction, faces);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplAttractConstraintEdge(
    const TplEdgeI& source, const Vectora::GeoSurfaceFunctionI& surface, const TplEdgeI& attractEdge,
    Numerix::EDirection direction, const TplBVHObjectI* bvh) {
    return create<TplAttractConstraintEdge, TplConstraintEdgeI>(eCellConstraintEdge, source, surface, attractEdge,
                                                                direction, bvh);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplOffsetConstraintEdge(const TplEdgeI&,
                                                                            const Numerix::PointT<double, 3>&,
                                                                            const FaceMap*) {
    return notAvailable(L"offset constraint edge over a face map");
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplNormallyOffsetConstraintEdge(const TplEdgeI&, double,
                                                                                    const FaceMap&) {
    return notAvailable(L"normal offset constraint edge over a face map");
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplOffsetConstraintEdge(const TplEdgeI& edge,
                                                                            Vectora::EOffsetDirectionType type,
                                                                            const Vectora::OffsetInfoU& offset,
                                                                            const TplBVHObjectI* objects) {
    return create<TplOffsetConstraintEdge_Ver1, TplConstraintEdgeI>(eCellConstraintEdge, edge, type, offset,
                                                                    objects);
}

TplConstraintVertexI* TplDeformSupportOperator::createTplConstraintVertex(const Numerix::PointT<double, 3>& source,
                                                                          const Numerix::PointT<double, 3>& target,
                                                                          TopologicalManagerI& manager,
                                                                          const TplBVHObjectI* sourceBVH,
                                                                          const TplBVHObjectI* targetBVH) {
    return create<TplConstraintVertex, TplConstraintVertexI>(eCellConstraintVertex, manager, source, target,
                                                             sourceBVH, targetBVH);
}

TplConstraintVertexI* TplDeformSupportOperator::createTplConstraintVertex(const Numerix::PointT<double, 3>& point,
                                                                          TopologicalManagerI& manager,
                                                                          const TplBVHObjectI* bvh) {
    return create<TplConstraintVertex, TplConstraintVertexI>(eCellConstraintVertex, manager, point, point, bvh, bvh);
}

TplConstraintVertexI* TplDeformSupportOperator::createTplOffsetConstraintVertex(
    const Numerix::PointT<double, 3>& point, Vectora::EOffsetDirectionType type, const Vectora::OffsetInfoU& offset,
    TopologicalManagerI& manager, const TplBVHObjectI* bvh) {
    return create<TplOffsetConstraintVertex, TplConstraintVertexI>(eCellConstraintVertex, manager, point, type,
                                                                   offset, bvh);
}

TplConstraintTEdgeI* TplDeformSupportOperator::createTplConstraintTEdge(const TplTEdgeI& source,
                                                                        const TplTEdgeI& target,
                                                                        Numerix::EDirection direction) {
    return create<TplConstraintTEdge, TplConstraintTEdgeI>(eCellConstraintTEdge, source, &target, direction);
}

TplConstraintTEdgeI* TplDeformSupportOperator::createTplConstraintTEdge(const TplTEdgeI& source) {
    const TplTEdgeI* noTarget = nullptr;
    return create<TplConstraintTEdge, TplConstraintTEdgeI>(eCellConstraintTEdge, source, noTarget,
                                                           Numerix::eForward);
}

} // namespace Arbex
