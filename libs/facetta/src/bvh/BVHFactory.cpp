#include <facetta/BVHFactory.h>

#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHPoint.h"
#include "bvh/BVHSphereTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/SubCloudS.h>

#include <new>

namespace Facetta {

BVHPointI* BVHFactory::createBVHPoint(PointCloudI* cloud) {
    if (!cloud) return nullptr;
    try {
        return new BVHPoint(cloud);
    } catch (...) {
        return nullptr;
    }
}

BVHPointI* BVHFactory::createBVHPoint(const SubCloudS& subCloud) {
    if (!subCloud.mCloudP) return nullptr;
    try {
        return new BVHPoint(subCloud.mCloudP, subCloud.mPointIds);
    } catch (...) {
        return nullptr;
    }
}

BVHSphereTracerI* BVHFactory::createBVHSphereTracer() { return new BVHSphereTracer(); }

BVHNearestTracerI* BVHFactory::createBVHNearestTracer() {
    try {
        return new BVHNearestTracer();
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
