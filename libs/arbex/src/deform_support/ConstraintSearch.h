#pragma once

#include <arbex/ArbexExport.h>
#include <arbex/ConstraintDerivativesS.h>
#include <arbex/ETplReturn.h>
#include <arbex/TplDeformSupportOperator.h>
#include <numerix/EContinuity.h>
#include <numerix/PointT.h>

namespace Flexora {
struct G3SourceInfoS;
}

namespace Arbex {

class TopologicalManagerI;

// One nearest-object query over a search tree of topological objects.
// Mode 1 faces and tessellated surfaces, 2 edges, 3 both.
struct NearestQueryS {
    double point[3] = {0.0, 0.0, 0.0};
    double searchRadius = -1.0; // applied when not negative
    double tolerance = 0.0;     // applied when positive
    int mode = 1;
};

// The nearest object found: position, squared distance, id and cell kind
// of the touched object, and t of an edge, (u, v) of a face or the mesh face
// index of a tessellated surface as the first parameter.
struct NearestHitS {
    double position[3] = {0.0, 0.0, 0.0};
    double squaredDistance = 0.0;
    int objectId = -1;
    int cellType = -1;
    double parameters[2] = {0.0, 0.0};
};

// Runs the query with a nearest-object tracer made for it; found tells
// whether an object qualified (the first hit is kept). The tracer's failure
// is returned; -99 when no tracer can be made.
ETplReturn traceNearest(const TplBVHObjectI& tree, const NearestQueryS& query, NearestHitS& hit, bool& found);

// The touched-face constraint of a map of faces (position, du, dv of the
// nearest face within the search radius); an empty map gives achieved 0 and
// the point as the position.
ETplReturn touchedFaceConstraint(const Numerix::PointT<double, 3>& point, const TplDeformSupportOperator::FaceMap& faces,
                                 double searchRadius, const double* tolerance, Numerix::EContinuity requested,
                                 Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source);

// The parameter range of a bundle member edge that matches the source
// edge's range: each end's point projected onto the face, its (u, v) onto
// the member uv edge (tolerance 0.01); the two parameters in order. The
// projections' failures are returned, -50 for a failed evaluation.
ETplReturn rangeOnMemberEdge(const class TplEdgeI& source, const class TplEdgeI& member, const class TplFaceI& face,
                             double& lower, double& upper);

// Polishes a member uv edge parameter found by those coarse projections: the
// parameter whose point on the surface is nearest to the 3D point, searched
// from the given one within the member's range. The coarse projections stop
// some 1e-5 short, which would shift every record read through the member.
// -50 when the search fails.
ETplReturn polishMemberParameter(const double* point, const class TplEdgeI& member, const class TplSurfaceI& surface,
                                 double& parameter);

// Derivatives of the object a search touched, up to the continuity.
// Constraint edges: edges (kind 1), faces (kind 0, dv and duv negated on a
// face that is not top) and tessellated surfaces (kind 0 from the mesh face
// normal, continuity 0 or 1). Constraint vertices (forVertex): edges and
// faces only, no negation. -100 for a continuity above 2, a domain or
// another kind; -1 for a failed evaluation or a missing mesh.
ARBEX_EXPORT ETplReturn touchedObjectDerivatives(TopologicalManagerI& manager, const NearestHitS& hit,
                                    Numerix::EContinuity continuity, bool forVertex,
                                    ConstraintDerivativesS& record);

} // namespace Arbex
