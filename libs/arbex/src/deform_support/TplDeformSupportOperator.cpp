#include <arbex/TplDeformSupportOperator.h>

#include <memory>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplCurveI.h>
#include <vectora/GeoCurveI.h>

#include "deform_support/TplAttractConstraintEdge.h"
#include "deform_support/TplConstraintEdge_Ver0.h"
#include "deform_support/TplConstraintEdge_Ver1.h"
#include "deform_support/TplConstraintTEdge.h"
#include "deform_support/TplConstraintVertex.h"
#include "deform_support/TplDeformConstraintEdge.h"
#include "deform_support/TplOffsetConstraintEdge_Ver0.h"
#include "deform_support/TplOffsetConstraintEdge_Ver1.h"
#include "deform_support/TplTouchedFaceConstraint.h"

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

int directionBit(const TplEdgeI& edge, bool& ok) {
    Numerix::EDirection direction = Numerix::eForward;
    ok = ok && edge.getDirection(direction);
    return direction == Numerix::eForward ? 0 : 1;
}

} // namespace

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& source, const TplEdgeI& target,
                                                                      Numerix::EDirection direction,
                                                                      const FaceMap* sourceFaces,
                                                                      const FaceMap* targetFaces) {
    const TplEdgeI* targetPtr = &target;
    return create<TplConstraintEdge_Ver0, TplConstraintEdgeI>(eCellConstraintEdge, source, targetPtr, direction,
                                                              sourceFaces, targetFaces);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplConstraintEdge(const TplEdgeI& source,
                                                                      const FaceMap* sourceFaces) {
    const TplEdgeI* noTarget = nullptr;
    const FaceMap* noFaces = nullptr;
    return create<TplConstraintEdge_Ver0, TplConstraintEdgeI>(eCellConstraintEdge, source, noTarget,
                                                              Numerix::eForward, sourceFaces, noFaces);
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

TplConstraintEdgeI* TplDeformSupportOperator::createTplOffsetConstraintEdge(const TplEdgeI& edge,
                                                                            const Numerix::PointT<double, 3>& offset,
                                                                            const FaceMap* faces) {
    const double vector[3] = {offset[0], offset[1], offset[2]};
    const double* data = vector;
    return create<TplOffsetConstraintEdge_Ver0, TplConstraintEdgeI>(eCellConstraintEdge, edge, 0, data, faces);
}

TplConstraintEdgeI* TplDeformSupportOperator::createTplNormallyOffsetConstraintEdge(const TplEdgeI& edge,
                                                                                    double distance,
                                                                                    const FaceMap& faces) {
    const double* data = &distance;
    const FaceMap* map = &faces;
    return create<TplOffsetConstraintEdge_Ver0, TplConstraintEdgeI>(eCellConstraintEdge, edge, 1, data, map);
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

ETplReturn TplDeformSupportOperator::getConstraintFromTouchedFace(const Numerix::PointT<double, 3>& point,
                                                                 const FaceMap& faces, double searchRadius,
                                                                 const double* tolerance,
                                                                 Numerix::EContinuity requested,
                                                                 Numerix::EContinuity& achieved,
                                                                 Flexora::G3SourceInfoS& source,
                                                                 ResultPointI* result) {
    return TplTouchedFaceConstraint::fromFaces(point, faces, searchRadius, tolerance, requested, achieved, source,
                                               result);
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
