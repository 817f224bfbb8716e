#pragma once

#include <memory>

#include <arbex/TplPointCloudI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

// A mesh registered as a cell; owns the mesh.
class TplTSurface final : public TplObjectT<TplTSurfaceI> {
public:
    // Registered in the manager; throws when it refuses.
    explicit TplTSurface(TopologicalManagerI& manager);
    // Carries id without registering.
    TplTSurface(TopologicalManagerI& manager, int id);
    ~TplTSurface() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellTessellatedSurface; }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    const Facetta::PolyHedronI* getPolyHedron() const override { return m_mesh.get(); }
    Facetta::PolyHedronI* getPolyHedron() override { return m_mesh.get(); }
    ETplReturn setPolyHedron(std::unique_ptr<Facetta::PolyHedronI>& mesh, bool noNotify) override;
    ETplReturn setPolyHedron(std::unique_ptr<Facetta::PolyHedronI>&& mesh, bool noNotify) override;

private:
    std::unique_ptr<Facetta::PolyHedronI> m_mesh;
};

// A point set registered as a cell; owns the cloud.
class TplPointCloud final : public TplObjectT<TplPointCloudI> {
public:
    explicit TplPointCloud(TopologicalManagerI& manager);
    TplPointCloud(TopologicalManagerI& manager, int id);
    ~TplPointCloud() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellPointCloud; }
    ETplReturn onReferenceUpdated(int, int, int) override { return eTplSuccess; }
    ETplReturn onReferenceRemoved(int, int, int) override { return eTplSuccess; }

    const Facetta::PointCloudI* getPointCloud() const override { return m_cloud.get(); }
    Facetta::PointCloudI* getPointCloud() override { return m_cloud.get(); }
    ETplReturn setPointCloud(std::unique_ptr<Facetta::PointCloudI>& cloud, bool noNotify) override;
    ETplReturn setPointCloud(std::unique_ptr<Facetta::PointCloudI>&& cloud, bool noNotify) override;

private:
    std::unique_ptr<Facetta::PointCloudI> m_cloud;
};

} // namespace Arbex
