#include <facetta/BVHFactory.h>

#include "bvh/BVH2DPoint.h"
#include "bvh/BVHBoxTracer.h"
#include "bvh/BVHEdge.h"
#include "bvh/BVHFace.h"
#include "bvh/BVHIntersectTracer.h"
#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHPoint.h"
#include "bvh/BVHSphereTracer.h"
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

BVHTabCylTracerI* BVHFactory::createBVHTabCylTracer() { return make<BVHTabCylTracer>(); }

} // namespace Facetta
