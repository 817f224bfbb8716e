#include "topology/TplTSurface.h"

#include <numerix/LoggerI.h>

namespace Arbex {

TplTSurfaceI::~TplTSurfaceI() = default;
TplPointCloudI::~TplPointCloudI() = default;

TplTSurface::TplTSurface(TopologicalManagerI& manager)
    : TplObjectT(manager, eTplKindCell, eCellTessellatedSurface) {
    registerSelf();
}

TplTSurface::TplTSurface(TopologicalManagerI& manager, int id)
    : TplObjectT(manager, eTplKindCell, eCellTessellatedSurface) {
    setId(id);
}

TplTSurface::~TplTSurface() = default;

void TplTSurface::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:t-surface id:%d, PolyHedron:%s", getId(), m_mesh ? L"exist" : L"none");
}

ETplReturn TplTSurface::setPolyHedron(std::unique_ptr<Facetta::PolyHedronI>& mesh, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    // The old mesh goes first, then the new one is taken.
    m_mesh.reset();
    m_mesh = std::move(mesh);
    return eTplSuccess;
}

ETplReturn TplTSurface::setPolyHedron(std::unique_ptr<Facetta::PolyHedronI>&& mesh, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    // The new mesh is taken first; the old one goes with the swap.
    std::unique_ptr<Facetta::PolyHedronI> taken = std::move(mesh);
    m_mesh.swap(taken);
    return eTplSuccess;
}

TplPointCloud::TplPointCloud(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindCell, eCellPointCloud) {
    registerSelf();
}

TplPointCloud::TplPointCloud(TopologicalManagerI& manager, int id)
    : TplObjectT(manager, eTplKindCell, eCellPointCloud) {
    setId(id);
}

TplPointCloud::~TplPointCloud() = default;

void TplPointCloud::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:pointcloud id:%d, PointCloud:%s", getId(), m_cloud ? L"exist" : L"none");
}

ETplReturn TplPointCloud::setPointCloud(std::unique_ptr<Facetta::PointCloudI>& cloud, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_cloud.reset();
    m_cloud = std::move(cloud);
    return eTplSuccess;
}

ETplReturn TplPointCloud::setPointCloud(std::unique_ptr<Facetta::PointCloudI>&& cloud, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    std::unique_ptr<Facetta::PointCloudI> taken = std::move(cloud);
    m_cloud.swap(taken);
    return eTplSuccess;
}

} // namespace Arbex
