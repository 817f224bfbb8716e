#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyEdgeS.h>

#include <vector>

namespace Facetta {

class BVH2DPointI;
class BVHBoxTracerI;
class BVHCompositePointTracerI;
class BVHCompositeTracerI;
class BVHConeTracerI;
class BVHCylinderTracerI;
class BVHEdgeI;
class BVHFaceI;
class BVHFanTracerI;
class BVHIntersectTracerI;
class BVHMeasureThicknessConeTracerI;
class BVHMeasureThicknessSphereTracerI;
class BVHNearestTracerI;
class BVHPipeTracerI;
class BVHPlaneTracerI;
class BVHPointI;
class BVHPrismTracerI;
class BVHPyramidTracerI;
class BVHSphereTracerI;
class BVHSplitPlaneTracerI;
class BVHTabCylTracerI;
class PointCloudI;
class PolyHedronI;
class PolyShellI;
struct SubCloudS;
struct SubPolyS;

// Makers of the search trees and tracers. Every object is owned by the caller;
// trees come unbuilt (call create).
class FACETTA_EXPORT BVHFactory {
public:
    // A face tree over the mesh's effective faces; null without point cloud.
    static BVHFaceI* createBVHFace(PolyHedronI* mesh);
    // Over the listed faces; null without mesh or point cloud.
    static BVHFaceI* createBVHFace(const SubPolyS& subPoly);
    // Over the faces of one shell.
    static BVHFaceI* createBVHFace(const PolyShellI& shell);

    // A point tree over the cloud's effective points; null on failure.
    static BVHPointI* createBVHPoint(PointCloudI* cloud);
    // A point tree over the listed points; null when the sub-cloud has no cloud.
    static BVHPointI* createBVHPoint(const SubCloudS& subCloud);
    static BVH2DPointI* createBVH2DPoint(PointCloudI* cloud);
    static BVH2DPointI* createBVH2DPoint(const SubCloudS& subCloud);
    // Refers to the edge vector, which must outlive the tree unchanged.
    static BVHEdgeI* createBVHEdge(const std::vector<PolyEdgeS>& edges, PointCloudI* cloud);

    static BVHBoxTracerI* createBVHBoxTracer();
    static BVHIntersectTracerI* createBVHIntersectTracer();
    static BVHNearestTracerI* createBVHNearestTracer();
    // An allocation failure reaches the caller as std::bad_alloc.
    static BVHSphereTracerI* createBVHSphereTracer();

    // Volume tracers along a polyline, in a cone and in a cylinder.
    static BVHPipeTracerI* createBVHPipeTracer();
    static BVHConeTracerI* createBVHConeTracer();
    static BVHCylinderTracerI* createBVHCylinderTracer();
    // Swept-outline tracers; null when allocation fails.
    static BVHTabCylTracerI* createBVHTabCylTracer();
    static BVHPrismTracerI* createBVHPrismTracer();
    static BVHPyramidTracerI* createBVHPyramidTracer();
    static BVHFanTracerI* createBVHFanTracer();
    // Null when allocation fails.
    static BVHPlaneTracerI* createBVHPlaneTracer();
    static BVHSplitPlaneTracerI* createBVHSplitPlaneTracer();
    static BVHCompositeTracerI* createBVHCompositeTracer();
    static BVHCompositePointTracerI* createBVHCompositePointTracer();
    // Thickness measurement at one face; null when allocation fails.
    static BVHMeasureThicknessConeTracerI* createBVHMeasureThicknessConeTracer();
    static BVHMeasureThicknessSphereTracerI* createBVHMeasureThicknessSphereTracer();
};

} // namespace Facetta
