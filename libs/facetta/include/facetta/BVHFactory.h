#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

class BVHNearestTracerI;
class BVHPointI;
class BVHSphereTracerI;
class PointCloudI;
struct SubCloudS;

// Makers of the search trees and tracers. Every object is owned by the caller.
class FACETTA_EXPORT BVHFactory {
public:
    // A point tree over the cloud's effective points; null on failure.
    static BVHPointI* createBVHPoint(PointCloudI* cloud);
    // A point tree over the listed points; null when the sub-cloud has no cloud.
    static BVHPointI* createBVHPoint(const SubCloudS& subCloud);
    // An allocation failure reaches the caller as std::bad_alloc.
    static BVHSphereTracerI* createBVHSphereTracer();
    static BVHNearestTracerI* createBVHNearestTracer();
};

} // namespace Facetta
