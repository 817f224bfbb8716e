#include <facetta/BVHFactory.h>

#include "bvh/BVH2DPoint.h"
#include "bvh/BVHBoxTracer.h"
#include "bvh/BVHCompositePointTracer.h"
#include "bvh/BVHCompositeTracer.h"
#include "bvh/BVHConeTracer.h"
#include "bvh/BVHCylinderTracer.h"
#include "bvh/BVHEdge.h"
#include "bvh/BVHFace.h"
#include "bvh/BVHFanTracer.h"
#include "bvh/BVHIntersectTracer.h"
#include "bvh/BVHMeasureThicknessConeTracer.h"
#include "bvh/BVHMeasureThicknessSphereTracer.h"
#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHPipeTracer.h"
#include "bvh/BVHPlaneTracer.h"
#include "bvh/BVHPoint.h"
#include "bvh/BVHPrismTracer.h"
#include "bvh/BVHPyramidTracer.h"
#include "bvh/BVHSphereTracer.h"
#include "bvh/BVHSplitPlaneTracer.h"
#include "bvh/BVHTabCylTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubCloudS.h>
#include <facetta/SubPolyS.h>

#include <new>

namespace Facetta {

namespace {

template <class T, class... Args>
T* make(Args&&... args) {
    try {
        return new T(std::forward<Args>(args)...);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

BVHFaceI* BVHFactory::createBVHFace(PolyHedronI* mesh) {
    if (!mesh || !mesh->getPointCloudI()) return nullptr;
    return make<BVHFace>(mesh, mesh->getPointCloudI());
}

BVHFaceI* BVHFactory::createBVHFace(const SubPolyS& subPoly) {
    PolyHedronI* mesh = subPoly.mMasterSP;
    if (!mesh || !mesh->getPointCloudI()) return nullptr;
    return make<BVHFace>(mesh, mesh->getPointCloudI(), subPoly.mFaceIds);
}

BVHFaceI* BVHFactory::createBVHFace(const PolyShellI& shell) {
    try {
        PolyHedronI* mesh = shell.referPolyHedron();
        if (!mesh || !mesh->getPointCloudI()) return nullptr;
        std::vector<std::int32_t> ids;
        shell.getAllFace(ids);
        return new BVHFace(mesh, mesh->getPointCloudI(), ids);
    } catch (...) {
        return nullptr;
    }
}

BVHPointI* BVHFactory::createBVHPoint(PointCloudI* cloud) {
    if (!cloud) return nullptr;
    return make<BVHPoint>(cloud);
}

BVHPointI* BVHFactory::createBVHPoint(const SubCloudS& subCloud) {
    if (!subCloud.mCloudP) return nullptr;
    return make<BVHPoint>(subCloud.mCloudP, subCloud.mPointIds);
}

BVH2DPointI* BVHFactory::createBVH2DPoint(PointCloudI* cloud) {
    if (!cloud) return nullptr;
    return make<BVH2DPoint>(cloud);
}

BVH2DPointI* BVHFactory::createBVH2DPoint(const SubCloudS& subCloud) {
    if (!subCloud.mCloudP) return nullptr;
    return make<BVH2DPoint>(subCloud.mCloudP, subCloud.mPointIds);
}

BVHEdgeI* BVHFactory::createBVHEdge(const std::vector<PolyEdgeS>& edges, PointCloudI* cloud) {
    if (!cloud) return nullptr;
    return make<BVHEdge>(&edges, cloud);
}

BVHBoxTracerI* BVHFactory::createBVHBoxTracer() { return make<BVHBoxTracer>(); }

BVHIntersectTracerI* BVHFactory::createBVHIntersectTracer() { return make<BVHIntersectTracer>(); }

BVHNearestTracerI* BVHFactory::createBVHNearestTracer() { return make<BVHNearestTracer>(); }

BVHSphereTracerI* BVHFactory::createBVHSphereTracer() { return new BVHSphereTracer(); }

BVHPipeTracerI* BVHFactory::createBVHPipeTracer() { return make<BVHPipeTracer>(); }

BVHConeTracerI* BVHFactory::createBVHConeTracer() { return make<BVHConeTracer>(); }

BVHCylinderTracerI* BVHFactory::createBVHCylinderTracer() { return make<BVHCylinderTracer>(); }
BVHTabCylTracerI* BVHFactory::createBVHTabCylTracer() { return make<BVHTabCylTracer>(); }

BVHPrismTracerI* BVHFactory::createBVHPrismTracer() { return make<BVHPrismTracer>(); }

BVHPyramidTracerI* BVHFactory::createBVHPyramidTracer() { return make<BVHPyramidTracer>(); }

BVHFanTracerI* BVHFactory::createBVHFanTracer() { return make<BVHFanTracer>(); }
BVHPlaneTracerI* BVHFactory::createBVHPlaneTracer() { return make<BVHPlaneTracer>(); }

BVHSplitPlaneTracerI* BVHFactory::createBVHSplitPlaneTracer() { return make<BVHSplitPlaneTracer>(); }

BVHCompositeTracerI* BVHFactory::createBVHCompositeTracer() { return make<BVHCompositeTracer>(); }

BVHCompositePointTracerI* BVHFactory::createBVHCompositePointTracer() { return make<BVHCompositePointTracer>(); }
BVHMeasureThicknessConeTracerI* BVHFactory::createBVHMeasureThicknessConeTracer() {
    return make<BVHMeasureThicknessConeTracer>();
}

BVHMeasureThicknessSphereTracerI* BVHFactory::createBVHMeasureThicknessSphereTracer() {
    return make<BVHMeasureThicknessSphereTracer>();
}

} // namespace Facetta
