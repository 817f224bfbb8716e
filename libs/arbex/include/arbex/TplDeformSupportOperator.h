#pragma once

#include <unordered_map>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/EContinuity.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>
#include <vectora/EOffsetDirectionType.h>
#include <vectora/OffsetInfoU.h>
#include <vectora/TrimmedCurveFunctionS.h>

class ResultPointI;

namespace Flexora {
struct G3SourceInfoS;
class VolumeFunctionI;
}
namespace Vectora {
class GeoSurfaceFunctionI;
}

namespace Arbex {

class TopologicalManagerI;
class TplBVHObjectI;
class TplConstraintEdgeI;
class TplConstraintTEdgeI;
class TplConstraintVertexI;
class TplEdgeI;
class TplFaceI;
class TplTEdgeI;

// Creators of the constraint entities that feed deformations. Each result is
// registered, temporary, in the manager named (or the source's manager),
// which owns it; every creator returns null on any failure and leaves no
// entry of a failed creation behind that could still reach the object.
// Curves, surfaces, face maps, search trees and volume functions handed in
// are referenced, not copied: they must outlive the constraint entity.
class ARBEX_EXPORT TplDeformSupportOperator {
public:
    using FaceMap = std::unordered_map<int, TplFaceI*>;

    // Edges working on topological entities: source (and target) edges, the
    // faces touching each side given as maps from face id to face.
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& source, const TplEdgeI& target,
                                                       Numerix::EDirection direction, const FaceMap* sourceFaces,
                                                       const FaceMap* targetFaces);
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& source, const FaceMap* sourceFaces);

    // Edges working on curve functions, with search trees of the touching
    // objects (one per side) or on a surface.
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& source, const TplEdgeI& target,
                                                       Numerix::EDirection direction, const TplBVHObjectI* sourceBVH,
                                                       const TplBVHObjectI* targetBVH);
    static TplConstraintEdgeI* createTplConstraintEdge(TopologicalManagerI& manager,
                                                       const Vectora::TrimmedCurveFunctionS& source,
                                                       const Vectora::TrimmedCurveFunctionS& target,
                                                       Numerix::EDirection direction);
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& source, const TplBVHObjectI* bvh);
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& source,
                                                       const Vectora::GeoSurfaceFunctionI& surface);
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& source,
                                                       const Vectora::GeoSurfaceFunctionI& surface,
                                                       const TplEdgeI& target, Numerix::EDirection direction);

    // An edge carried through a known volume deformation.
    static TplConstraintEdgeI* createTplConstraintEdge(const TplEdgeI& edge,
                                                       const Flexora::VolumeFunctionI& volumeFunction,
                                                       const FaceMap* faces);

    // A surface pulled onto an edge along the uv curve of an attract edge.
    static TplConstraintEdgeI* createTplAttractConstraintEdge(const TplEdgeI& source,
                                                              const Vectora::GeoSurfaceFunctionI& surface,
                                                              const TplEdgeI& attractEdge,
                                                              Numerix::EDirection direction,
                                                              const TplBVHObjectI* bvh);

    // Edges moved by a fixed vector, or by a distance along the normal of
    // the surface under them (only offset types 0 and 1 are accepted).
    static TplConstraintEdgeI* createTplOffsetConstraintEdge(const TplEdgeI& edge,
                                                             const Numerix::PointT<double, 3>& offset,
                                                             const FaceMap* faces);
    static TplConstraintEdgeI* createTplNormallyOffsetConstraintEdge(const TplEdgeI& edge, double distance,
                                                                     const FaceMap& faces);
    static TplConstraintEdgeI* createTplOffsetConstraintEdge(const TplEdgeI& edge,
                                                             Vectora::EOffsetDirectionType type,
                                                             const Vectora::OffsetInfoU& offset,
                                                             const TplBVHObjectI* objects);

    // Points moved to points (or held), and a point moved by an offset.
    static TplConstraintVertexI* createTplConstraintVertex(const Numerix::PointT<double, 3>& source,
                                                           const Numerix::PointT<double, 3>& target,
                                                           TopologicalManagerI& manager,
                                                           const TplBVHObjectI* sourceBVH,
                                                           const TplBVHObjectI* targetBVH);
    static TplConstraintVertexI* createTplConstraintVertex(const Numerix::PointT<double, 3>& point,
                                                           TopologicalManagerI& manager, const TplBVHObjectI* bvh);
    static TplConstraintVertexI* createTplOffsetConstraintVertex(const Numerix::PointT<double, 3>& point,
                                                                 Vectora::EOffsetDirectionType type,
                                                                 const Vectora::OffsetInfoU& offset,
                                                                 TopologicalManagerI& manager,
                                                                 const TplBVHObjectI* bvh);

    // The constraint a point receives from the faces of a map: achieved 1
    // and the position, du and dv (du negated on a reversed face) of the
    // nearest face within the search radius whose derivatives do not vanish,
    // else achieved 0 and the point as the position. The tolerance, when
    // given, is the faces' projection tolerance.
    static ETplReturn getConstraintFromTouchedFace(const Numerix::PointT<double, 3>& point, const FaceMap& faces,
                                                   double searchRadius, const double* tolerance,
                                                   Numerix::EContinuity requested, Numerix::EContinuity& achieved,
                                                   Flexora::G3SourceInfoS& source, ResultPointI* result);

    // Tessellated edges paired point by point (or one alone).
    static TplConstraintTEdgeI* createTplConstraintTEdge(const TplTEdgeI& source, const TplTEdgeI& target,
                                                         Numerix::EDirection direction);
    static TplConstraintTEdgeI* createTplConstraintTEdge(const TplTEdgeI& source);
};

} // namespace Arbex
