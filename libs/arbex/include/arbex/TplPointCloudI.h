#pragma once

#include <memory>

#include <arbex/TplCellI.h>

namespace Facetta {
class PointCloudI;
}

namespace Arbex {

// A point cloud (cell type 14): a point set registered as a cell. The entity
// owns its cloud and deletes it with itself.
class ARBEX_EXPORT TplPointCloudI : public TplCellI {
public:
    ~TplPointCloudI() override;

    // The owned cloud or null; callers must not delete it.
    virtual const Facetta::PointCloudI* getPointCloud() const = 0;
    virtual Facetta::PointCloudI* getPointCloud() = 0;
    // As the tessellated surface's setPolyHedron.
    virtual ETplReturn setPointCloud(std::unique_ptr<Facetta::PointCloudI>& cloud, bool noNotify) = 0;
    virtual ETplReturn setPointCloud(std::unique_ptr<Facetta::PointCloudI>&& cloud, bool noNotify) = 0;
};

} // namespace Arbex
