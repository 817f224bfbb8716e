// Factory functions of tessellated curves, edges and surfaces and of point
// clouds.

#include <arbex/TopologicalFactory.h>

#include <facetta/PolyHedronFactory.h>

#include "topology/TplTCurve.h"
#include "topology/TplTEdge.h"
#include "topology/TplTSurface.h"

namespace Arbex {

namespace {
// Builds T(args...) and gives null for every exception.
template <class T, class... Args>
T* made(Args&&... args) {
    try {
        return new T(std::forward<Args>(args)...);
    } catch (...) {
        return nullptr;
    }
}
} // namespace

TplTCurveI* TopologicalFactory::createTplTCurve(TopologicalManagerI& manager) { return made<TplTCurve>(manager); }
TplTCurveI* TopologicalFactory::createTplTCurve(TopologicalManagerI& manager, int id) {
    return made<TplTCurve>(manager, id);
}
TplTEdgeI* TopologicalFactory::createTplTEdge(TopologicalManagerI& manager) { return made<TplTEdge>(manager); }
TplTEdgeI* TopologicalFactory::createTplTEdge(TopologicalManagerI& manager, int id) {
    return made<TplTEdge>(manager, id);
}

TplTSurfaceI* TopologicalFactory::createTplTSurface(TopologicalManagerI& manager) {
    return made<TplTSurface>(manager);
}
TplTSurfaceI* TopologicalFactory::createTplTSurface(TopologicalManagerI& manager, int id) {
    return made<TplTSurface>(manager, id);
}

TplTSurfaceI* TopologicalFactory::createTplTSurface(TopologicalManagerI& manager,
                                                    std::unique_ptr<Facetta::PolyHedronI>& mesh) {
    TplTSurfaceI* surface = made<TplTSurface>(manager);
    if (!surface) return nullptr;
    try {
        // A refused mesh stays with the caller; the entity stays registered.
        if (surface->setPolyHedron(mesh, false) < 0) return nullptr;
    } catch (...) {
        return nullptr;
    }
    return surface;
}

TplTSurfaceI* TopologicalFactory::cloneTplTSurface(TplTSurfaceI& source) {
    try {
        const Facetta::PolyHedronI* mesh = source.getPolyHedron();
        if (!mesh) return nullptr;
        std::unique_ptr<Facetta::PolyHedronI> copy(Facetta::PolyHedronFactory::createPolyHedron(*mesh, true));
        if (!copy) return nullptr;
        TplTSurfaceI* surface = made<TplTSurface>(source.getManager());
        if (!surface || surface->setPolyHedron(copy, true) < 0) return nullptr;
        return surface;
    } catch (...) {
        return nullptr;
    }
}

TplPointCloudI* TopologicalFactory::createTplPointCloud(TopologicalManagerI& manager) {
    return made<TplPointCloud>(manager);
}
TplPointCloudI* TopologicalFactory::createTplPointCloud(TopologicalManagerI& manager, int id) {
    return made<TplPointCloud>(manager, id);
}

} // namespace Arbex
